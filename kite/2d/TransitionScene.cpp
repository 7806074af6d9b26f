/*
 * Runs one scene hand-over. initWithDuration keeps the incoming scene and the running one (or a
 * new empty scene) as the outgoing scene. onEnter turns input off and starts both scenes' enter
 * and exit calls, and draw shows both scenes in the order sceneOrder chose. finish settles both
 * scenes and schedules setNewScene, which makes the director replace the transition with the
 * incoming scene; onExit then turns input back on and completes both scenes' calls.
 */
#include "kite/2d/TransitionScene.h"

#include "kite/base/Director.h"
#include "kite/base/EventDispatcher.h"
#include "kite/base/Log.h"
#include "kite/base/Scheduler.h"

namespace kite {
namespace {

// Undoes any move, scale, rotation or extra transform that a transition's effect left on the
// scene.
void settle(Scene* scene, bool visible) {
    scene->setVisible(visible);
    scene->setPosition(0, 0);
    scene->setScale(1);
    scene->setRotation(0);
    scene->setAdditionalTransform(nullptr);
}

}  // namespace

// The incoming scene goes first, as it always has: the members alone would free the outgoing
// scene first, and the order in which the two scenes are freed shows.
TransitionScene::~TransitionScene() {
    _inScene.reset();
    _outScene.reset();
}

bool TransitionScene::initWithDuration(float t, Scene* scene) {
    if (!scene) {
        log("TransitionScene: refused a null incoming scene");
        return false;
    }
    // Both refusals come before Scene::init, so a refused transition is never initialised as a
    // scene.
    Scene* running = _director->getRunningScene();
    if (scene == running) {
        log("TransitionScene: refused the running scene as the incoming scene");
        return false;
    }
    if (!Scene::init()) {
        return false;
    }
    Scene* outScene = running ? running : Scene::create();
    if (!outScene) {
        return false;
    }
    _duration = t;
    _inScene.reset(scene);
    _outScene.reset(outScene);
    // Called last, so an override sees the duration and both scenes already set.
    sceneOrder();
    return true;
}

void TransitionScene::sceneOrder() {
    _isInSceneOnTop = true;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    _director->getEventDispatcher()->setEnabled(false);
    // The outgoing scene only learns here that its exit has started; its onExit waits for this
    // transition's own onExit.
    _outScene->onExitTransitionDidStart();
    _inScene->onEnter();
}

void TransitionScene::onExit() {
    Scene::onExit();
    _director->getEventDispatcher()->setEnabled(true);
    _outScene->onExit();
    _inScene->onEnterTransitionDidFinish();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    // The flag is false until setNewScene copies it from the director, so a transition cleaned up
    // before the hand-over leaves the outgoing scene alone.
    if (_isSendCleanupToScene) {
        _outScene->cleanup();
    }
}

void TransitionScene::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    Scene::draw(renderer, transform, flags);
    Scene* below = _isInSceneOnTop ? _outScene : _inScene;
    Scene* above = _isInSceneOnTop ? _inScene : _outScene;
    // The scene visited second is drawn later and covers the first.
    below->visit(renderer, transform, flags);
    above->visit(renderer, transform, flags);
}

void TransitionScene::finish() {
    settle(_inScene, true);
    settle(_outScene, false);
    // An interval of 0 runs the hand-over at the next scheduler step instead of inside the action
    // or callback that called finish.
    schedule(scheduleSelector(&TransitionScene::setNewScene), 0);
}

void TransitionScene::hideOutShowIn() {
    _inScene->setVisible(true);
    _outScene->setVisible(false);
}

void TransitionScene::setNewScene(float) {
    // Unscheduled first, so the hand-over runs only once.
    unschedule(scheduleSelector(&TransitionScene::setNewScene));
    // Read before replaceScene, so the value is the director's setting at the moment of the
    // hand-over.
    _isSendCleanupToScene = _director->isSendCleanupToScene();
    _director->replaceScene(_inScene);
    // Shown again, so that the outgoing scene is whole if it runs again.
    _outScene->setVisible(true);
}

}  // namespace kite
