/*
 * Checks Mat4 and the Quaternion and Plane values it works with. The tests cover default values,
 * column-major storage, multiplication order and aliasing, determinant, transpose and inverse, and
 * the look-at, perspective and orthographic builders. They also cover rotation to and from
 * quaternions, node angles, and decomposition into scale, rotation and translation. Points go
 * through transformVector with w = 1 so translations apply. A tolerance of 0 in expectMatNear
 * demands exact equality, used where the same computation must repeat or a matrix must be left
 * untouched.
 */
#include "kite/math/Mat4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "kite/math/Plane.h"

namespace {

using kite::Mat4;
using kite::Quaternion;
using kite::Vec3;
using kite::Vec4;

void expectMatNear(const Mat4& actual, const Mat4& expected, float tolerance) {
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(actual.m[i], expected.m[i], tolerance) << "element " << i;
    }
}

void expectVecNear(const Vec3& v, float x, float y, float z) {
    EXPECT_NEAR(v.x, x, 1e-5f);
    EXPECT_NEAR(v.y, y, 1e-5f);
    EXPECT_NEAR(v.z, z, 1e-5f);
}

Vec3 transformPoint(const Mat4& m, float x, float y, float z) {
    Vec3 out;
    m.transformVector(x, y, z, 1.0f, &out);
    return out;
}

Mat4 scaleMatrix(float x, float y, float z) {
    // Starts from the default Mat4, the identity, and sets only the diagonal.
    Mat4 s;
    s.m[0] = x;
    s.m[5] = y;
    s.m[10] = z;
    return s;
}

// Gives a unit quaternion only for a unit axis; every axis used here has length 1, e.g. 0.48² +
// 0.6² + 0.64² = 1.
Quaternion axisAngle(float x, float y, float z, float radians) {
    Quaternion q;
    float s = std::sin(radians / 2);
    q.x = x * s;
    q.y = y * s;
    q.z = z * s;
    q.w = std::cos(radians / 2);
    return q;
}

// An arbitrary well-conditioned matrix with every element in play.
Mat4 generalMatrix() {
    const float values[16] = {2, 1, 0, 0.5f, -1, 3, 1, 0, 0.5f, 0, 4, -1, 7, -2, 3, 1};
    return Mat4(values);
}

TEST(Mat4Test, ValueTypesDefaultToTheirNeutralValues) {
    Mat4 m;
    EXPECT_EQ(std::memcmp(m.m, Mat4::IDENTITY.m, sizeof(m.m)), 0);
    EXPECT_EQ(Mat4::IDENTITY.m[0], 1.0f);
    EXPECT_EQ(Mat4::IDENTITY.m[1], 0.0f);
    EXPECT_EQ(Mat4::IDENTITY.m[15], 1.0f);

    Quaternion q;
    EXPECT_EQ(q.w, 1.0f);
    EXPECT_EQ(q.x + q.y + q.z, 0.0f);

    kite::Plane plane;
    EXPECT_EQ(plane.normal.z, 1.0f);
    EXPECT_EQ(plane.normal.x + plane.normal.y + plane.distance, 0.0f);
}

