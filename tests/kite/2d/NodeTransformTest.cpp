/*
 * Tests how Node builds its node-to-parent matrix from position, anchor, size, scale, rotation,
 * skew, 3D angles and quaternions, and how world conversions, cached inverses and additional
 * transforms follow from that matrix. Later tests drive Node::visit on JournalNode trees from the
 * NodeTest fixture: make(name) builds a node, drawnTransform and drawnFlags hold what its last
 * draw was given, and journal lists the draws in order. The remaining tests cover visibility,
 * normalized positions, opacity and colour cascades, and camera masks. throughParentTransform and
 * makeBox are shared by most tests.
 */
#include "NodeTestSupport.h"

#include <cmath>
#include <random>

namespace {

using kite::Mat4;
using kite::Node;
using kite::Size;
using kite::Vec2;
using kite::Vec3;
using kite_test::JournalNode;
using kite_test::NodeTest;

// Evaluates the actual expression once into a Vec2, so a call is neither repeated nor re-evaluated
// between the x and y checks. On failure it prints the expression's text, and the do/while(0)
// makes the macro a single statement.
#define EXPECT_VEC2_NEAR(actual, ex, ey)             \
    do {                                             \
        const Vec2 value = (actual);                 \
        EXPECT_NEAR(value.x, (ex), 1e-4) << #actual; \
        EXPECT_NEAR(value.y, (ey), 1e-4) << #actual; \
    } while (0)

// Passing w = 1 treats the input as a point, so the matrix's translation column is applied along
// with the linear part.
Vec2 throughParentTransform(const Node* node, const Vec2& point) {
    Vec3 out;
    node->getNodeToParentTransform().transformVector(point.x, point.y, 0, 1, &out);
    return Vec2(out.x, out.y);
}

// Uses the same anchor fraction on both axes, so an anchor of 0.5 puts the anchor in the centre of
// the box.
Node* makeBox(float x, float y, float w, float h, float anchor) {
    Node* node = Node::create();
    node->setPosition(x, y);
    node->setContentSize(Size(w, h));
    node->setAnchorPoint(Vec2(anchor, anchor));
    return node;
}

// Anchor in points is (0.5 × 40, 0.5 × 20) = (20, 10), and that point lands on the position (100,
// 50). The box doubles to 80 × 40, so its origin is at (100 − 40, 50 − 20) = (60, 30).
TEST_F(NodeTest, ScaledNodeSitsWithItsAnchorOnItsPosition) {
    Node* node = makeBox(100, 50, 40, 20, 0.5f);
    node->setScale(2);
    EXPECT_VEC2_NEAR(throughParentTransform(node, Vec2(20, 10)), 100, 50);
    EXPECT_TRUE(node->getBoundingBox().equals(kite::Rect(60, 30, 80, 40)));
    EXPECT_VEC2_NEAR(node->getAnchorPointInPoints(), 20, 10);
}

// With the anchor ignored and scale 2, the origin sits at the position minus the unscaled anchor
// in points: (100 − 20, 50 − 10) = (80, 40). At scale 1 the origin lands on the position itself.
TEST_F(NodeTest, IgnoringTheAnchorPlacesTheOriginByTheUnscaledAnchor) {
    Node* node = makeBox(100, 50, 40, 20, 0.5f);
    node->setScale(2);
    node->ignoreAnchorPointForPosition(true);
    EXPECT_VEC2_NEAR(throughParentTransform(node, Vec2(0, 0)), 80, 40);
    node->setScale(1);
    EXPECT_VEC2_NEAR(throughParentTransform(node, Vec2(0, 0)), 100, 50);
}

// The 2 × 2 box has its anchor at (1, 1), placed on (10, 20). Point (2, 1) lies one unit right of
// the anchor, and a clockwise quarter turn moves it one unit below, to (10, 19). setRotation also
// sets the Y skew angle.
TEST_F(NodeTest, PositiveRotationTurnsClockwiseAboutTheAnchor) {
    Node* node = makeBox(10, 20, 2, 2, 0.5f);
    node->setRotation(90);
    EXPECT_VEC2_NEAR(throughParentTransform(node, Vec2(2, 1)), 10, 19);
    EXPECT_FLOAT_EQ(node->getRotationSkewY(), 90);
}

// m[0..1] is the image of the x axis and m[4..5] the image of the y axis. Skewing only X by 30°
// leaves the x axis at (1, 0) and turns the y axis to (sin 30°, cos 30°) = (0.5, 0.866).
// getRotation reports the X angle.
TEST_F(NodeTest, RotationSkewTurnsOneAxisOnly) {
    Node* node = Node::create();
    node->setRotationSkewX(30);
    node->setRotationSkewY(0);
    const float* m = node->getNodeToParentTransform().m;
    EXPECT_NEAR(m[0], 1, 1e-6);
    EXPECT_NEAR(m[1], 0, 1e-6);
    EXPECT_NEAR(m[4], 0.5, 1e-6);
    EXPECT_NEAR(m[5], 0.8660254, 1e-6);
    EXPECT_FLOAT_EQ(node->getRotation(), 30);
    EXPECT_FLOAT_EQ(node->getRotationY(), 0);
}

// With anchor 0, skew X 45° shifts each point right by y × tan 45°, so (0, 10) maps to (10, 10).
// With anchor 0.5, the anchor (5, 5) stays on the position (0, 0), and (5, 10), five units above
// the anchor, leans five units right to (5, 5). Skew Y does the same with the axes swapped.
TEST_F(NodeTest, SkewLeansTheContentAndKeepsTheAnchorOnThePosition) {
    Node* plain = makeBox(0, 0, 10, 10, 0);
    plain->setSkewX(45);
    EXPECT_VEC2_NEAR(throughParentTransform(plain, Vec2(0, 10)), 10, 10);

    Node* anchored = makeBox(0, 0, 10, 10, 0.5f);
    anchored->setSkewX(45);
    EXPECT_VEC2_NEAR(throughParentTransform(anchored, Vec2(5, 5)), 0, 0);
    EXPECT_VEC2_NEAR(throughParentTransform(anchored, Vec2(5, 10)), 5, 5);

    anchored->setSkewX(0);
    anchored->setSkewY(45);
    EXPECT_VEC2_NEAR(throughParentTransform(anchored, Vec2(10, 5)), 5, 5);
}

// A 90° turn about X sends the y axis (m[4..6]) to (0, 0, 1). A 90° turn about Y sends the x axis
// (m[0..2]) to (0, 0, −1). The Y angle reads back as 90.
TEST_F(NodeTest, RotationAboutXAndYTurnsTheAxesOutOfThePlane) {
    Node* node = Node::create();
    node->setRotation3D(Vec3(90, 0, 0));
    const float* m = node->getNodeToParentTransform().m;
    EXPECT_NEAR(m[4], 0, 1e-6);
    EXPECT_NEAR(m[5], 0, 1e-6);
    EXPECT_NEAR(m[6], 1, 1e-6);

    node->setRotation3D(Vec3(0, 90, 0));
    m = node->getNodeToParentTransform().m;
    EXPECT_NEAR(m[0], 0, 1e-6);
    EXPECT_NEAR(m[2], -1, 1e-6);
    const Vec3 angles = node->getRotation3D();
    EXPECT_FLOAT_EQ(angles.y, 90);
}

// The quaternion of a 30° Z turn must give back both 2D angles as 30, a zero X angle and, element
// by element, the same matrix as the source.
TEST_F(NodeTest, AQuaternionSetsTheAnglesItStandsFor) {
    Node* source = Node::create();
    source->setRotation(30);
    Node* node = Node::create();
    node->setRotationQuat(source->getRotationQuat());
    EXPECT_NEAR(node->getRotation(), 30, 1e-4);
    EXPECT_NEAR(node->getRotationSkewY(), 30, 1e-4);
    EXPECT_NEAR(node->getRotation3D().x, 0, 1e-4);
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(node->getNodeToParentTransform().m[i], source->getNodeToParentTransform().m[i],
                    1e-6);
    }
}

