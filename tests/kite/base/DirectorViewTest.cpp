/*
 * Tests how the director takes on a GL view on a real render surface. They cover the window sizes
 * the view brings, switching the event dispatcher on, setting the viewport and projection, and the
 * 3D, 2D and CUSTOM projection matrices. They also cover convertToGL and the view's reference
 * counts across end and replacement. FrameView is a test view built with a size that counts its
 * swaps and ends. toClip maps a z = 0 point through the current projection and divides by w, which
 * gives the normalized coordinates the assertions compare.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kite/base/AutoreleasePool.h"
#include "kite/base/Director.h"
#include "kite/base/EventDispatcher.h"
#include "kite/base/PoolManager.h"
#include "kite/math/Vec4.h"
#include "tests/kite/2d/SceneTestSupport.h"
#include "tests/support/FrameView.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RenderTestSurface.h"

namespace {

using kite::Director;
using kite::MATRIX_STACK_TYPE;
using kite::Vec2;
using kite_test::FrameView;

class DirectorViewTest : public kite_test::RenderTestSurface {
protected:
    static Director* director() { return Director::getInstance(); }
    // Returns the view without retaining it, so the pointer is only good while the director or the
    // autorelease pool holds it.
    static FrameView* install(float width, float height) {
        FrameView* view = FrameView::create(width, height);
        director()->setOpenGLView(view);
        return view;
    }
    // Where the current projection puts a point of the z = 0 plane, in clip space.
    static Vec2 toClip(float x, float y) {
        kite::Vec4 clip;
        director()
            ->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION)
            .transformVector(kite::Vec4(x, y, 0, 1), &clip);
        // Perspective divide: dividing by w turns clip coordinates into the range where the
        // window's edges sit near ±1.
        return Vec2(clip.x / clip.w, clip.y / clip.w);
    }
};

TEST_F(DirectorViewTest, TheViewBringsItsSizeSwitchesTheDispatcherOnAndSetsTheProjection) {
    // The view's own projection comes before the dispatcher is on; later ones are announced.
    int changes = 0;
    // Registered while the dispatcher is still off, before any view exists.
    director()->getEventDispatcher()->addCustomEventListener(
        Director::EVENT_PROJECTION_CHANGED, [&changes](kite::EventCustom*) { ++changes; });
    EXPECT_FALSE(director()->getEventDispatcher()->isEnabled());

    FrameView* view = install(480, 320);
    EXPECT_EQ(director()->getOpenGLView(), view);
    EXPECT_FLOAT_EQ(director()->getWinSize().width, 480);
    EXPECT_FLOAT_EQ(director()->getWinSizeInPixels().height, 320);
    EXPECT_FLOAT_EQ(director()->getVisibleSize().width, 480);
    EXPECT_TRUE(director()->getEventDispatcher()->isEnabled());
    EXPECT_EQ(changes, 0);
    director()->setProjection(Director::Projection::_3D);
    EXPECT_EQ(changes, 1);
    // Reading the viewport back from GL shows the view's 480 by 320 size applied at the origin.
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{0, 0, 480, 320}));

    // The same view again changes nothing; a null one is refused.
    director()->setOpenGLView(view);
    // Captures log output for as long as it lives, so the refusal's message can be checked.
    kite_test::LogCapture log;
    director()->setOpenGLView(nullptr);
    EXPECT_TRUE(log.contains("refused a null GL view"));
    EXPECT_EQ(director()->getOpenGLView(), view);
    // The repeated and refused settings both leave the count at 1, so neither announced a new
    // projection.
    EXPECT_EQ(changes, 1);
}

TEST_F(DirectorViewTest, The3DProjectionLooksAtTheWindowsCentreFromZEye) {
    install(480, 320);
    // The eye distance depends only on the window height: 320 / 1.1566 gives about 276.7.
    EXPECT_FLOAT_EQ(director()->getZEye(), 320 / 1.1566f);
    // The window's centre, (240, 160), lands on the clip-space origin.
    const Vec2 centre = toClip(240, 160);
    EXPECT_NEAR(centre.x, 0, 1e-5);
    EXPECT_NEAR(centre.y, 0, 1e-5);
    // The window's corners lie just outside clip space.
    const Vec2 corner = toClip(480, 320);
    EXPECT_NEAR(corner.x, 1.0016, 1e-3);
    EXPECT_NEAR(corner.y, 1.0016, 1e-3);
    EXPECT_EQ(director()->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW).m[12], 0);
}

TEST_F(DirectorViewTest, The2DProjectionMapsTheWindowOntoClipSpaceAndCustomLeavesTheStacks) {
    install(480, 320);
    director()->setProjection(Director::Projection::_2D);
    EXPECT_EQ(director()->getProjection(), Director::Projection::_2D);
    EXPECT_EQ(toClip(0, 0), Vec2(-1, -1));
    EXPECT_EQ(toClip(480, 320), Vec2(1, 1));

    // Taken as a copy, because after is a reference into the same stack and would follow any
    // change.
    const kite::Mat4 before = director()->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    director()->setProjection(Director::Projection::CUSTOM);
    EXPECT_EQ(director()->getProjection(), Director::Projection::CUSTOM);
    const kite::Mat4& after = director()->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    // CUSTOM leaves the projection stack exactly as the 2D setting left it.
    EXPECT_TRUE(std::equal(before.m, before.m + 16, after.m));
}

// The 3D eye stands a little further back than a 60-degree view of the window needs, so the
// view's border maps up to a pixel inside the window.
TEST_F(DirectorViewTest, ConvertToGLTurnsViewPointsUpsideDownThroughTheProjection) {
    install(640, 960);
    struct Case {
        Vec2 view;
        Vec2 gl;
    };
    // View coordinates run downward from the top, so y flips against the 960 height: (100, 10)
    // becomes (100, 960 − 10 = 950).
    for (const Case& c :
         {Case{Vec2(0, 0), Vec2(0, 960)}, Case{Vec2(320, 480), Vec2(320, 480)},
          Case{Vec2(640, 960), Vec2(640, 0)}, Case{Vec2(100, 10), Vec2(100, 950)}}) {
        const Vec2 gl = director()->convertToGL(c.view);
        // A one-pixel tolerance covers the 3D eye standing slightly back, as noted above the test.
        EXPECT_NEAR(gl.x, c.gl.x, 1) << c.view.x << "," << c.view.y;
        EXPECT_NEAR(gl.y, c.gl.y, 1) << c.view.x << "," << c.view.y;
    }
    director()->setProjection(Director::Projection::_2D);
    const Vec2 gl = director()->convertToGL(Vec2(100, 10));
    // Under the 2D projection the flip is exact to within 1e-3.
    EXPECT_NEAR(gl.x, 100, 1e-3);
    EXPECT_NEAR(gl.y, 950, 1e-3);
}

TEST_F(DirectorViewTest, APurgeEndsTheViewOnceAndTheViewsEndIsItsOnlyRelease) {
    FrameView* view = install(64, 64);
    // The extra reference keeps the view alive after the director lets go, so its counters can
    // still be read.
    view->retain();
    // Clearing the pool removes the reference from create, leaving exactly the two counted below.
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    // This test's reference and the director's.
    EXPECT_EQ(view->getReferenceCount(), 2u);
    director()->runWithScene(kite::Scene::create());
    // One turn of the loop with a running scene draws and swaps once.
    director()->mainLoop();
    EXPECT_EQ(view->swaps, 1);

    director()->end();
    // The end is checked only after another loop turn.
    director()->mainLoop();
    EXPECT_EQ(view->ends, 1);
    // The director's reference is gone and only this test's remains.
    EXPECT_EQ(view->getReferenceCount(), 1u);
    EXPECT_EQ(director()->getOpenGLView(), nullptr);
    view->release();
}

TEST_F(DirectorViewTest, ANewViewReplacesTheOldOneAndReleasesIt) {
    FrameView* first = install(64, 64);
    // Kept alive so its count can be checked after it is replaced.
    first->retain();
    install(32, 16);
    // Drops the autoreleased references of both views; a count of 1 on the first then shows the
    // director released it.
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(first->getReferenceCount(), 1u);
    EXPECT_FLOAT_EQ(director()->getWinSize().width, 32);
    first->release();
}

}  // namespace
