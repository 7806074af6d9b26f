#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/Clock.h"
#include "kite/base/Ref.h"
#include "kite/base/RefPtr.h"
#include "kite/base/Vector.h"
#include "kite/math/Mat4.h"
#include "kite/math/MatrixStack.h"
#include "kite/math/Size.h"
#include "kite/math/Vec2.h"

namespace kite {

class ActionManager;
class Console;
class EventCustom;
class EventDispatcher;
class GLView;
class LabelAtlas;
class Node;
class Renderer;
class Scene;
class Scheduler;
class TextureCache;

// The director's matrix stacks.
enum class MATRIX_STACK_TYPE : int32_t {
    MATRIX_STACK_MODELVIEW = 0,
    MATRIX_STACK_PROJECTION = 1,
    MATRIX_STACK_TEXTURE = 2,
};

// The singleton that runs the engine. It owns the scheduler, the action manager, whose update
// it schedules first of all so that actions advance before anything else in a frame, the
// event dispatcher, the texture cache, the renderer and the debug console; nodes reach them
// through it. It holds
// the GL view, the scene stack with the running scene, the projection and the matrix stacks,
// and draws one frame each time the display link calls `mainLoop`.
//
// Scenes switch only between frames: the scene-stack calls name the next scene, and the next
// frame exits the running one and enters it.
//
// The GL view is retained by `setOpenGLView` and released exactly once, by the view's own
// `end` (which the purge calls); the purge then only forgets the pointer.
class Director : public Ref {
public:
    enum class Projection : int32_t {
        _2D = 0,
        _3D = 1,
        CUSTOM = 2,
        DEFAULT = _3D,
    };

    // Custom events dispatched with the director as their user data.
    static const char* EVENT_PROJECTION_CHANGED;
    static const char* EVENT_AFTER_DRAW;
    static const char* EVENT_AFTER_VISIT;
    // Not sent while the director is paused.
    static const char* EVENT_AFTER_UPDATE;

    // Creates and initialises the director on first use.
    static Director* getInstance();

    ~Director() override;

    virtual bool init();
    // Seconds between frames; re-arms the display link while the animation runs.
    virtual void setAnimationInterval(double interval) = 0;
    // The display link keeps calling mainLoop, which does nothing until startAnimation.
    virtual void stopAnimation() = 0;
    // The next frame has a delta time of 0.
    virtual void startAnimation() = 0;
    // One display refresh; the display-link driver calls it with the GL context current.
    // After `end`, the call tears the director down and returns without touching it.
    virtual void mainLoop() = 0;

    // --- The GL view.
    // Retains the view (see the class comment for its one release), takes its design size as
    // the window size, sets the GL defaults and the projection, and enables the event
    // dispatcher. Needs the view's GL context current. A null view is refused with a log line.
    void setOpenGLView(GLView* openGLView);
    GLView* getOpenGLView() const { return _openGLView; }
    // Blending for premultiplied alpha, no depth test for 2D, and the current projection.
    void setGLDefaultValues();

    // --- The scene stack. A null scene is refused with a log line.
    // The first scene: also starts the animation. Refused with a log line while a scene runs
    // or is about to.
    void runWithScene(Scene* scene);
    // The running scene stays below, neither exited for good nor cleaned up.
    void pushScene(Scene* scene);
    // Replaces the top of the stack. A scene that was pending (pushed this frame) is exited,
    // cleaned up and dropped. The scene that was running is cleaned up at the switch, even
    // when a push left it on the stack below: a push followed by a replace in one frame
    // leaves that lower scene without its actions and timers, as the stack has always done.
    void replaceScene(Scene* scene);
    // Nothing on an empty stack; popping the last scene ends the director.
    void popScene();
    // The director tears itself down at the next mainLoop.
    void end();

    // Lowers the frame rate to 4 a second and stops the scheduler; frames still draw.
    void pause();
    // The interval from before the first pause; the next frame has a delta time of 0.
    void resume();
    bool isPaused() const { return _paused; }

