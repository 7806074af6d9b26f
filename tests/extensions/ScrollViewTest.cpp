// The scroll view in a running scene over the host's window shell, as the game shows it: the
// test sets the clock, steps frames, feeds the window mouse and finger input, and reads back
// what each frame drew.

#include "extensions/ScrollView.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "host/Clock.h"
#include "host/Screen.h"
#include "host/TestDriver.h"
#include "kite/2d/LayerColor.h"
#include "kite/2d/Scene.h"
#include "kite/base/AutoreleasePool.h"
#include "kite/base/Director.h"
#include "kite/base/EventDispatcher.h"
#include "kite/base/PoolManager.h"
#include "kite/base/Touch.h"
#include "kite/platform/ios/GLViewImpl.h"
#include "kite/renderer/GLFunctions.h"
#include "tests/support/EngineReset.h"
#include "tests/support/GLTestSurface.h"
#include "tests/support/ScopedEnv.h"

namespace {

using host::TestDriver;
using host::TouchPhase;
using kite::Color4B;
using kite::Director;
using kite::Mat4;
using kite::MATRIX_STACK_TYPE;
using kite::Size;
using kite::Vec2;
using kite::extension::ScrollView;
using kite_test::Pixel;
using Direction = ScrollView::Direction;

constexpr float kSurfaceHeight = 1136;  // the phone's pixels; one design point a pixel
// Touch locations come through the 3D projection, whose eye distance shrinks them by about
// 0.16 % about the middle of the screen: a finger's 40 points arrive as 39.94.
constexpr float kTouchTolerance = 0.1f;

#define EXPECT_OFFSET(view, ex, ey)                                 \
    do {                                                            \
        const Vec2 offset = (view)->getContentOffset();             \
        EXPECT_NEAR(offset.x, (ex), kTouchTolerance) << "offset x"; \
        EXPECT_NEAR(offset.y, (ey), kTouchTolerance) << "offset y"; \
    } while (0)
constexpr Pixel kGrey{128, 128, 128, 255};
constexpr Pixel kRed{255, 0, 0, 255};
constexpr Pixel kGreen{0, 255, 0, 255};
constexpr Pixel kBlue{0, 0, 255, 255};
constexpr Pixel kYellow{255, 255, 0, 255};

kite::LayerColor* panel(const Color4B& colour, float x, float y, float w, float h) {
    kite::LayerColor* layer = kite::LayerColor::create(colour);
    layer->setContentSize(Size(w, h));
    layer->setPosition(x, y);
    return layer;
}

// Counts what the view tells its delegate.
struct Notices : kite::extension::ScrollViewDelegate {
    void scrollViewDidScroll(ScrollView*) override { ++scrolls; }
    void scrollViewDidZoom(ScrollView*) override { ++zooms; }
    int scrolls = 0;
    int zooms = 0;
};

// A grey scene with a horizontal scroll view of 200 x 100 points at (100, 400), over a
// container of three 200-point pages: red, green, blue. The view claims touches from 100 to
// 300 across and 400 to 500 up, in GL points.
class ScrollViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::Clock::setForTest({500, 0});
        shell = host::GLShellView::create(host::Screen::main().bounds, host::ColorFormat::RGBA8,
                                          host::kDepth24Stencil8);
        ASSERT_NE(shell, nullptr);
        ASSERT_TRUE(shell->makeCurrent());
        kite::gl.loadExtensions();
        director()->setOpenGLView(kite::GLViewImpl::createWithEAGLView(shell.get()));
        director()->getEventDispatcher()->addCustomEventListener(
            Director::EVENT_AFTER_DRAW, [this](kite::EventCustom*) { grab(); });