// Worked example: the child's origin is (10, 10) in root space, which scale 2 and the 100 shift
// make (120, 20). (1, 0) turns clockwise to (0, −1), giving (10, 9) in root space and then (120,
// 18) in world space. The inverse conversions map (120, 18) back to (1, 0).
TEST_F(NodeTest, WorldTransformsFollowTheParentChainBothWays) {
    Node* root = Node::create();
    root->setPosition(100, 0);
    root->setScale(2);
    Node* child = Node::create();
    child->setPosition(10, 10);
    child->setRotation(90);
    root->addChild(child);

    EXPECT_VEC2_NEAR(child->convertToWorldSpace(Vec2(0, 0)), 120, 20);
    EXPECT_VEC2_NEAR(child->convertToWorldSpace(Vec2(1, 0)), 120, 18);
    EXPECT_VEC2_NEAR(child->convertToNodeSpace(Vec2(120, 18)), 1, 0);

    const kite::AffineTransform affine = child->getNodeToWorldAffineTransform();
    EXPECT_VEC2_NEAR(kite::PointApplyAffineTransform(Vec2(1, 0), affine), 120, 18);
    const kite::AffineTransform inverse = child->getWorldToNodeAffineTransform();
    EXPECT_VEC2_NEAR(kite::PointApplyAffineTransform(Vec2(120, 18), inverse), 1, 0);
}

