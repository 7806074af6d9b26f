#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "host/GLSurface.h"
#include "host/Geometry.h"

union SDL_Event;

namespace host {

// Colour buffer layouts a shell view can be asked for.
enum class ColorFormat { RGB565, RGBA8 };

// The GL depth formats the engine asks for by their GL names.
constexpr unsigned kDepthComponent16 = 0x81A5;
constexpr unsigned kDepth24Stencil8 = 0x88F0;

// Buffer sizes for a colour and depth format: RGBA8 is 8/8/8/8 and RGB565 5/6/5; the
// packed depth-stencil format is depth 24 with stencil 8, any other depth 16 alone.
SurfaceFormat surfaceFormatFor(ColorFormat color, unsigned depthFormat);

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// Receives touches in the surface's pixels, origin at the top left, as parallel arrays.
class TouchReceiver {
public:
    virtual ~TouchReceiver() = default;
    virtual void touches(TouchPhase phase, int count, const intptr_t ids[], const float xs[],
                         const float ys[]) = 0;
};

enum class Key { Back };

class KeyReceiver {
public:
    virtual ~KeyReceiver() = default;
    virtual void keyChanged(Key key, bool pressed) = 0;
};

// Receives typed text while the view is the first responder.
class TextReceiver {
public:
    virtual ~TextReceiver() = default;
    virtual void insertText(const char* utf8, size_t length) = 0;
    virtual void deleteBackward() = 0;
};

// Told when the view has been laid out anew (the engine draws a frame then).
class LayoutReceiver {
public:
    virtual ~LayoutReceiver() = default;
    virtual void viewDidLayout() = 0;
};

// The view over the window with its GL drawing surface: the surface keeps the screen's size
// in pixels (frame in points times the content scale), and the view turns the window's
// mouse, touch-screen, key and text events into calls of the receivers installed on it.
// Receivers are not owned; whoever installs one removes it (null) before it goes away.
class GLShellView {
public:
    // Null, with a log line, when the window or its GL context cannot be made.
    // A surface larger than the desktop is shown in a window scaled down to fit.
    static std::unique_ptr<GLShellView> create(const Rect& frame, ColorFormat color,
                                               unsigned depthFormat);
    // The same with the window no larger than (limitWidth, limitHeight); 0 for no limit.
    static std::unique_ptr<GLShellView> createWithin(const Rect& frame, ColorFormat color,
                                                     unsigned depthFormat, int limitWidth,
                                                     int limitHeight);
    ~GLShellView();

    GLShellView(const GLShellView&) = delete;
    GLShellView& operator=(const GLShellView&) = delete;

    const Rect& frame() const;
    float contentScaleFactor() const;
    int pixelWidth() const;
    int pixelHeight() const;

    bool makeCurrent();
    void swapBuffers();

    // Off: only the first of several simultaneous touches is delivered. On by default.
    void setMultipleTouchEnabled(bool enabled);
    bool isMultipleTouchEnabled() const;

    void setTouchReceiver(TouchReceiver* receiver);
    void setKeyReceiver(KeyReceiver* receiver);
    void setTextReceiver(TextReceiver* receiver);
    void setLayoutReceiver(LayoutReceiver* receiver);

    // The first responder takes text input; answers true.
    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const;

    // A new layout happens at the next pass of the event loop.
    void setNeedsLayout();
    void layoutIfNeeded();

    // Takes the view out of its window: it gets no further input.
    void removeFromSuperview();
    bool isInWindow() const;

    // Ends the touches in progress with a cancelled batch (the window went away).
    void cancelTouches();

    // One event from the window system: answers whether it was this view's input.
    bool handleEvent(const SDL_Event& event);

    // The view that owns the window system's window `windowId`, or null.
    static GLShellView* forWindowId(uint32_t windowId);
    uint32_t windowId() const;
    // The window's size in the window system's coordinates (mouse positions are in these).
    void windowSize(int& width, int& height) const;

private:
    struct Impl;
    explicit GLShellView(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

}  // namespace host