TEST(Mat4Test, StoresColumnsWithTheTranslationInTheLastOne) {
    const float values[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
    Mat4 m(values);
    // (1, 2, 3) plus the translation (5, 6, 7) held in m[12..14] gives (6, 8, 10).
    expectVecNear(transformPoint(m, 1, 2, 3), 6, 8, 10);

    Mat4 t;
    Mat4::createTranslation(5, 6, 7, &t);
    EXPECT_EQ(std::memcmp(t.m, values, sizeof(values)), 0);
}

TEST(Mat4Test, MultiplyAppliesTheRightOperandFirst) {
    Mat4 translation;
    Mat4::createTranslation(10, 0, 0, &translation);
    const Mat4 scale = scaleMatrix(2, 2, 2);

    Mat4 product;
    Mat4::multiply(translation, scale, &product);
    // Scaling (1, 1, 1) to (2, 2, 2) and then moving 10 along x gives (12, 2, 2). The other order
    // would give (22, 2, 2).
    expectVecNear(transformPoint(product, 1, 1, 1), 12, 2, 2);

    Mat4 inPlace = translation;
    inPlace.multiply(scale);
    expectMatNear(inPlace, product, 0);

    // The destination may be either operand.
    Mat4 left = translation;
    Mat4::multiply(left, scale, &left);
    expectMatNear(left, product, 0);
    Mat4 right = scale;
    Mat4::multiply(translation, right, &right);
    expectMatNear(right, product, 0);
}

TEST(Mat4Test, TranslatePostMultipliesByATranslation) {
    Mat4 m = scaleMatrix(2, 3, 4);
    m.translate(1, 1, 1);
    // The translation is applied before the scale, so the origin goes to (1, 1, 1) and then to (2,
    // 3, 4).
    expectVecNear(transformPoint(m, 0, 0, 0), 2, 3, 4);
}

TEST(Mat4Test, TransformVectorFormsAgree) {
    const Mat4 m = generalMatrix();
    const Vec4 v(1, -2, 3, 0.5f);
    Vec4 out;
    m.transformVector(v, &out);
    // Row r of m times v, with element (r, c) at m[c * 4 + r].
    for (int r = 0; r < 4; ++r) {
        float expected = m.m[r] * v.x + m.m[4 + r] * v.y + m.m[8 + r] * v.z + m.m[12 + r] * v.w;
        EXPECT_FLOAT_EQ((&out.x)[r], expected) << "row " << r;
    }

    Vec4 inPlace = v;
    m.transformVector(&inPlace);
    EXPECT_FLOAT_EQ(inPlace.x, out.x);
    EXPECT_FLOAT_EQ(inPlace.w, out.w);

    Vec3 three;
    // The Vec3 form takes all four inputs and drops only the w of the result.
    m.transformVector(v.x, v.y, v.z, v.w, &three);
    expectVecNear(three, out.x, out.y, out.z);
}

TEST(Mat4Test, DeterminantAndTranspose) {
    EXPECT_FLOAT_EQ(scaleMatrix(2, 3, 4).determinant(), 24.0f);
    const float swapXY[16] = {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Swapping two axes mirrors space, giving -1.
    EXPECT_FLOAT_EQ(Mat4(swapXY).determinant(), -1.0f);
    EXPECT_NEAR(generalMatrix().determinant(), 25.25f, 1e-4f);

    Mat4 t = generalMatrix();
    t.transpose();
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(t.m[c * 4 + r], generalMatrix().m[r * 4 + c]);
        }
    }
    EXPECT_FLOAT_EQ(t.determinant(), generalMatrix().determinant());
}

TEST(Mat4Test, InverseUndoesTheMatrix) {
    Mat4 m = generalMatrix();
    ASSERT_TRUE(m.inverse());
    Mat4 product;
    Mat4::multiply(generalMatrix(), m, &product);
    expectMatNear(product, Mat4::IDENTITY, 1e-5f);
    // getInversed must give exactly the same elements as inverting in place.
    expectMatNear(generalMatrix().getInversed(), m, 0);
}

TEST(Mat4Test, SingularMatricesAreLeftUnchanged) {
    Mat4 zeros;
    std::memset(zeros.m, 0, sizeof(zeros.m));
    // A failed inverse reports false and leaves every element as it was.
    EXPECT_FALSE(zeros.inverse());
    for (float value : zeros.m) {
        EXPECT_EQ(value, 0.0f);
    }

    // Scaled flat: rank 3, determinant 0.
    const Mat4 flat = scaleMatrix(1, 1, 0);
    Mat4 copy = flat;
    EXPECT_FALSE(copy.inverse());
    expectMatNear(copy, flat, 0);
    // getInversed of a singular matrix returns it unchanged.
    expectMatNear(flat.getInversed(), flat, 0);
}

TEST(Mat4Test, LookAtMovesTheEyeToTheOriginLookingDownMinusZ) {
    Mat4 view;
    Mat4::createLookAt(Vec3(10, 0, 0), Vec3(0, 0, 0), Vec3(0, 2, 0), &view);
    // The eye at (10, 0, 0) goes to the origin and the target, 10 units ahead, to z = -10. World y
    // stays eye y and world -z becomes eye +x, even though the up vector is not unit length.
    expectVecNear(transformPoint(view, 0, 0, 0), 0, 0, -10);
    expectVecNear(transformPoint(view, 10, 0, 0), 0, 0, 0);
    expectVecNear(transformPoint(view, 10, 1, 0), 0, 1, 0);
    expectVecNear(transformPoint(view, 10, 0, -1), 1, 0, 0);
    EXPECT_EQ(view.m[3], 0.0f);
    EXPECT_EQ(view.m[15], 1.0f);

    Mat4 fromFloats;
    Mat4::createLookAt(10, 0, 0, 0, 0, 0, 0, 2, 0, &fromFloats);
    expectMatNear(fromFloats, view, 0);
}

