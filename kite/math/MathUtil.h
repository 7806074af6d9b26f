#pragma once

namespace kite {

// Kernels on column-major 4x4 float matrices (16 floats) and plain float vectors, used by
// Mat4 and Vec3. Every destination may be one of the sources.
class MathUtil {
public:
    MathUtil() = delete;

    // dst = m × scalar, element by element.
    static void multiplyMatrix(const float* m, float scalar, float* dst);
    // dst = m1 × m2.
    static void multiplyMatrix(const float* m1, const float* m2, float* dst);
    static void transposeMatrix(const float* m, float* dst);
    // dst[0..2] = the first three components of m × (x, y, z, w).
    static void transformVec4(const float* m, float x, float y, float z, float w, float* dst);
    // dst[0..3] = m × v.
    static void transformVec4(const float* m, const float* v, float* dst);
    // dst = a × b (3 floats each).
    static void crossVec3(const float* a, const float* b, float* dst);
};

}  // namespace kite