        scene = kite::Scene::create();
        scene->addChild(panel(Color4B(128, 128, 128, 255), 0, 0, 640, 1136), -1);
        view = ScrollView::create(Size(200, 100));
        view->setDirection(Direction::HORIZONTAL);
        view->setPosition(100, 400);
        view->addChild(panel(Color4B(255, 0, 0, 255), 0, 0, 200, 100));
        view->addChild(panel(Color4B(0, 255, 0, 255), 200, 0, 200, 100));
        view->addChild(panel(Color4B(0, 0, 255, 255), 400, 0, 200, 100));
        view->setContentSize(Size(600, 100));
        scene->addChild(view);
        director()->runWithScene(scene);
        frames(1);
    }
    void TearDown() override {
        kite_test::resetEngine();
        shell.reset();
    }

    static Director* director() { return Director::getInstance(); }

    // Steps the clock and draws a frame, handling the input queued before it.
    static void frames(int count, double seconds = 1.0 / 60) {
        for (int i = 0; i < count; ++i) {
            host::Clock::advanceForTest(seconds);
            TestDriver::pumpEvents();
            director()->mainLoop();
        }
    }

    // The mouse at a point in GL points (origin bottom left), handled at once.
    void mouse(TouchPhase phase, float x, float y) {
        TestDriver::mouse(*shell, phase, x, kSurfaceHeight - y);
        TestDriver::pumpEvents();
    }
    void finger(TouchPhase phase, long long id, float x, float y) {
        TestDriver::finger(*shell, phase, id, x, kSurfaceHeight - y);
        TestDriver::pumpEvents();
    }

    // The colours at these GL pixels in the next frame, read before its buffers swap.
    std::vector<Pixel> drawAndRead(std::vector<std::pair<int, int>> points) {
        watched = std::move(points);
        seen.clear();
        frames(1);
        watched.clear();
        return seen;
    }

    float offsetX() const { return view->getContentOffset().x; }

    kite_test::ScopedEnv screen{"KITE_SCREEN", "phone"};
    std::unique_ptr<host::GLShellView> shell;
    kite::Scene* scene = nullptr;
    ScrollView* view = nullptr;

private:
    void grab() {
        for (const auto& [x, y] : watched) {
            seen.push_back(kite_test::readPixel(x, y));
        }
    }

    std::vector<std::pair<int, int>> watched;
    std::vector<Pixel> seen;
};

// A touch made by hand, at a point in GL points, for the handlers called directly.
class HandTouch {
public:
    HandTouch(int id, float x, float y) : _id(id) { moveTo(x, y); }
    HandTouch(const HandTouch&) = delete;
    HandTouch& operator=(const HandTouch&) = delete;
    ~HandTouch() { _touch->release(); }
    void moveTo(float x, float y) { _touch->setTouchInfo(_id, x, kSurfaceHeight - y); }
    kite::Touch* get() const { return _touch; }

private:
    int _id;
    kite::Touch* _touch = new kite::Touch();
};

TEST_F(ScrollViewTest, InitGivesTheDocumentedStateAndContentGoesIntoTheContainer) {
    ScrollView* plain = ScrollView::create();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getViewSize().width, 200);
    EXPECT_EQ(plain->getDirection(), Direction::BOTH);
    EXPECT_TRUE(plain->isTouchEnabled());
    EXPECT_EQ(plain->getZoomScale(), 1);
    ASSERT_NE(plain->getContainer(), nullptr);
    EXPECT_EQ(plain->getChildrenCount(), 1);
    EXPECT_EQ(plain->getContainer()->getAnchorPoint(), Vec2::ZERO);

    EXPECT_EQ(view->getContainer()->getChildrenCount(), 3);
    EXPECT_EQ(view->getContentSize().width, 600);
    EXPECT_EQ(view->minContainerOffset(), Vec2(-400, 0));

    // A new container replaces every child; passing the current one keeps it alive.
    kite::Node* page = kite::Node::create();
    view->setContainer(page);
    EXPECT_EQ(view->getChildrenCount(), 1);
    EXPECT_EQ(view->getContainer(), page);
    kite::PoolManager::getInstance()->getCurrentPool()->clear();  // the view holds it alone
    view->setContainer(page);
    EXPECT_EQ(view->getContainer(), page);
    EXPECT_EQ(page->getParent(), view);
    view->setContainer(nullptr);
    EXPECT_EQ(view->getContainer(), page);
}