    // --- Matrix stacks; each holds at least one matrix, identity at first. Other stack types
    // are ignored, except by getMatrix, which answers the model-view top for them.
    void pushMatrix(MATRIX_STACK_TYPE type);
    // Keeps the last matrix of a stack: callers balance their pushes and pops.
    void popMatrix(MATRIX_STACK_TYPE type);
    void loadIdentityMatrix(MATRIX_STACK_TYPE type);
    void loadMatrix(MATRIX_STACK_TYPE type, const Mat4& mat);
    // top = top × mat.
    void multiplyMatrix(MATRIX_STACK_TYPE type, const Mat4& mat);
    const Mat4& getMatrix(MATRIX_STACK_TYPE type) const;
    // Each stack back to one identity matrix.
    void resetMatrixStack();

    // --- Projection: the viewport over the window and the stacks set for it. Custom leaves
    // the stacks alone. Dispatches EVENT_PROJECTION_CHANGED.
    void setProjection(Projection projection);
    Projection getProjection() const { return _projection; }
    // The distance of the 3D eye from the z = 0 plane: window height / 1.1566.
    float getZEye() const;

    // A point in view coordinates (design points, origin top left) in GL coordinates (origin
    // bottom left) through the current projection and model-view. Unchanged without a view
    // or with an empty design size.
    Vec2 convertToGL(const Vec2& point) const;

    // --- Queries.
    Scheduler* getScheduler() const { return _scheduler; }
    ActionManager* getActionManager() const { return _actionManager; }
    // Disabled until the GL view is set.
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
    Renderer* getRenderer() const { return _renderer.get(); }
    TextureCache* getTextureCache() const { return _textureCache; }
    Console* getConsole() const { return _console; }
    // The root the event dispatcher orders node-bound listeners by; null until a scene runs.
    Scene* getRunningScene() const { return _runningScene; }
    // Makes the scene the running one directly, outside the stack, for code that drives a
    // tree by hand: retains it and releases the one before; entering and exiting stay the
    // caller's.
    void setRunningScene(Scene* scene);
    // The window size in points (the GL view's design size); zero until a view is set.
    const Size& getWinSize() const { return _winSizeInPoints; }
    Size getWinSizeInPixels() const;
    // The GL view's, or zero without a view.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    float getContentScaleFactor() const { return _contentScaleFactor; }
    // Seconds the last frame took; 0 for the first frame after a start or a resume.
    float getDeltaTime() const { return _deltaTime; }
    // Seconds between frames.
    double getAnimationInterval() const { return _animationInterval; }
    // Frames drawn so far.
    uint32_t getTotalFrames() const { return _totalFrames; }
    // The frame rate, draw calls and vertices in the lower left corner, drawn after the scene.
    void setDisplayStats(bool displayStats) { _displayStats = displayStats; }
    bool isDisplayStats() const { return _displayStats; }
    // The statistics labels: frame rate with seconds per frame, draw calls, vertices. Null
    // until the first frame that shows them.
    LabelAtlas* getFPSLabel() const { return _fpsLabel; }
    LabelAtlas* getDrawnBatchesLabel() const { return _drawnBatchesLabel; }
    LabelAtlas* getDrawnVerticesLabel() const { return _drawnVerticesLabel; }
    bool isSendCleanupToScene() const { return _sendCleanupToScene; }

    // --- Tear-down.
    // Drops everything the director runs: the running scene (exited and cleaned up), every
    // scheduled callback and timer, every listener but the engine's internal ones, the scene
    // stack, the animation and the engine's caches.
    void reset();
    // Resets the director, ends the GL view and frees the director; the next getInstance
    // builds a new one.
    void purgeDirector();

    // One frame: time, scheduler, scene switch, visit and render, swap. The view also draws
    // one when it is laid out anew; only mainLoop clears the autorelease pool after it.
    void drawScene();

protected:
    Director() = default;

    // Sets the delta time from the host clock.
    void calculateDeltaTime();
    // Exits the running scene and enters the next one.
    void setNextScene();

    // --- Statistics display.
    // Refreshes the statistics labels and queues them for the frame's render.
    void showStats();
    // Folds the time since the frame started into the seconds per frame.
    void calculateMPF();
    // Makes the labels over the built-in glyph image, keeping the texts of the ones before.
    void createStatsLabel();

