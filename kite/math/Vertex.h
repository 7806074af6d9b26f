#pragma once

#include <cstddef>
#include <type_traits>

#include "kite/math/Color.h"
#include "kite/math/Vec3.h"

namespace kite {

// Texture coordinates.
struct Tex2F {
    float u = 0.0f;
    float v = 0.0f;
};

// One vertex as the renderer uploads it: position at byte 0, colour at byte 12, texture
// coordinates at byte 16, 24 bytes in all.
struct V3F_C4B_T2F {
    Vec3 position;
    Color4B color;
    Tex2F texCoords;
};

// The four corners of a textured rectangle, in this order; the default quad is all zero.
struct V3F_C4B_T2F_Quad {
    V3F_C4B_T2F tl;
    V3F_C4B_T2F bl;
    V3F_C4B_T2F tr;
    V3F_C4B_T2F br;
};

// The vertex layout is a contract with the GL attribute pointers and the index pattern.
static_assert(std::is_standard_layout<V3F_C4B_T2F>::value &&
                  std::is_trivially_copyable<V3F_C4B_T2F_Quad>::value,
              "vertices are uploaded as raw bytes");
static_assert(sizeof(V3F_C4B_T2F) == 24, "a vertex is 24 bytes");
static_assert(offsetof(V3F_C4B_T2F, position) == 0, "position at byte 0");
static_assert(offsetof(V3F_C4B_T2F, color) == 12, "colour at byte 12");
static_assert(offsetof(V3F_C4B_T2F, texCoords) == 16, "texture coordinates at byte 16");
static_assert(sizeof(V3F_C4B_T2F_Quad) == 96, "a quad is 96 bytes");
static_assert(offsetof(V3F_C4B_T2F_Quad, tl) == 0 && offsetof(V3F_C4B_T2F_Quad, bl) == 24 &&
                  offsetof(V3F_C4B_T2F_Quad, tr) == 48 && offsetof(V3F_C4B_T2F_Quad, br) == 72,
              "quad corners in the order top-left, bottom-left, top-right, bottom-right");

}  // namespace kite
