/*
 * Pins down MathUtil's helpers on column-major float[16] matrices: the matrix product, scaling by
 * a scalar, transposing, transforming a vector, and the 3D cross product. Several cases pass one
 * array as both an input and the output. They check that the result equals one written to a
 * separate array.
 */
#include "kite/math/MathUtil.h"

#include <gtest/gtest.h>

namespace {

using kite::MathUtil;

// Column-major: column c holds 4c+1 .. 4c+4.
const float kCounting[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

TEST(MathUtilTest, MatrixProductIsColumnMajorAndMayOverwriteAnOperand) {
    const float scaleX2[16] = {2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // scaleX2 × kCounting doubles row 0 of every column.
    float product[16];
    MathUtil::multiplyMatrix(scaleX2, kCounting, product);
    for (int i = 0; i < 16; ++i) {
        // Index i is row i % 4 of column i / 4, so only indices 0, 4, 8 and 12 (row 0) double.
        EXPECT_EQ(product[i], i % 4 == 0 ? 2 * kCounting[i] : kCounting[i]) << i;
    }

    float inPlace[16];
    std::copy(kCounting, kCounting + 16, inPlace);
    // All three arguments alias one array, and the result must still match the product written to
    // a separate array.
    MathUtil::multiplyMatrix(inPlace, inPlace, inPlace);
    float squared[16];
    MathUtil::multiplyMatrix(kCounting, kCounting, squared);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(inPlace[i], squared[i]) << i;
    }
    // Element (row 0, column 0): row 0 (1, 5, 9, 13) · column 0 (1, 2, 3, 4).
    EXPECT_EQ(squared[0], 90.0f);
}

TEST(MathUtilTest, ScalarProductAndTransposeInPlace) {
    float m[16];
    // Each element is scaled: index 0 gives 1 × -0.5 and index 15 gives 16 × -0.5.
    MathUtil::multiplyMatrix(kCounting, -0.5f, m);
    EXPECT_EQ(m[0], -0.5f);
    EXPECT_EQ(m[15], -8.0f);

    std::copy(kCounting, kCounting + 16, m);
    MathUtil::transposeMatrix(m, m);
    // After the in-place transpose, index 1 (row 1, column 0) holds what was row 0, column 1,
    // which is 5; the diagonal entry 16 stays.
    EXPECT_EQ(m[1], 5.0f);
    EXPECT_EQ(m[4], 2.0f);
    EXPECT_EQ(m[12], 4.0f);
    EXPECT_EQ(m[15], 16.0f);
}

TEST(MathUtilTest, TransformVec4WritesThreeOrFourComponents) {
    float three[4] = {0, 0, 0, -7};
    // With x = 1 and w = 1 the result is column 0 plus column 3: (1+13, 2+14, 3+15). This overload
    // writes only three components, so the -7 survives.
    MathUtil::transformVec4(kCounting, 1, 0, 0, 1, three);
    EXPECT_EQ(three[0], 14.0f);
    EXPECT_EQ(three[1], 16.0f);
    EXPECT_EQ(three[2], 18.0f);
    EXPECT_EQ(three[3], -7.0f);

    float v[4] = {1, 0, 0, 1};
    // The four-component overload also writes w: 4 + 16 = 20.
    MathUtil::transformVec4(kCounting, v, v);
    EXPECT_EQ(v[0], 14.0f);
    EXPECT_EQ(v[3], 20.0f);
}

TEST(MathUtilTest, CrossMayOverwriteAnOperand) {
    float a[3] = {0, 1, 0};
    const float b[3] = {0, 0, 1};
    MathUtil::crossVec3(a, b, a);
    EXPECT_EQ(a[0], 1.0f);
    EXPECT_EQ(a[1], 0.0f);
    EXPECT_EQ(a[2], 0.0f);
}

}  // namespace
