/*
 * Checks the quad vertex layout as raw bytes. A default-constructed quad must be all zero bytes.
 * Each vertex field must sit at a fixed offset: position, then 4 colour bytes, then texture
 * coordinates. It also checks that the BlendFunc constants hold the expected GL source and
 * destination factors.
 */
#include "kite/math/Vertex.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>

#include "kite/math/BlendFunc.h"

namespace {

using kite::V3F_C4B_T2F_Quad;

TEST(VertexTest, DefaultQuadIsAllZeroBytes) {
    // Fill the storage first so that only the constructor can clear it.
    alignas(V3F_C4B_T2F_Quad) unsigned char storage[sizeof(V3F_C4B_T2F_Quad)];
    std::memset(storage, 0xAB, sizeof(storage));
    // Placement new builds the quad in the pre-filled bytes, so any byte left at the fill value
    // was not cleared by the constructor.
    auto* quad = new (storage) V3F_C4B_T2F_Quad;
    const unsigned char zeros[sizeof(V3F_C4B_T2F_Quad)] = {};
    EXPECT_EQ(std::memcmp(quad, zeros, sizeof(zeros)), 0);
}

TEST(VertexTest, VertexBytesSitWhereTheAttributesReadThem) {
    V3F_C4B_T2F_Quad quad;
    quad.bl.position = kite::Vec3(1, 2, 3);
    quad.bl.color = kite::Color4B(10, 20, 30, 40);
    quad.bl.texCoords = {0.25f, 0.75f};

    // The test expects bl to start 24 bytes into the quad. Within a vertex, the position floats
    // take bytes 0-11, colour bytes 12-15 and texture coordinates from byte 16.
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&quad) + 24;
    float position[3];
    std::memcpy(position, bytes, sizeof(position));
    EXPECT_EQ(position[2], 3.0f);
    EXPECT_EQ(bytes[12], 10);
    EXPECT_EQ(bytes[15], 40);
    float uv[2];
    std::memcpy(uv, bytes + 16, sizeof(uv));
    EXPECT_EQ(uv[0], 0.25f);
    EXPECT_EQ(uv[1], 0.75f);
}

TEST(VertexTest, BlendConstantsAreTheGLFactorPairs) {
    EXPECT_EQ(kite::BlendFunc::DISABLE.src, GLenum(GL_ONE));
    EXPECT_EQ(kite::BlendFunc::DISABLE.dst, GLenum(GL_ZERO));
    EXPECT_EQ(kite::BlendFunc::ALPHA_PREMULTIPLIED.src, GLenum(GL_ONE));
    EXPECT_EQ(kite::BlendFunc::ALPHA_PREMULTIPLIED.dst, GLenum(GL_ONE_MINUS_SRC_ALPHA));
    EXPECT_EQ(kite::BlendFunc::ALPHA_NON_PREMULTIPLIED.src, GLenum(GL_SRC_ALPHA));
    EXPECT_EQ(kite::BlendFunc::ALPHA_NON_PREMULTIPLIED.dst, GLenum(GL_ONE_MINUS_SRC_ALPHA));
}

}  // namespace
