/*
 * Tests that Node::visit keeps the director's model-view stack in step with the matrix handed to
 * each draw, and that a visit leaves the stack as it found it. StackProbe copies the stack top at
 * each draw, so the tests can compare it with the transform the draw was given and with products
 * of node-to-parent matrices built by product. The argument-less visit and draw overloads are
 * checked for where they take their matrix, renderer and flags.
 */
#include "NodeTestSupport.h"

#include <cmath>
#include <initializer_list>

#include "tests/support/Translation.h"

namespace {

using kite::Director;
using kite::Mat4;
using kite::MATRIX_STACK_TYPE;
using kite::Node;
using kite::Renderer;
using kite_test::NodeTest;
using kite_test::translation;

Director* director() {
    return Director::getInstance();
}

const Mat4& modelViewTop() {
    return director()->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

// Notes, at each draw, what it was given and what the director's model-view stack holds.
class StackProbe : public Node {
public:
    // Creates the node without calling init; autorelease means the node is not owned by the test.
    static StackProbe* create() {
        auto* probe = new StackProbe();
        probe->autorelease();
        return probe;
    }

    // The stack top is copied at draw time, because it changes again as the visit moves on to
    // other nodes.
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override {
        drawnRenderer = renderer;
        drawnTransform = transform;
        drawnFlags = flags;
        stackTop = modelViewTop();
        ++draws;
    }

    Renderer* drawnRenderer = nullptr;
    Mat4 drawnTransform;
    uint32_t drawnFlags = 0;
    Mat4 stackTop;
    int draws = 0;
};

// a × b × ..., left to right, as the visit multiplies.
Mat4 product(std::initializer_list<Mat4> factors) {
    Mat4 result;
    for (const Mat4& factor : factors) {
        result.multiply(factor);
    }
    return result;
}

::testing::AssertionResult sameMatrix(const Mat4& actual, const Mat4& expected) {
    // Uses an absolute tolerance of 1e-4 per element and reports only the first element that
    // differs.
    for (int i = 0; i < 16; ++i) {
        if (std::fabs(actual.m[i] - expected.m[i]) > 1e-4f) {
            return ::testing::AssertionFailure()
                   << "element " << i << ": " << actual.m[i] << " != " << expected.m[i];
        }
    }
    return ::testing::AssertionSuccess();
}

// Children with z −1 are drawn before the root and children with z 1 after it, so both orders are
// covered. Each probe's draw count shows it was drawn exactly once per pass.
TEST_F(NodeTest, EachDrawFindsItsOwnModelViewOnTheDirectorsStack) {
    StackProbe* root = StackProbe::create();
    StackProbe* behind = StackProbe::create();
    StackProbe* front = StackProbe::create();
    StackProbe* leaf = StackProbe::create();
    root->setPosition(10, 20);
    root->setRotation(30);
    behind->setPosition(-3, 4);
    front->setScale(2);
    front->setPosition(5, 6);
    leaf->setPosition(1, 1);
    root->addChild(behind, -1);
    root->addChild(front, 1);
    front->addChild(leaf);
    const Mat4 camera = translation(0, 0, -50);
    const Mat4 before = modelViewTop();

    // Twice: the second visit of a still tree reloads the matrices it did not recompute.
    for (int pass = 0; pass < 2; ++pass) {
        root->visit(nullptr, camera, 0);
        for (const StackProbe* probe : {root, behind, front, leaf}) {
            EXPECT_EQ(probe->draws, pass + 1);
            EXPECT_TRUE(sameMatrix(probe->stackTop, probe->drawnTransform)) << "pass " << pass;
        }
        // The child drawn before its parent has popped its own matrix again.
        EXPECT_TRUE(
            sameMatrix(root->stackTop, product({camera, root->getNodeToParentTransform()})));
        EXPECT_TRUE(sameMatrix(leaf->stackTop, product({camera, root->getNodeToParentTransform(),
                                                        front->getNodeToParentTransform(),
                                                        leaf->getNodeToParentTransform()})));
        EXPECT_TRUE(sameMatrix(modelViewTop(), before)) << "the visit leaves the stack as it was";
    }
}

// The two plain visits first establish that a still tree passes no flags. The argument-less visit
// must then still report a dirty transform.
TEST_F(NodeTest, VisitWithoutArgumentsStartsFromTheStackTopWithADirtyTransform) {
    StackProbe* parent = StackProbe::create();
    StackProbe* child = StackProbe::create();
    parent->setPosition(7, 8);
    child->setPosition(1, 2);
    parent->addChild(child);
    parent->visit(nullptr, Mat4::IDENTITY, 0);
    ASSERT_EQ(child->drawnFlags & Node::FLAGS_TRANSFORM_DIRTY, Node::FLAGS_TRANSFORM_DIRTY);
    parent->visit(nullptr, Mat4::IDENTITY, 0);
    ASSERT_EQ(child->drawnFlags, 0u);

    // The push keeps the outer stack unchanged for later tests, and the pop at the end restores
    // it.
    director()->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    const Mat4 outer = translation(100, 0, -5);
    director()->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, outer);
    // Takes the parent transform from the current stack top (outer) and the renderer from the
    // director.
    parent->visit();
    EXPECT_EQ(parent->drawnRenderer, director()->getRenderer());
    EXPECT_EQ(child->drawnFlags, Node::FLAGS_TRANSFORM_DIRTY);
    EXPECT_TRUE(sameMatrix(
        child->drawnTransform,
        product({outer, parent->getNodeToParentTransform(), child->getNodeToParentTransform()})));
    EXPECT_TRUE(sameMatrix(child->stackTop, child->drawnTransform));
    EXPECT_TRUE(sameMatrix(modelViewTop(), outer));
    director()->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

// draw() without arguments must reuse the model view of the last visit (position 3, 4), not the
// new position, and must pass the transform-dirty flag.
TEST_F(NodeTest, DrawWithoutArgumentsUsesTheLastModelViewAndTheDirectorsRenderer) {
    StackProbe* node = StackProbe::create();
    node->setPosition(3, 4);
    const Mat4 camera = translation(0, 0, -9);
    node->visit(nullptr, camera, 0);
    const Mat4 modelView = node->drawnTransform;
    node->setPosition(30, 40);         // not visited yet: the model-view stays the last one
    static_cast<Node*>(node)->draw();  // the override hides the overload
    EXPECT_EQ(node->draws, 2);
    EXPECT_EQ(node->drawnRenderer, director()->getRenderer());
    EXPECT_TRUE(sameMatrix(node->drawnTransform, modelView));
    EXPECT_EQ(node->drawnFlags, Node::FLAGS_TRANSFORM_DIRTY);
}

}  // namespace
