/*
 * Tests Scene and its cameras. It covers a scene's size and default camera, how cameras register
 * while the scene runs, how the default camera matches the director's projection, and how render
 * visits the tree once per visible camera in depth order, with node camera masks applied.
 * CameraSpy records Camera::getVisitingCamera() at each draw, which shows which passes reached a
 * node. The SceneTest fixture installs a 480 × 320 view before each test, and clipOf maps a point
 * through a view-projection matrix to normalised coordinates. It ends with getScene and the
 * defaults of Layer and LayerColor.
 */
#include "kite/2d/Scene.h"

#include <gtest/gtest.h>

#include <cmath>

#include <vector>

#include "kite/2d/Camera.h"
#include "kite/2d/Layer.h"
#include "kite/2d/LayerColor.h"
#include "kite/base/Director.h"
#include "kite/math/Vec4.h"
#include "kite/renderer/Renderer.h"
#include "tests/kite/2d/SceneTestSupport.h"
#include "tests/support/FrameView.h"
#include "tests/support/RenderTestSurface.h"

namespace {

using kite::Camera;
using kite::Director;
using kite::Scene;
using kite::Vec2;
using kite::Vec3;

// Notes the camera of each pass that draws it.
class CameraSpy : public kite::Node {
public:
    // The spy only keeps the pointer; the vector must outlive every render that draws the spy.
    static CameraSpy* create(std::vector<Camera*>* passes) {
        auto* node = new CameraSpy(passes);
        node->autorelease();
        return node;
    }
    void draw(kite::Renderer*, const kite::Mat4&, uint32_t) override {
        _passes->push_back(Camera::getVisitingCamera());
    }

private:
    explicit CameraSpy(std::vector<Camera*>* passes) : _passes(passes) {}
    std::vector<Camera*>* _passes;
};

// Dividing by w performs the perspective divide, so the window's corners come out as ±1.
Vec2 clipOf(const kite::Mat4& viewProjection, float x, float y) {
    kite::Vec4 clip;
    viewProjection.transformVector(kite::Vec4(x, y, 0, 1), &clip);
    return Vec2(clip.x / clip.w, clip.y / clip.w);
}

// Scenes over a 480 x 320 window.
class SceneTest : public kite_test::RenderTestSurface {
protected:
    // The view is installed after the base setup, so every scene and layer made in a test sizes
    // itself to 480 × 320.
    void SetUp() override {
        RenderTestSurface::SetUp();
        Director::getInstance()->setOpenGLView(kite_test::FrameView::create(480, 320));
    }
    static void render(Scene* scene) { scene->render(Director::getInstance()->getRenderer()); }
};

// removeAllChildren takes out the added nodes but keeps the default camera as the only child. The
// tag defaults to −1.
TEST_F(SceneTest, ASceneSpansTheWindowAndKeepsItsDefaultCameraAsAChild) {
    Scene* scene = Scene::create();
    EXPECT_FLOAT_EQ(scene->getContentSize().width, 480);
    EXPECT_FLOAT_EQ(scene->getContentSize().height, 320);
    EXPECT_TRUE(scene->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(scene->getDescription(), "<Scene | tag = -1>");
    ASSERT_EQ(scene->getChildrenCount(), 1);
    EXPECT_EQ(scene->getChildren().at(0), scene->getDefaultCamera());
    EXPECT_EQ(scene->getDefaultCamera()->getDepth(), 0);

    scene->addChild(kite::Node::create());
    scene->addChild(kite::Node::create(), 1, "named");
    scene->removeAllChildren();
    ASSERT_EQ(scene->getChildrenCount(), 1);
    EXPECT_EQ(scene->getChildren().at(0), scene->getDefaultCamera());
}

// The default camera is in the scene's list only between onEnter and onExit, and its registered
// scene is cleared on exit.
TEST_F(SceneTest, TheDefaultCameraRegistersWhileTheSceneRuns) {
    Scene* scene = Scene::create();
    EXPECT_TRUE(scene->getCameras().empty());
    scene->onEnter();
    EXPECT_EQ(scene->getCameras(), (std::vector<Camera*>{scene->getDefaultCamera()}));
    EXPECT_EQ(scene->getDefaultCamera()->getRegisteredScene(), scene);
    scene->onExit();
    EXPECT_TRUE(scene->getCameras().empty());
    EXPECT_EQ(scene->getDefaultCamera()->getRegisteredScene(), nullptr);
}

// The eye sits over the window centre (240, 160) at the director's zEye. The far plane is zEye +
// 160, and the view-projection must match the director's projection stack.
TEST_F(SceneTest, TheDefault3DCameraSeesWhatTheDirectorsProjectionSees) {
    Camera* camera = Scene::create()->getDefaultCamera();
    const Vec3 eye = camera->getPosition3D();
    EXPECT_FLOAT_EQ(eye.x, 240);
    EXPECT_FLOAT_EQ(eye.y, 160);
    EXPECT_FLOAT_EQ(eye.z, Director::getInstance()->getZEye());
    EXPECT_FLOAT_EQ(camera->getFieldOfView(), 60);
    EXPECT_FLOAT_EQ(camera->getNearPlane(), 10);
    EXPECT_FLOAT_EQ(camera->getFarPlane(), eye.z + 160);
    const kite::Mat4& mine = camera->getViewProjectionMatrix();
    const kite::Mat4& directors =
        Director::getInstance()->getMatrix(kite::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(mine.m[i], directors.m[i], 1e-4) << i;
    }
    // A point on the window plane lies zEye in front of the eye.
    kite::Mat4 onPlane;
    onPlane.m[12] = 100;
    onPlane.m[13] = 50;
    EXPECT_NEAR(camera->getDepthInView(onPlane), eye.z, 1e-3);
}

// The camera's turn reproduces the look-at view for every roll of the up vector, the half turn
// and beyond the quarter turns included.
TEST_F(SceneTest, LookAtGivesTheLookAtViewForAnyRoll) {
    // Each up vector is paired with the expected Z turn; for example, (1, 1, 0) lies 45° from +y.
    // Only the magnitude of the turn is compared.
    const struct {
        Vec3 up;
        float rotationZ;
    } cases[] = {
        {Vec3(0, 1, 0), 0},      {Vec3(1, 1, 0), 45},   {Vec3(-1, 0, 0), -90},
        {Vec3(-1, -1, 0), -135}, {Vec3(1, -1, 0), 135}, {Vec3(0, -1, 0), 180},
    };
    // The eye looks straight down −z at the target, so the up vector alone sets the roll.
    const Vec3 eye(30, 40, 500);
    const Vec3 target(30, 40, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rotationZ);
        Camera* camera = Camera::create();
        camera->setPosition3D(eye);
        camera->lookAt(target, c.up);
        EXPECT_NEAR(std::fabs(camera->getRotation3D().z), std::fabs(c.rotationZ), 1e-3);
        kite::Mat4 expected;
        kite::Mat4::createLookAt(eye, target, c.up, &expected);
        for (int i = 0; i < 16; ++i) {
            EXPECT_NEAR(camera->getViewMatrix().m[i], expected.m[i], 1e-3) << i;
        }
    }
}

// The scene must be running for the projection change to reach its default camera. With the 2D
// projection the camera sits at z 0, and the window corners (0, 0) and (480, 320) map to (−1, −1)
// and (1, 1).
TEST_F(SceneTest, AProjectionChangeReinitialisesTheDefaultCamera) {
    Scene* scene = Scene::create();
    scene->onEnter();
    Director::getInstance()->setProjection(Director::Projection::_2D);
    Camera* camera = scene->getDefaultCamera();
    EXPECT_EQ(camera->getPosition3D().z, 0);
    EXPECT_EQ(clipOf(camera->getViewProjectionMatrix(), 0, 0), Vec2(-1, -1));
    EXPECT_EQ(clipOf(camera->getViewProjectionMatrix(), 480, 320), Vec2(1, 1));

    Director::getInstance()->setProjection(Director::Projection::_3D);
    EXPECT_FLOAT_EQ(camera->getPosition3D().z, Director::getInstance()->getZEye());
    scene->onExit();
}

// The camera with depth −2 is skipped because it is hidden. The default camera and level both have
// depth 0, and the default camera is visited first. After level moves to −5 it goes first, and the
// visiting camera is reset to null after each render.
TEST_F(SceneTest, RenderVisitsOncePerVisibleCameraLowestDepthFirst) {
    std::vector<Camera*> passes;
    Scene* scene = Scene::create();
    scene->addChild(CameraSpy::create(&passes));
    Camera* behind = Camera::create();
    behind->setDepth(-1);
    Camera* hidden = Camera::create();
    hidden->setDepth(-2);
    hidden->setVisible(false);
    Camera* level = Camera::create();
    scene->addChild(behind);
    scene->addChild(hidden);
    scene->addChild(level);
    scene->onEnter();

    render(scene);
    EXPECT_EQ(passes, (std::vector<Camera*>{behind, scene->getDefaultCamera(), level}));
    EXPECT_EQ(Camera::getVisitingCamera(), nullptr);

    passes.clear();
    level->setDepth(-5);
    render(scene);
    EXPECT_EQ(passes, (std::vector<Camera*>{level, behind, scene->getDefaultCamera()}));
    scene->onExit();
}

// The parent's mask 2 is set without recursion, so the child keeps mask 1. The parent is drawn
// only in the flag-2 camera's pass, and the child only in the default camera's pass, even though
// its parent was skipped there.
TEST_F(SceneTest, ANodeOutsideACamerasMaskIsSkippedButItsChildrenAreNot) {
    std::vector<Camera*> parentPasses;
    std::vector<Camera*> childPasses;
    Scene* scene = Scene::create();
    CameraSpy* parent = CameraSpy::create(&parentPasses);
    CameraSpy* child = CameraSpy::create(&childPasses);
    parent->addChild(child);
    scene->addChild(parent);
    parent->setCameraMask(2, false);
    Camera* second = Camera::create();
    second->setCameraFlag(2);
    second->setDepth(1);
    scene->addChild(second);
    scene->onEnter();

    render(scene);
    EXPECT_EQ(parentPasses, (std::vector<Camera*>{second}));
    EXPECT_EQ(childPasses, (std::vector<Camera*>{scene->getDefaultCamera()}));
    scene->onExit();
}

// getScene walks up to the root: it gives null for a tree not under a scene and for the scene
// itself.
TEST_F(SceneTest, GetSceneFindsTheSceneAtTheRootOnly) {
    Scene* scene = Scene::create();
    kite::Node* middle = kite::Node::create();
    kite::Node* leaf = kite::Node::create();
    middle->addChild(leaf);
    EXPECT_EQ(leaf->getScene(), nullptr);
    scene->addChild(middle);
    EXPECT_EQ(leaf->getScene(), scene);
    EXPECT_EQ(middle->getScene(), scene);
    EXPECT_EQ(scene->getScene(), nullptr);
}

// A layer is window-sized with its anchor ignored for position. A LayerColor takes its opacity
// from the colour's alpha (4) and uses GL_SRC_ALPHA as its source blend factor.
TEST_F(SceneTest, LayersCoverTheWindowAndDescribeThemselves) {
    kite::Layer* layer = kite::Layer::create();
    EXPECT_FLOAT_EQ(layer->getContentSize().width, 480);
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(layer->getAnchorPoint(), Vec2(0.5f, 0.5f));
    layer->setTag(7);
    EXPECT_EQ(layer->getDescription(), "<Layer | Tag = 7>");
    kite::LayerColor* colour = kite::LayerColor::create(kite::Color4B(1, 2, 3, 4));
    EXPECT_EQ(colour->getDescription(), "<LayerColor | Tag = -1>");
    EXPECT_FLOAT_EQ(colour->getContentSize().height, 320);
    EXPECT_EQ(colour->getOpacity(), 4);
    EXPECT_EQ(colour->getBlendFunc().src, static_cast<GLenum>(GL_SRC_ALPHA));
}

}  // namespace