TEST_F(ScrollViewTest, ADragPassesTheThresholdBeforeItMovesAndResistsBeyondTheEdge) {
    // 0.04375 inch at 326 dpi is 14.26 points.
    mouse(TouchPhase::Began, 200, 450);
    mouse(TouchPhase::Moved, 210, 450);
    mouse(TouchPhase::Moved, 186, 452);
    EXPECT_EQ(offsetX(), 0) << "short moves are ignored";
    EXPECT_FALSE(view->isTouchMoved());
    mouse(TouchPhase::Moved, 215, 450);
    EXPECT_TRUE(view->isTouchMoved());
    EXPECT_EQ(offsetX(), 0) << "the move that passes the threshold only starts the drag";
    mouse(TouchPhase::Moved, 255, 460);
    EXPECT_OFFSET(view, 40, 0);  // from rest at 0 the move is whole
    mouse(TouchPhase::Moved, 295, 460);
    EXPECT_OFFSET(view, 54, 0);  // beyond the edge the content follows at 0.35

    // Released beyond the edge: one glide step reaches the inset limit, then it springs back.
    mouse(TouchPhase::Ended, 295, 460);
    EXPECT_FALSE(view->isDragging());
    frames(2);
    EXPECT_GT(offsetX(), 54);
    frames(12);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
}

TEST_F(ScrollViewTest, TheGlideSlowsByAFixedFactorEachFrameWhateverItsLength) {
    mouse(TouchPhase::Began, 250, 450);
    mouse(TouchPhase::Moved, 230, 450);
    mouse(TouchPhase::Moved, 200, 450);
    mouse(TouchPhase::Moved, 190, 450);
    ASSERT_NEAR(offsetX(), -40, kTouchTolerance);
    mouse(TouchPhase::Ended, 190, 450);

    std::vector<float> offsets{offsetX()};
    for (int i = 0; i < 80; ++i) {
        frames(1, i % 2 ? 1.0 / 60 : 1.0 / 20);
        offsets.push_back(offsetX());
    }
    std::vector<float> steps;
    for (size_t i = 1; i < offsets.size(); ++i) {
        if (offsets[i] != offsets[i - 1]) {
            steps.push_back(offsets[i] - offsets[i - 1]);
        }
    }
    // Ten points, then 0.95 of the step before, until a step of a point or less is due.
    ASSERT_EQ(steps.size(), 45u);
    EXPECT_NEAR(steps.front(), -10, kTouchTolerance);
    for (size_t i = 1; i < steps.size(); ++i) {
        EXPECT_NEAR(steps[i] / steps[i - 1], 0.95, 1e-4) << i;
    }
    EXPECT_NEAR(offsetX(), offsets.front() + steps.front() * (1 - std::pow(0.95, 45)) / 0.05, 0.01);
}

TEST_F(ScrollViewTest, AnAnimatedOffsetEndsOnItsTargetAndANewOneReplacesTheOneRunning) {
    Notices notices;
    view->setDelegate(&notices);
    view->setContentOffset(Vec2(-200, 0), true);
    frames(3);
    EXPECT_LT(offsetX(), 0);
    EXPECT_GT(offsetX(), -200);
    frames(10);
    EXPECT_EQ(view->getContentOffset(), Vec2(-200, 0));

    // Two page turns 0.1 s apart end on the second page, not a page beyond it.
    view->setContentOffsetInDuration(Vec2(-400, 0), 0.3f);
    frames(6);
    view->setContentOffsetInDuration(Vec2(-200, 0), 0.3f);
    frames(30);
    EXPECT_EQ(view->getContentOffset(), Vec2(-200, 0));
    EXPECT_GT(notices.scrolls, 20) << "told while moving and when each move stopped";

    // Without animation the offset is taken as it is, even out of bounds.
    view->setContentOffset(Vec2(100, 0));
    EXPECT_EQ(view->getContentOffset(), Vec2(100, 0));
    view->setDelegate(nullptr);
}

TEST_F(ScrollViewTest, ContentIsDrawnOnlyInsideTheViewRectangle) {
    // Inside the view the first page; the second page to the right is clipped away.
    EXPECT_EQ(drawAndRead({{150, 450}, {290, 450}, {350, 450}}),
              (std::vector<Pixel>{kRed, kRed, kGrey}));
    view->setContentOffset(Vec2(-300, 0));
    EXPECT_EQ(drawAndRead({{150, 450}, {250, 450}, {90, 450}, {310, 450}}),
              (std::vector<Pixel>{kGreen, kBlue, kGrey, kGrey}));
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST)) << "the view switches the test off after it";
}