TEST(Mat4Test, PerspectiveIsTheGLProjection) {
    Mat4 p;
    // With a 90-degree field of view the focal factor is 1. So m[0] = 1 / 2, m[10] = (3 + 1) / (1
    // - 3) = -2 and m[14] = 2 · 3 · 1 / (1 - 3) = -3.
    Mat4::createPerspective(90, 2, 1, 3, &p);
    float expected[16] = {};
    expected[0] = 0.5f;
    expected[5] = 1.0f;
    expected[10] = -2.0f;
    expected[11] = -1.0f;
    expected[14] = -3.0f;
    expectMatNear(p, Mat4(expected), 1e-6f);
}

TEST(Mat4Test, PerspectiveWithoutAnAngleLeavesTheDestination) {
    Mat4 p = generalMatrix();
    // A zero angle builds no matrix; the destination keeps its earlier contents exactly.
    Mat4::createPerspective(0, 1.5f, 1, 100, &p);
    expectMatNear(p, generalMatrix(), 0);
}

TEST(Mat4Test, OrthographicMapsTheBoxOntoTheUnitCube) {
    // Starts from a general matrix to show that every element is overwritten.
    Mat4 o = generalMatrix();
    Mat4::createOrthographicOffCenter(0, 100, 0, 50, -1024, 1024, &o);
    // x maps 0..100 and y maps 0..50 onto -1..1. With near at -1024 and far at 1024, eye z = 0
    // lands in the middle, at 0.
    expectVecNear(transformPoint(o, 0, 0, 0), -1, -1, 0);
    expectVecNear(transformPoint(o, 100, 50, 0), 1, 1, 0);
    // The near plane lies at z = -near in eye space.
    expectVecNear(transformPoint(o, 0, 0, 1024), -1, -1, -1);
    EXPECT_EQ(o.m[3], 0.0f);
    EXPECT_EQ(o.m[15], 1.0f);
}

TEST(Mat4Test, RotationTurnsCounterClockwise) {
    Mat4 r;
    Mat4::createRotation(axisAngle(0, 0, 1, float(M_PI / 2)), &r);
    // A quarter turn about z takes x to y, and about x takes y to z.
    expectVecNear(transformPoint(r, 1, 0, 0), 0, 1, 0);
    Mat4::createRotation(axisAngle(1, 0, 0, float(M_PI / 2)), &r);
    expectVecNear(transformPoint(r, 0, 1, 0), 0, 0, 1);
}