    double _animationInterval = 1.0 / 60;
    double _oldAnimationInterval = 1.0 / 60;
    // The start of the last frame.
    host::TimeValue _lastUpdate;
    bool _nextDeltaTimeZero = false;
    bool _purgeDirectorInNextLoop = false;

private:
    // The resolution policy rewrites the window size when the design size changes.
    friend class GLView;
    // A visit pushes each node's model-view by reference (see MatrixStack).
    friend class Node;

    void setDefaultValues();
    void pushModelViewReference(const Mat4& modelView) {
        _modelViewMatrixStack.pushReference(modelView);
    }
    MatrixStack* matrixStack(MATRIX_STACK_TYPE type);
    void refuseLastPop(MATRIX_STACK_TYPE type);
    void dropPendingScene();
    Scene* topScene() const;
    void purgeCaches();
    void destroyTextureCache();
    void releaseStatsLabels();

    MatrixStack _modelViewMatrixStack;
    MatrixStack _projectionMatrixStack;
    MatrixStack _textureMatrixStack;
    RefPtr<Scheduler> _scheduler;
    RefPtr<ActionManager> _actionManager;
    RefPtr<EventDispatcher> _eventDispatcher;
    std::unique_ptr<EventCustom> _eventProjectionChanged;
    std::unique_ptr<EventCustom> _eventAfterDraw;
    std::unique_ptr<EventCustom> _eventAfterVisit;
    std::unique_ptr<EventCustom> _eventAfterUpdate;
    float _deltaTime = 0;
    GLView* _openGLView = nullptr;
    RefPtr<TextureCache> _textureCache;
    bool _displayStats = false;
    // Seconds since the frame-rate label was last rewritten.
    float _accumDt = 0;
    float _frameRate = 0;
    LabelAtlas* _fpsLabel = nullptr;
    LabelAtlas* _drawnBatchesLabel = nullptr;
    LabelAtlas* _drawnVerticesLabel = nullptr;
    // What the statistics filter and last showed, kept with the director so that a new one
    // starts afresh with its new labels.
    float _filteredDeltaTime = 0.016f;
    unsigned long _shownBatches = 0;
    unsigned long _shownVertices = 0;
    float _filteredSecondsPerFrame = 0;
    bool _paused = false;
    uint32_t _totalFrames = 0;
    float _secondsPerFrame = 1;
    RefPtr<Scene> _runningScene;
    // Held by the scene stack only.
    Scene* _nextScene = nullptr;
    bool _sendCleanupToScene = false;
    Vector<Scene*> _scenesStack;
    Projection _projection = Projection::DEFAULT;
    Size _winSizeInPoints;
    float _contentScaleFactor = 1;
    std::unique_ptr<Renderer> _renderer;
    RefPtr<Console> _console;
    // The statistics labels are rebuilt at their next draw.
    bool _statsLabelsOutdated = true;
};

// Inline: a visit pushes and pops the model-view stack for every node, so these cost little
// once the stack type is known at the call.
inline MatrixStack* Director::matrixStack(MATRIX_STACK_TYPE type) {
    switch (type) {
        case MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW:
            return &_modelViewMatrixStack;
        case MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION:
            return &_projectionMatrixStack;
        case MATRIX_STACK_TYPE::MATRIX_STACK_TEXTURE:
            return &_textureMatrixStack;
    }
    return nullptr;
}

inline void Director::pushMatrix(MATRIX_STACK_TYPE type) {
    if (MatrixStack* stack = matrixStack(type)) {
        stack->push();
    }
}

inline void Director::popMatrix(MATRIX_STACK_TYPE type) {
    MatrixStack* stack = matrixStack(type);
    if (stack && !stack->pop()) {
        refuseLastPop(type);
    }
}

inline void Director::loadMatrix(MATRIX_STACK_TYPE type, const Mat4& mat) {
    if (MatrixStack* stack = matrixStack(type)) {
        stack->load(mat);
    }
}

}  // namespace kite