// The inverse must be rebuilt after every change: its translation goes from −10 to −20 as the
// position moves. A matrix set with setNodeToParentTransform is used until a property setter
// rebuilds it; after setPositionX(30), y comes from the position (0) and no longer from the fixed
// matrix. The additional translation of 5 composes to 35 and goes away when reset to nullptr.
TEST_F(NodeTest, TheCachedInverseAndMatrixFollowEveryChange) {
    Node* node = Node::create();
    node->setPosition(10, 0);
    EXPECT_NEAR(node->getParentToNodeTransform().m[12], -10, 1e-6);
    node->setPosition(20, 0);
    EXPECT_NEAR(node->getParentToNodeTransform().m[12], -20, 1e-6);

    Mat4 fixed;
    Mat4::createTranslation(1, 2, 3, &fixed);
    node->setNodeToParentTransform(fixed);
    EXPECT_EQ(node->getNodeToParentTransform().m[13], 2);
    EXPECT_NEAR(node->getParentToNodeAffineTransform().ty, -2, 1e-6);
    node->setPositionX(30);
    EXPECT_EQ(node->getNodeToParentTransform().m[12], 30);
    EXPECT_EQ(node->getNodeToParentTransform().m[13], 0);

    Mat4 extra;
    Mat4::createTranslation(5, 0, 0, &extra);
    node->setAdditionalTransform(&extra);
    EXPECT_EQ(node->getNodeToParentTransform().m[12], 35);
    node->setAdditionalTransform(nullptr);
    EXPECT_EQ(node->getNodeToParentTransform().m[12], 30);
}

// A node in the 2D form that nearly every node has: any position, anchor, size and scales,
// a turn about Z, anchored or not. Every fourth keeps one of the values the general path
// treats specially (scale 1, no anchor, no turn).
void randomize2DNode(Node* node, std::mt19937& generator) {
    // Coordinates use ±1000, anchors and sizes come from unit × 300, scales from ±3 (negative
    // mirrors are included), and angles from ±720, so the angles wrap more than once.
    std::uniform_real_distribution<float> coordinate(-1000, 1000);
    std::uniform_real_distribution<float> unit(0, 1);
    std::uniform_real_distribution<float> scale(-3, 3);
    std::uniform_real_distribution<float> angle(-720, 720);
    // Returns the fallback with probability 1 in 4. The value argument has already been drawn from
    // the generator by then, so the number of draws per node does not depend on which branch wins.
    const auto special = [&generator](float value, float otherwise) {
        return std::uniform_int_distribution<int>(0, 3)(generator) == 0 ? otherwise : value;
    };
    node->setPosition(coordinate(generator), coordinate(generator));
    node->setPositionZ(special(coordinate(generator), 0));
    // Only the width can take the special value 0; the height is always drawn.
    node->setContentSize(Size(special(unit(generator) * 300, 0), unit(generator) * 300));
    node->setAnchorPoint(Vec2(special(unit(generator), 0), unit(generator)));
    node->setScaleX(special(scale(generator), 1));
    node->setScaleY(special(scale(generator), 1));
    node->setScaleZ(special(scale(generator), 1));
    node->setRotation(special(angle(generator), 0));
    // About one node in four ignores its anchor for position.
    node->ignoreAnchorPointForPosition(unit(generator) < 0.25f);
}