TEST_F(ScrollViewTest, ANestedViewDrawsOnlyWhereBothRectanglesOverlap) {
    // An inner view in the outer one's container, its content a long yellow strip.
    struct Case {
        float innerX;  // in the outer container: the world x is 100 more
        std::vector<Pixel> expected;
    };
    const std::vector<std::pair<int, int>> points{{240, 450}, {270, 450}, {320, 450}};
    const Case cases[] = {
        {150, {kRed, kYellow, kGrey}},  // overlap 250..300
        {250, {kRed, kRed, kGrey}},     // no overlap: nothing of the inner view shows
    };
    for (const Case& c : cases) {
        ScrollView* inner = ScrollView::create(Size(100, 100));
        inner->setPosition(c.innerX, 0);
        inner->addChild(panel(Color4B(255, 255, 0, 255), -400, 0, 1000, 100));
        view->addChild(inner);
        EXPECT_EQ(drawAndRead(points), c.expected) << c.innerX;
        inner->removeFromParent();
    }
}

// Notes what the director's model-view stack holds while the view draws.
class StackReadingView : public ScrollView {
public:
    static StackReadingView* create() {
        auto* view = new StackReadingView();
        view->initWithViewSize(Size(50, 50));
        view->autorelease();
        return view;
    }
    void draw(kite::Renderer*, const Mat4& transform, uint32_t) override {
        drawn = transform;
        stackTop = Director::getInstance()->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    }
    Mat4 drawn;
    Mat4 stackTop;
};

TEST_F(ScrollViewTest, TheVisitHoldsTheViewsModelViewOnTheStack) {
    StackReadingView* reader = StackReadingView::create();
    reader->setPosition(30, 60);
    reader->setScale(2);
    scene->addChild(reader);
    const Mat4 before = director()->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    frames(1);
    const Mat4 world = reader->getNodeToWorldTransform();
    const Mat4& after = director()->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(reader->stackTop.m[i], reader->drawn.m[i]) << i;
        EXPECT_NEAR(reader->drawn.m[i], world.m[i], 1e-4) << i;
        EXPECT_EQ(after.m[i], before.m[i]) << i;
    }
    EXPECT_EQ(world.m[0], 2);
}

TEST_F(ScrollViewTest, OnlyTouchesInAVisibleViewRectangleAreClaimedAndAtMostThree) {
    HandTouch outside(1, 50, 450);
    EXPECT_FALSE(view->onTouchBegan(outside.get(), nullptr));

    scene->setVisible(false);
    HandTouch hidden(2, 150, 450);
    EXPECT_FALSE(view->onTouchBegan(hidden.get(), nullptr)) << "an ancestor is hidden";
    scene->setVisible(true);

    HandTouch touches[] = {{3, 150, 450}, {4, 160, 450}, {5, 170, 450}, {6, 180, 450}};
    EXPECT_TRUE(view->onTouchBegan(touches[0].get(), nullptr));
    EXPECT_TRUE(view->isDragging());
    EXPECT_TRUE(view->onTouchBegan(touches[1].get(), nullptr));
    EXPECT_FALSE(view->isDragging()) << "two fingers pinch";
    EXPECT_TRUE(view->onTouchBegan(touches[2].get(), nullptr));
    EXPECT_FALSE(view->onTouchBegan(touches[3].get(), nullptr));
    for (HandTouch& t : touches) {
        view->onTouchEnded(t.get(), nullptr);
    }
    EXPECT_FALSE(view->isDragging());
}

TEST_F(ScrollViewTest, HasVisibleParentsAsksEveryAncestorAndNotTheViewItself) {
    kite::Node* holder = kite::Node::create();
    ScrollView* inner = ScrollView::create(Size(50, 50));
    holder->addChild(inner);
    view->addChild(holder);
    EXPECT_TRUE(inner->hasVisibleParents());
    inner->setVisible(false);
    EXPECT_TRUE(inner->hasVisibleParents());
    inner->setVisible(true);
    for (kite::Node* ancestor : {holder, view->getContainer(), static_cast<kite::Node*>(view),
                                 static_cast<kite::Node*>(scene)}) {
        ancestor->setVisible(false);
        EXPECT_FALSE(inner->hasVisibleParents()) << ancestor->getDescription();
        ancestor->setVisible(true);
    }
    EXPECT_TRUE(ScrollView::create()->hasVisibleParents()) << "a view without a parent";
}

