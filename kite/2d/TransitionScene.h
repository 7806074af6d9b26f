#pragma once

#include <cstdint>

#include "kite/2d/Scene.h"

namespace kite {

// A scene that the director runs for a while in place of the next scene. It carries the scene
// that was running when it was made (the outgoing scene) and the incoming scene, draws both
// itself, and once its effect is over asks the director to run the incoming scene.
//
// While it runs the director's event dispatcher is disabled, so no touch reaches either scene.
// It enters the incoming scene when it starts and exits the outgoing one when it ends; the
// director leaves those calls to it.
class TransitionScene : public Scene {
public:
    ~TransitionScene() override;

    // False, with a log line, for a null incoming scene or one that is already running: the
    // transition would exit it and never enter it again. With nothing running, the transition
    // starts from an empty scene.
    bool initWithDuration(float t, Scene* scene);

    void onEnter() override;
    void onExit() override;
    // Cleans up the outgoing scene as well when the director was sending cleanup at the
    // hand-over.
    void cleanup() override;
    // Both scenes, in scene order, under the transition's own children.
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    // Settles both scenes (incoming shown, outgoing hidden, neither moved, scaled, rotated or
    // transformed) and hands over to the incoming scene at the next scheduler step.
    void finish();
    void hideOutShowIn();

    Scene* getInScene() const { return _inScene; }
    Scene* getOutScene() const { return _outScene; }

protected:
    TransitionScene() = default;

    // Which of the two scenes draws on top.
    virtual void sceneOrder();

    RefPtr<Scene> _inScene;
    RefPtr<Scene> _outScene;
    float _duration = 0;
    bool _isInSceneOnTop = false;
    bool _isSendCleanupToScene = false;

private:
    void setNewScene(float dt);
};

}  // namespace kite