// EXPECT_FLOAT_EQ allows only a few ULPs, so the two matrix paths must agree almost exactly, not
// just to a tolerance. The message names the element and the sample.
void expectSameMatrix(const Mat4& actual, const Mat4& expected, int sample) {
    for (int i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(actual.m[i], expected.m[i]) << "element " << i << ", node " << sample;
    }
}

// The fixed seed makes all 500 random nodes the same on every run, so any failure can be
// reproduced by its sample index.
TEST_F(NodeTest, The2DFormBuildsTheMatricesOfTheGeneralForm) {
    std::mt19937 generator(2109);
    std::uniform_real_distribution<float> element(-2, 2);
    for (int sample = 0; sample < 500; ++sample) {
        JournalNode* parent = make("parent");
        JournalNode* node = make("node");
        parent->addChild(node);
        randomize2DNode(node, generator);

        // An identity additional matrix changes nothing but takes the general form.
        const Mat4 planar = node->getNodeToParentTransform();
        // Taking the address of Mat4::IDENTITY is enough to make the node combine an additional
        // matrix, which goes through the general path.
        node->setAdditionalTransform(&Mat4::IDENTITY);
        const Mat4 general = node->getNodeToParentTransform();
        expectSameMatrix(planar, general, sample);
        node->setAdditionalTransform(nullptr);

        // Random elements in ±2 produce a generic, non-affine parent matrix, so any term dropped
        // by the 2D path would show up.
        Mat4 parentTransform;
        for (float& value : parentTransform.m) {
            value = element(generator);
        }
        // FLAGS_TRANSFORM_DIRTY forces the node to recompute its model view even though no
        // property changed after the previous reads.
        parent->visit(nullptr, parentTransform, Node::FLAGS_TRANSFORM_DIRTY);
        Mat4 modelView;
        // The expectation multiplies by the child's matrix only, so the fresh parent's own
        // transform must add nothing.
        Mat4::multiply(parentTransform, general, &modelView);
        expectSameMatrix(node->drawnTransform, modelView, sample);
    }
}

// The child's drawn model view must follow its parent's changes, while the flags show whether it
// was recomputed.
TEST_F(NodeTest, TheVisitRecomputesModelViewsOnlyBelowAChange) {
    JournalNode* parent = make("parent");
    JournalNode* child = make("child");
    parent->addChild(child);
    child->setPosition(1, 2);
    Mat4 camera;
    Mat4::createTranslation(0, 0, -5, &camera);

    // The first visit finds the fresh child's transform dirty. Its model view is the camera's z of
    // −5 plus the child's x of 1.
    parent->visit(nullptr, camera, 0);
    EXPECT_EQ(child->drawnFlags & Node::FLAGS_TRANSFORM_DIRTY, Node::FLAGS_TRANSFORM_DIRTY);
    EXPECT_EQ(child->drawnTransform.m[12], 1);
    EXPECT_EQ(child->drawnTransform.m[14], -5);

    parent->visit(nullptr, camera, 0);
    EXPECT_EQ(child->drawnFlags, 0u) << "a still tree passes no flags";

    // Only the parent moved, yet the child gets the transform flag and a recomputed x of 10 + 1.
    parent->setPosition(10, 0);
    parent->visit(nullptr, camera, 0);
    EXPECT_EQ(child->drawnFlags, Node::FLAGS_TRANSFORM_DIRTY);
    EXPECT_EQ(child->drawnTransform.m[12], 11) << "the unchanged child still moves";

    // A content-size change passes the whole dirty mask, not just the transform bit.
    parent->setContentSize(Size(5, 5));
    parent->visit(nullptr, camera, 0);
    EXPECT_EQ(child->drawnFlags, Node::FLAGS_DIRTY_MASK);
}