TEST(Mat4Test, RotationSurvivesTheRoundTripThroughAMatrix) {
    const float kPi = float(M_PI);
    struct Case {
        const char* name;
        Quaternion q;
    } cases[] = {
        {"identity", Quaternion()},
        {"general", axisAngle(0.48f, 0.6f, 0.64f, 1.1f)},
        {"half turn about x", axisAngle(1, 0, 0, kPi)},
        {"half turn about y", axisAngle(0, 1, 0, kPi)},
        {"half turn about z", axisAngle(0, 0, 1, kPi)},
        {"near half turn", axisAngle(0.6f, 0, 0.8f, kPi - 0.001f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mat4 m;
        Mat4::createRotation(c.q, &m);
        Quaternion back;
        ASSERT_TRUE(Quaternion::createFromRotationMatrix(m, &back));
        // q and -q are the same rotation.
        float sign =
            (back.x * c.q.x + back.y * c.q.y + back.z * c.q.z + back.w * c.q.w) < 0 ? -1.0f : 1.0f;
        EXPECT_NEAR(sign * back.x, c.q.x, 1e-4f);
        EXPECT_NEAR(sign * back.y, c.q.y, 1e-4f);
        EXPECT_NEAR(sign * back.z, c.q.z, 1e-4f);
        EXPECT_NEAR(sign * back.w, c.q.w, 1e-4f);
    }
}

// Nodes turn clockwise about Z, so a node angle a stands for the quaternion of -a about Z.
TEST(Mat4Test, AQuaternionGivesTheNodeAnglesOfTheWholeTurn) {
    const float kRadians = float(M_PI) / 180;
    const struct {
        Quaternion q;
        Vec3 angles;
    } cases[] = {
        {Quaternion(), Vec3(0, 0, 0)},
        {axisAngle(1, 0, 0, 150 * kRadians), Vec3(150, 0, 0)},
        {axisAngle(1, 0, 0, -100 * kRadians), Vec3(-100, 0, 0)},
        {axisAngle(0, 1, 0, 60 * kRadians), Vec3(0, 60, 0)},
        {axisAngle(0, 0, 1, -30 * kRadians), Vec3(0, 0, 30)},
        {axisAngle(0, 0, 1, -135 * kRadians), Vec3(0, 0, 135)},
        {axisAngle(0, 0, 1, 170 * kRadians), Vec3(0, 0, -170)},
    };
    for (const auto& c : cases) {
        // Angles come back in degrees, including those beyond 90 about x, within 0.01 of the
        // expected values.
        const Vec3 angles = c.q.toRotation3D();
        SCOPED_TRACE(std::to_string(c.angles.x) + " " + std::to_string(c.angles.y) + " " +
                     std::to_string(c.angles.z));
        EXPECT_NEAR(angles.x, c.angles.x, 1e-2);
        EXPECT_NEAR(angles.y, c.angles.y, 1e-2);
        EXPECT_NEAR(angles.z, c.angles.z, 1e-2);
    }
}

TEST(Mat4Test, DecomposeSplitsScaleRotationAndTranslation) {
    Mat4 m;
    Mat4::createTranslation(5, 6, 7, &m);
    Mat4 rotation;
    const Quaternion q = axisAngle(0, 0, 1, 0.5f);
    Mat4::createRotation(q, &rotation);
    // m = translation · rotation · scale, so a point is scaled, then turned 0.5 about z, then
    // moved.
    m.multiply(rotation);
    m.multiply(scaleMatrix(2, 3, 4));

    Vec3 scale, translation;
    Quaternion r;
    ASSERT_TRUE(m.decompose(&scale, &r, &translation));
    expectVecNear(scale, 2, 3, 4);
    expectVecNear(translation, 5, 6, 7);
    // The rotation is about z only, so only z and w are compared.
    EXPECT_NEAR(r.z, q.z, 1e-5f);
    EXPECT_NEAR(r.w, q.w, 1e-5f);
}

TEST(Mat4Test, DecomposeGivesAReflectionToTheZScale) {
    const Mat4 mirrored = scaleMatrix(-2, 3, 4);
    Vec3 scale;
    Quaternion r;
    ASSERT_TRUE(mirrored.decompose(&scale, &r, nullptr));
    // A negative x scale is reported as a negative z scale. The rotation must then be diag(-1, 1,
    // -1), a half turn about y, for rotation times scale to rebuild the mirrored matrix.
    expectVecNear(scale, 2, 3, -4);

    // Rotation × scale rebuilds the matrix.
    Mat4 rebuilt;
    Mat4::createRotation(r, &rebuilt);
    rebuilt.multiply(scaleMatrix(scale.x, scale.y, scale.z));
    expectMatNear(rebuilt, mirrored, 1e-5f);
}

TEST(Mat4Test, DecomposeOfAFlatMatrixAnswersNoRotation) {
    Mat4 flat = scaleMatrix(1, 0, 1);
    flat.m[12] = 9;
    Quaternion r;
    r.x = 0.25f;
    Vec3 translation;
    EXPECT_FALSE(flat.decompose(nullptr, &r, &translation));
    EXPECT_FALSE(flat.getRotation(&r));
    // Failing on a zero scale leaves the rotation as given, yet the translation is still written.
    EXPECT_EQ(r.x, 0.25f);
    EXPECT_EQ(translation.x, 9.0f);

    // Without scale or rotation asked only the translation is read.
    EXPECT_TRUE(flat.decompose(nullptr, nullptr, &translation));
    Vec3 scale;
    EXPECT_TRUE(flat.decompose(&scale, nullptr, nullptr));
    // Asking only for the scale succeeds and reports the zero y scale.
    expectVecNear(scale, 1, 0, 1);
}

}  // namespace
