#pragma once

#include <cstdint>
#include <vector>

#include "kite/base/Ref.h"
#include "kite/math/Mat4.h"
#include "kite/math/Size.h"
#include "kite/math/Vec2.h"

namespace kite {

class ActionManager;
class EventDispatcher;
class GLView;
class Node;
class Scheduler;

// The director's matrix stacks.
enum class MATRIX_STACK_TYPE : int32_t {
    MATRIX_STACK_MODELVIEW = 0,
    MATRIX_STACK_PROJECTION = 1,
    MATRIX_STACK_TEXTURE = 2,
};

// The singleton that runs the engine. It owns the scheduler, the action manager, whose update
// it schedules first of all so that actions advance before anything else in a frame, and the
// event dispatcher. Nodes reach all three through it.
class Director : public Ref {
public:
    // Creates and initialises the director on first use.
    static Director* getInstance();

    ~Director() override;

    virtual bool init();

    Scheduler* getScheduler() const { return _scheduler; }
    ActionManager* getActionManager() const { return _actionManager; }
    // Disabled until the GL view is set.
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }

    // The root the event dispatcher orders node-bound listeners by; null until a scene runs.
    Node* getRunningScene() const { return _runningScene; }
    // Retains the scene and releases the one before; entering and exiting stay the caller's.
    void setRunningScene(Node* scene);

    // Matrix stacks; each holds at least one matrix, identity at first. Other stack types are
    // ignored, except by getMatrix, which answers the model-view top for them.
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

    // Frames drawn so far.
    uint32_t getTotalFrames() const { return _totalFrames; }
    // Seconds between frames.
    double getAnimationInterval() const { return _animationInterval; }

    // Drops everything the director runs: the running scene (exited and cleaned up), every
    // scheduled callback and timer, and every listener but the engine's internal ones.
    void reset();
    // Resets the director, ends the GL view and frees the director; the next getInstance
    // builds a new one.
    void purgeDirector();

    // --- The GL view.
    // Retains the view and takes its design size as the window size; enables the event
    // dispatcher. Needs the view's GL context current. The view is released exactly once, by
    // its own `end`, which the purge calls: the purge only clears the pointer. A null view is
    // refused with a log line.
    void setOpenGLView(GLView* openGLView);
    GLView* getOpenGLView() const { return _openGLView; }
    // The GL view's design size, in points; zero until a view is set.
    const Size& getWinSize() const { return _winSizeInPoints; }
    // The GL view's, or zero without a view.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // Sets the viewport over the whole window; called again when the design size changes.
    void setGLDefaultValues();

    // One display refresh; the display-link driver calls it with the GL context current.
    // Clears the current autorelease pool.
    virtual void mainLoop();

protected:
    Director() = default;

private:
    std::vector<Mat4>* matrixStack(MATRIX_STACK_TYPE type);

    std::vector<Mat4> _modelViewMatrixStack;
    std::vector<Mat4> _projectionMatrixStack;
    std::vector<Mat4> _textureMatrixStack;
    // The resolution policy rewrites the window size when the design size changes.
    friend class GLView;

    GLView* _openGLView = nullptr;
    Size _winSizeInPoints;
    // The statistics labels are rebuilt at their next draw.
    bool _statsLabelsOutdated = true;

    Scheduler* _scheduler = nullptr;
    ActionManager* _actionManager = nullptr;
    EventDispatcher* _eventDispatcher = nullptr;
    Node* _runningScene = nullptr;
    double _animationInterval = 1.0 / 60;
    uint32_t _totalFrames = 0;
};

}  // namespace kite