TEST_F(ScrollViewTest, ADragMovesTheContainerOnlyAlongTheViewsDirection) {
    view->setContentSize(Size(600, 600));  // room on both axes: minimum offset (-400, -500)
    struct Case {
        Direction direction;
        Vec2 expected;
    };
    const Case cases[] = {
        {Direction::HORIZONTAL, Vec2(-30, 0)},
        {Direction::VERTICAL, Vec2(0, -30)},
        {Direction::BOTH, Vec2(-30, -30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.direction));
        view->setContentOffset(Vec2::ZERO);
        view->setDirection(c.direction);
        HandTouch touch(1, 250, 480);
        ASSERT_TRUE(view->onTouchBegan(touch.get(), nullptr));
        touch.moveTo(230, 460);  // past the threshold on every axis
        view->onTouchMoved(touch.get(), nullptr);
        touch.moveTo(200, 430);
        view->onTouchMoved(touch.get(), nullptr);
        EXPECT_OFFSET(view, c.expected.x, c.expected.y);
        view->onTouchCancelled(touch.get(), nullptr);
        EXPECT_FALSE(view->isDragging());
    }
}

TEST_F(ScrollViewTest, APinchFromTwoFingersOnOnePointIsNoZoomStep) {
    Notices notices;
    view->setDelegate(&notices);
    HandTouch first(1, 150, 450);
    HandTouch second(2, 150, 450);
    ASSERT_TRUE(view->onTouchBegan(first.get(), nullptr));
    ASSERT_TRUE(view->onTouchBegan(second.get(), nullptr));
    second.moveTo(200, 450);
    view->onTouchMoved(second.get(), nullptr);
    EXPECT_EQ(notices.zooms, 0);
    EXPECT_EQ(view->getZoomScale(), 1);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));

    // Apart at the start, the pinch zooms, within the limits of 1 to 1.
    view->onTouchEnded(first.get(), nullptr);
    view->onTouchEnded(second.get(), nullptr);
    HandTouch third(3, 150, 450);
    ASSERT_TRUE(view->onTouchBegan(third.get(), nullptr));
    ASSERT_TRUE(view->onTouchBegan(second.get(), nullptr));
    second.moveTo(250, 450);
    view->onTouchMoved(second.get(), nullptr);
    EXPECT_EQ(notices.zooms, 1);
    EXPECT_EQ(view->getZoomScale(), 1);
    view->onTouchEnded(third.get(), nullptr);
    view->onTouchEnded(second.get(), nullptr);
    view->setDelegate(nullptr);
}

TEST_F(ScrollViewTest, ATouchThatNeverEndsIsForgottenWhenTheViewExits) {
    finger(TouchPhase::Began, 1, 200, 450);
    finger(TouchPhase::Moved, 1, 170, 450);
    ASSERT_TRUE(view->isTouchMoved());
    view->retain();
    view->removeFromParent();
    EXPECT_FALSE(view->isDragging());
    scene->addChild(view);
    view->release();
    frames(1);

    // The old drag holds nothing back: a new finger drags at once.
    finger(TouchPhase::Began, 2, 250, 450);
    finger(TouchPhase::Moved, 2, 220, 450);
    finger(TouchPhase::Moved, 2, 200, 450);
    EXPECT_OFFSET(view, -20, 0);
    finger(TouchPhase::Ended, 2, 200, 450);
    finger(TouchPhase::Ended, 1, 170, 450);

    // A view freed while its finger is still down.
    finger(TouchPhase::Began, 3, 200, 450);
    view->removeFromParent();
    frames(1);
    finger(TouchPhase::Moved, 3, 150, 450);
    finger(TouchPhase::Ended, 3, 150, 450);
    frames(1);
}

TEST_F(ScrollViewTest, TouchesOffForgetTheDragAndStopClaiming) {
    mouse(TouchPhase::Began, 200, 450);
    mouse(TouchPhase::Moved, 170, 450);
    ASSERT_TRUE(view->isDragging());
    view->setTouchEnabled(false);
    EXPECT_FALSE(view->isTouchEnabled());
    EXPECT_FALSE(view->isDragging());
    mouse(TouchPhase::Ended, 170, 450);
    mouse(TouchPhase::Began, 200, 450);
    mouse(TouchPhase::Moved, 150, 450);
    EXPECT_EQ(offsetX(), 0);
    mouse(TouchPhase::Ended, 150, 450);
}

}  // namespace