// A hidden node is neither drawn nor descended into, while its siblings are still drawn in order.
TEST_F(NodeTest, AnInvisibleNodeHidesItsWholeSubtree) {
    JournalNode* root = make("root");
    JournalNode* hidden = make("hidden");
    root->addChild(hidden);
    hidden->addChild(make("below"));
    root->addChild(make("shown"));
    hidden->setVisible(false);
    root->visit(nullptr, Mat4::IDENTITY, 0);
    EXPECT_EQ(journal, (std::vector<std::string>{"root draw", "shown draw"}));
    EXPECT_FALSE(hidden->isVisible());
}

// The normalized position is resolved against the parent's content size during the visit. For
// example, 0.5 × (200, 100) gives (100, 50), and 0.5 × 400 gives 200 after the resize.
TEST_F(NodeTest, ANormalizedPositionFollowsTheParentsContentSize) {
    Node* parent = Node::create();
    parent->setContentSize(Size(200, 100));
    Node* child = Node::create();
    parent->addChild(child);
    child->setNormalizedPosition(Vec2(0.5f, 0.5f));
    parent->visit(nullptr, Mat4::IDENTITY, 0);
    EXPECT_VEC2_NEAR(child->getPosition(), 100, 50);
    parent->setContentSize(Size(400, 100));
    parent->visit(nullptr, Mat4::IDENTITY, 0);
    EXPECT_VEC2_NEAR(child->getPosition(), 200, 50);
    child->setPosition(1, 1);
    parent->setContentSize(Size(10, 10));
    parent->visit(nullptr, Mat4::IDENTITY, 0);
    // An explicit position ends the mode.
    EXPECT_VEC2_NEAR(child->getPosition(), 1, 1);
}

// Displayed opacity is parent × child / 255, truncated: 128 × 128 / 255 = 64.25, which becomes 64.
TEST_F(NodeTest, OpacityCascadesWithTruncation) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    child->setOpacity(128);
    parent->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 128) << "no cascade yet";
    // Turning the cascade on at once pushes the parent's opacity into existing children.
    parent->setCascadeOpacityEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    // A child added while the cascade is on takes it at once: 255 × 128 / 255 = 128.
    Node* late = Node::create();
    late->setOpacity(255);
    parent->addChild(late);
    EXPECT_EQ(late->getDisplayedOpacity(), 128);
    // Turning the cascade off restores each child's own opacity; the parent keeps its own value.
    parent->setCascadeOpacityEnabled(false);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(parent->getDisplayedOpacity(), 128);
}

// Each channel is multiplied separately: r = 255 × 128 / 255 = 128, g = 128 × 255 / 255 = 128, b =
// 255 × 0 / 255 = 0.
TEST_F(NodeTest, ColourCascadesPerChannel) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    child->setColor(kite::Color3B(255, 128, 255));
    parent->setCascadeColorEnabled(true);
    parent->setColor(kite::Color3B(128, 255, 0));
    const kite::Color3B shown = child->getDisplayedColor();
    EXPECT_EQ(shown.r, 128);
    EXPECT_EQ(shown.g, 128);
    EXPECT_EQ(shown.b, 0);
    // With the cascade off, the child shows its own colour again; its stored colour was never
    // changed by the cascade.
    parent->setCascadeColorEnabled(false);
    EXPECT_EQ(child->getDisplayedColor().g, 128);
    EXPECT_EQ(child->getDisplayedColor().b, 255);
    EXPECT_EQ(parent->getDisplayedColor().r, 128);
    EXPECT_EQ(child->getColor().b, 255);
}

// The false argument sets the mask on the parent only, so the child keeps mask 1. The one-argument
// call also sets it on the child.
TEST_F(NodeTest, TheCameraMaskCanCoverTheSubtree) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setCameraMask(4, false);
    EXPECT_EQ(child->getCameraMask(), 1);
    parent->setCameraMask(2);
    EXPECT_EQ(child->getCameraMask(), 2);
}

}  // namespace
