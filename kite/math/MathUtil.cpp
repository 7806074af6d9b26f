/*
 * Plain loops over column-major arrays, where element (row, column) sits at column * 4 + row. The
 * product, transpose and transform kernels build their result in a local buffer and copy it out at
 * the end, so a destination that is also a source is read in full before it is overwritten.
 */
#include "kite/math/MathUtil.h"

#include <cstring>

namespace kite {

void MathUtil::multiplyMatrix(const float* m, float scalar, float* dst) {
    for (int i = 0; i < 16; ++i) {
        dst[i] = m[i] * scalar;
    }
}

void MathUtil::multiplyMatrix(const float* m1, const float* m2, float* dst) {
    float product[16];
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            // Each element is row `row` of m1, strided by 4, dotted with column `column` of m2,
            // which is contiguous.
            product[column * 4 + row] =
                m1[row] * m2[column * 4] + m1[4 + row] * m2[column * 4 + 1] +
                m1[8 + row] * m2[column * 4 + 2] + m1[12 + row] * m2[column * 4 + 3];
        }
    }
    std::memcpy(dst, product, sizeof(product));
}

void MathUtil::transposeMatrix(const float* m, float* dst) {
    float transposed[16];
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            transposed[row * 4 + column] = m[column * 4 + row];
        }
    }
    std::memcpy(dst, transposed, sizeof(transposed));
}

// The fourth row is never computed; w = 1 maps a point with translation, w = 0 a direction without
// it.
void MathUtil::transformVec4(const float* m, float x, float y, float z, float w, float* dst) {
    float result[3];
    for (int row = 0; row < 3; ++row) {
        result[row] = x * m[row] + y * m[4 + row] + z * m[8 + row] + w * m[12 + row];
    }
    std::memcpy(dst, result, sizeof(result));
}

void MathUtil::transformVec4(const float* m, const float* v, float* dst) {
    float result[4];
    for (int row = 0; row < 4; ++row) {
        result[row] = v[0] * m[row] + v[1] * m[4 + row] + v[2] * m[8 + row] + v[3] * m[12 + row];
    }
    std::memcpy(dst, result, sizeof(result));
}

void MathUtil::crossVec3(const float* a, const float* b, float* dst) {
    // All three components are computed before any is stored, so dst may be a or b.
    const float x = a[1] * b[2] - a[2] * b[1];
    const float y = a[2] * b[0] - a[0] * b[2];
    const float z = a[0] * b[1] - a[1] * b[0];
    dst[0] = x;
    dst[1] = y;
    dst[2] = z;
}

}  // namespace kite
