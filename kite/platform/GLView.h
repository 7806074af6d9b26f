#pragma once

#include <cstdint>
#include <string>

#include "kite/base/EventTouch.h"
#include "kite/base/Ref.h"
#include "kite/math/Rect.h"
#include "kite/math/Size.h"
#include "kite/math/Vec2.h"

namespace kite {

class Touch;

// The buffer sizes, in bits, that the application asks of the GL context.
struct GLContextAttrs {
    int32_t redBits;
    int32_t greenBits;
    int32_t blueBits;
    int32_t alphaBits;
    int32_t depthBits;
    int32_t stencilBits;
};

// How the design area is mapped onto the frame.
enum class ResolutionPolicy : int32_t {
    // Both axes stretched separately.
    EXACT_FIT = 0,
    // Uniform scale, the larger of the two: the design area overflows the frame.
    NO_BORDER = 1,
    // Uniform scale, the smaller of the two: the design area is letter-boxed.
    SHOW_ALL = 2,
    // The height fits; the design width is rewritten to fill the frame.
    FIXED_HEIGHT = 3,
    // The width fits; the design height is rewritten to fill the frame.
    FIXED_WIDTH = 4,
    // No policy set.
    UNKNOWN = 5,
};

// The engine's view of the drawing surface: the frame size in pixels, the design size in
// points and the policy that maps one onto the other, with the scales, the viewport and the
// visible part of the design area derived from them. It turns the window shell's raw touches
// into touch events for the director's event dispatcher, through one process-wide table of
// at most 15 active touches.
class GLView : public Ref {
public:
    // At most this many touches are active at once; a further one is ignored.
    static constexpr int kMaxTouches = static_cast<int>(EventTouch::kMaxTouches);

    ~GLView() override;

    virtual void end() = 0;
    virtual bool isOpenGLReady() = 0;
    virtual void swapBuffers() = 0;
    virtual void setIMEKeyboardState(bool open) = 0;
    virtual bool windowShouldClose() { return false; }
    virtual void pollInputEvents();
    virtual void pollEvents() {}

    virtual const Size& getFrameSize() const;
    // The frame size and the design size both become (width, height).
    virtual void setFrameSize(float width, float height);
    virtual void setFrameZoomFactor(float) {}
    virtual float getFrameZoomFactor() const { return 1.0f; }
    virtual void setCursorVisible(bool) {}
    virtual int getRetinaFactor() const { return 1; }
    virtual bool setContentScaleFactor(float) { return false; }
    virtual float getContentScaleFactor() const { return 1.0f; }
    virtual bool isRetinaDisplay() const { return false; }
    // The window shell's view, opaque; null when there is none.
    virtual void* getEAGLView() const { return nullptr; }

    virtual Size getVisibleSize() const;
    virtual Vec2 getVisibleOrigin() const;
    virtual Rect getVisibleRect() const;

    // Nothing when width or height is 0; otherwise stores them with the policy, applies the
    // policy and tells the director its new window size.
    virtual void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    virtual const Size& getDesignResolutionSize() const;

    // A rectangle in design points, placed through the scales and the viewport origin.
    virtual void setViewPortInPoints(float x, float y, float w, float h);
    virtual void setScissorInPoints(float x, float y, float w, float h);
    virtual bool isScissorEnabled();
    // The GL scissor box, back in design points.
    virtual Rect getScissorRect() const;

    virtual void setViewName(const std::string& viewName);
    const std::string& getViewName() const { return _viewName; }

    // Raw touches from the window shell: parallel arrays of the platform's identifiers and
    // positions in pixels, origin at the top left. Unknown identifiers are ignored, a begin
    // for an active one too, and a touch beyond the 15th until a slot frees up.
    virtual void handleTouchesBegin(int num, const intptr_t ids[], const float xs[],
                                    const float ys[]);
    virtual void handleTouchesMove(int num, const intptr_t ids[], const float xs[],
                                   const float ys[]);
    virtual void handleTouchesEnd(int num, const intptr_t ids[], const float xs[],
                                  const float ys[]);
    virtual void handleTouchesCancel(int num, const intptr_t ids[], const float xs[],
                                     const float ys[]);

    const Rect& getViewPortRect() const { return _viewPortRect; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    ResolutionPolicy getResolutionPolicy() const { return _resolutionPolicy; }

    static void setGLContextAttrs(const GLContextAttrs& glContextAttrs);
    static GLContextAttrs getGLContextAttrs();

    // The attributes asked of the GL context; 5, 6, 5, 0, 16, 0 until set.
    static GLContextAttrs _glContextAttrs;

protected:
    GLView() = default;

    void updateDesignResolutionSize();

    Size _screenSize;
    Size _designResolutionSize;
    Rect _viewPortRect;
    std::string _viewName;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    ResolutionPolicy _resolutionPolicy = ResolutionPolicy::UNKNOWN;

private:
    void setTouchInfo(Touch* touch, int slot, float x, float y) const;
    void handleTouchesOfEndOrCancel(EventTouch::EventCode eventCode, int num, const intptr_t ids[],
                                    const float xs[], const float ys[]);
};

}  // namespace kite
