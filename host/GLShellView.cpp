/*
 * Shows a GL drawing surface in an SDL window and turns SDL input into calls on receivers. create
 * sizes the window within the usable display, makes the surface, adds a ScaledPresenter when the
 * window is smaller than the drawing size, and wraps every swap in a FrameThrottle. handleEvent
 * routes mouse, finger, key and text events through Impl, where TouchTracker decides which touches
 * reach the touch receiver. The view attaches itself to its window under kViewKey so forWindowId
 * can find it from an event's window id; receivers are held as plain pointers.
 */
#include "host/GLShellView.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "host/FrameThrottle.h"
#include "host/LogSink.h"
#include "host/ScaledPresenter.h"
#include "host/Screen.h"

namespace host {

namespace {

// Name under which the view pointer is stored on its SDL window, set by createWithin and cleared
// by the destructor.
const char* const kViewKey = "host.GLShellView";

// The left mouse button counts as one finger with an identifier no touch screen uses.
constexpr intptr_t kMouseTouchId = -1;

// Which touches are in progress and where they were last, so that a second finger can be
// held back while multiple touch is off, a duplicate begin is not delivered twice, and the
// touches left can be cancelled where they stand.
class TouchTracker {
public:
    // Position in surface pixels, as delivered.
    struct Touch {
        intptr_t id;
        float x;
        float y;
    };

    // Refuses an id already in progress and, with multiple touch off, any touch while another is
    // active; a refused finger's later moves and ends are then unknown and dropped too.
    bool begin(const Touch& touch, bool multipleTouch) {
        if (find(touch.id) || (!multipleTouch && !_active.empty())) {
            return false;
        }
        _active.push_back(touch);
        return true;
    }
    // False when the touch is not in progress.
    bool move(const Touch& touch) {
        Touch* t = find(touch.id);
        if (t) {
            *t = touch;
        }
        return t != nullptr;
    }
    // An unknown id answers false, so the end of a held-back touch is not delivered.
    bool end(intptr_t id) {
        auto it = std::find_if(_active.begin(), _active.end(),
                               [id](const Touch& t) { return t.id == id; });
        if (it == _active.end()) {
            return false;
        }
        _active.erase(it);
        return true;
    }
    // Empties the tracker while handing back its touches, so each is cancelled exactly once.
    std::vector<Touch> takeAll() { return std::exchange(_active, {}); }

private:
    Touch* find(intptr_t id) {
        for (Touch& t : _active) {
            if (t.id == id) {
                return &t;
            }
        }
        return nullptr;
    }

    std::vector<Touch> _active;
};

// SDL's driver that draws into memory and shows nothing.
bool isOffscreen() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "offscreen") == 0;
}

}  // namespace

// RGBA8 gives 8 bits per channel; any other colour format gives 5-6-5 with no alpha. Only
// kDepth24Stencil8 gives 24 depth and 8 stencil bits; any other value gives 16 depth bits and no
// stencil.
SurfaceFormat surfaceFormatFor(ColorFormat color, unsigned depthFormat) {
    SurfaceFormat f;
    if (color == ColorFormat::RGBA8) {
        f.redBits = f.greenBits = f.blueBits = f.alphaBits = 8;
    } else {
        f.redBits = 5;
        f.greenBits = 6;
        f.blueBits = 5;
        f.alphaBits = 0;
    }
    if (depthFormat == kDepth24Stencil8) {
        f.depthBits = 24;
        f.stencilBits = 8;
    } else {
        f.depthBits = 16;
        f.stencilBits = 0;
    }
    return f;
}

struct GLShellView::Impl {
    std::unique_ptr<GLSurface> surface;
    // Only while the window is smaller than the surface; destroyed before the surface.
    std::unique_ptr<ScaledPresenter> presenter;
    // Destroyed before the surface, whose display its fences belong to.
    std::unique_ptr<FrameThrottle> throttle;
    // Taken from the surface and not destroyed here.
    SDL_Window* window = nullptr;
    // In points; multiplied by scale to give the drawing size.
    Rect frame;
    float scale = 1;
    bool multipleTouch = true;
    bool firstResponder = false;
    bool needsLayout = false;
    // Cleared by removeFromSuperview, after which handleEvent refuses every event.
    bool inWindow = true;
    TouchReceiver* touchReceiver = nullptr;
    KeyReceiver* keyReceiver = nullptr;
    TextReceiver* textReceiver = nullptr;
    LayoutReceiver* layoutReceiver = nullptr;
    TouchTracker touches;

    // The drawing size: the presenter's when the window is scaled, otherwise the surface's.
    int pixelWidth() const { return presenter ? presenter->pixelWidth() : surface->pixelWidth(); }
    int pixelHeight() const {
        return presenter ? presenter->pixelHeight() : surface->pixelHeight();
    }

    // Delivers one touch per call, passing addresses of the local copies with a count of 1.
    void deliver(TouchPhase phase, intptr_t id, float x, float y) {
        if (touchReceiver) {
            touchReceiver->touches(phase, 1, &id, &x, &y);
        }
    }

    // Cancelled is tracked like Ended; a phase the tracker refuses is dropped, not delivered.
    void touch(TouchPhase phase, intptr_t id, float x, float y) {
        bool known = false;
        switch (phase) {
            case TouchPhase::Began:
                known = touches.begin({id, x, y}, multipleTouch);
                break;
            case TouchPhase::Moved:
                known = touches.move({id, x, y});
                break;
            case TouchPhase::Ended:
            case TouchPhase::Cancelled:
                known = touches.end(id);
                break;
        }
        if (known) {
            deliver(phase, id, x, y);
        }
    }

    // Mouse positions are in window coordinates, which differ from the surface's pixels
    // when the window is shown scaled or on a high-density display.
    void mouse(TouchPhase phase, int wx, int wy) {
        int ww = 0;
        int wh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        // A window of zero size would divide by zero below. Example: a window 400 wide over 800
        // pixels maps a click at x = 100 to 200.
        if (ww <= 0 || wh <= 0) {
            return;
        }
        touch(phase, kMouseTouchId, float(wx) * float(pixelWidth()) / float(ww),
              float(wy) * float(pixelHeight()) / float(wh));
    }

    void finger(TouchPhase phase, const SDL_TouchFingerEvent& e) {
        // SDL also reports mouse input as fingers under this id; the mouse path already delivers
        // it.
        if (e.touchId == SDL_MOUSE_TOUCHID) {
            return;
        }
        // SDL gives finger positions from 0 to 1, so 0.5 over 800 pixels gives 400.
        touch(phase, intptr_t(e.fingerId), e.x * float(pixelWidth()), e.y * float(pixelHeight()));
    }

    // Escape and the Android back key report both press and release as Key::Back, whether or not
    // the view is first responder, with auto-repeats dropped. Other keys act only on press, as
    // first responder with a text receiver: backspace deletes, Return and keypad Enter insert a
    // newline, and printable text arrives separately as SDL_TEXTINPUT.
    void key(const SDL_KeyboardEvent& e) {
        bool pressed = e.type == SDL_KEYDOWN;
        SDL_Keycode sym = e.keysym.sym;
        if (sym == SDLK_ESCAPE || sym == SDLK_AC_BACK) {
            if (keyReceiver && e.repeat == 0) {
                keyReceiver->keyChanged(Key::Back, pressed);
            }
            return;
        }
        if (!pressed || !firstResponder || !textReceiver) {
            return;
        }
        if (sym == SDLK_BACKSPACE) {
            textReceiver->deleteBackward();
        } else if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) {
            textReceiver->insertText("\n", 1);
        }
    }

    void text(const SDL_TextInputEvent& e) {
        // strnlen is bounded by the event's fixed array.
        size_t length = strnlen(e.text, sizeof(e.text));
        if (firstResponder && textReceiver && length > 0) {
            textReceiver->insertText(e.text, length);
        }
    }
};

std::unique_ptr<GLShellView> GLShellView::create(const Rect& frame, ColorFormat color,
                                                 unsigned depthFormat) {
    // Held across the surface's creation, so that video is not brought up twice.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        host::log("host: SDL video init failed: %s", SDL_GetError());
        return nullptr;
    }
    // Left at 0 when offscreen or when the usable bounds cannot be read.
    int limitWidth = 0;
    int limitHeight = 0;
    SDL_Rect usable{};
    // The offscreen driver shows nothing, so nothing there is too large to show.
    if (!isOffscreen() && SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        limitWidth = usable.w;
        limitHeight = usable.h;
    }
    auto view = createWithin(frame, color, depthFormat, limitWidth, limitHeight);
    // Balances the SDL_InitSubSystem above whether or not the view was made.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return view;
}

std::unique_ptr<GLShellView> GLShellView::createWithin(const Rect& frame, ColorFormat color,
                                                       unsigned depthFormat, int limitWidth,
                                                       int limitHeight) {
    float scale = Screen::main().scale;
    // Example: a 320 by 480 frame at scale 2 draws at 640 by 960.
    int width = int(std::lround(frame.width * scale));
    int height = int(std::lround(frame.height * scale));
    int windowWidth = 0;
    int windowHeight = 0;
    windowSizeFor(width, height, limitWidth, limitHeight, windowWidth, windowHeight);
    SurfaceFormat format = surfaceFormatFor(color, depthFormat);
    auto impl = std::make_unique<Impl>();
    impl->surface = GLSurface::create("kite", windowWidth, windowHeight, format);
    if (!impl->surface) {
        return nullptr;
    }
    impl->window = static_cast<SDL_Window*>(impl->surface->nativeWindow());
    impl->frame = frame;
    impl->scale = scale;
    // A window smaller than the drawing size gets a presenter, which is made with the surface
    // current; if it fails the whole view fails and the surface is destroyed with impl.
    if (windowWidth != width || windowHeight != height) {
        impl->surface->makeCurrent();
        impl->presenter = ScaledPresenter::create(*impl->surface, width, height, format);
        if (!impl->presenter) {
            return nullptr;
        }
    }
    // Where the driver can, each swap waits for the display's refresh.
    SDL_GL_SetSwapInterval(1);
    impl->surface->makeCurrent();
    // Made after makeCurrent because the throttle takes the current EGL display; offscreen, it
    // finishes frames when it has no fences.
    impl->throttle = std::make_unique<FrameThrottle>(isOffscreen());
    // SDL starts taking text as soon as video is up; the view takes it only as first
    // responder.
    SDL_StopTextInput();
    auto view = std::unique_ptr<GLShellView>(new GLShellView(std::move(impl)));
    // Attached only once the view exists, so forWindowId never finds a half-made view.
    SDL_SetWindowData(view->_impl->window, kViewKey, view.get());
    return view;
}

GLShellView::GLShellView(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}

GLShellView::~GLShellView() {
    // Detached first, so forWindowId does not answer a view being destroyed; text input is stopped
    // only if this view had started it.
    SDL_SetWindowData(_impl->window, kViewKey, nullptr);
    if (_impl->firstResponder) {
        SDL_StopTextInput();
    }
}

const Rect& GLShellView::frame() const {
    return _impl->frame;
}

float GLShellView::contentScaleFactor() const {
    return _impl->scale;
}

int GLShellView::pixelWidth() const {
    return _impl->pixelWidth();
}

int GLShellView::pixelHeight() const {
    return _impl->pixelHeight();
}

bool GLShellView::makeCurrent() {
    return _impl->surface->makeCurrent();
}

// beforeSubmit may wait for an older frame; afterSubmit fences the frame just presented.
void GLShellView::swapBuffers() {
    _impl->throttle->beforeSubmit();
    if (_impl->presenter) {
        _impl->presenter->present();
    } else {
        _impl->surface->swapBuffers();
    }
    _impl->throttle->afterSubmit();
}

void GLShellView::setMultipleTouchEnabled(bool enabled) {
    _impl->multipleTouch = enabled;
}

bool GLShellView::isMultipleTouchEnabled() const {
    return _impl->multipleTouch;
}

void GLShellView::setTouchReceiver(TouchReceiver* receiver) {
    _impl->touchReceiver = receiver;
}

void GLShellView::setKeyReceiver(KeyReceiver* receiver) {
    _impl->keyReceiver = receiver;
}

void GLShellView::setTextReceiver(TextReceiver* receiver) {
    _impl->textReceiver = receiver;
}

void GLShellView::setLayoutReceiver(LayoutReceiver* receiver) {
    _impl->layoutReceiver = receiver;
}

bool GLShellView::becomeFirstResponder() {
    _impl->firstResponder = true;
    SDL_StartTextInput();
    return true;
}

bool GLShellView::resignFirstResponder() {
    _impl->firstResponder = false;
    SDL_StopTextInput();
    return true;
}

bool GLShellView::isFirstResponder() const {
    return _impl->firstResponder;
}

void GLShellView::setNeedsLayout() {
    _impl->needsLayout = true;
}

void GLShellView::layoutIfNeeded() {
    if (!_impl->needsLayout) {
        return;
    }
    // The flag is cleared before the receiver runs, so a setNeedsLayout from inside viewDidLayout
    // asks for another pass instead of being lost.
    _impl->needsLayout = false;
    if (_impl->layoutReceiver) {
        _impl->layoutReceiver->viewDidLayout();
    }
}

void GLShellView::removeFromSuperview() {
    _impl->inWindow = false;
}

bool GLShellView::isInWindow() const {
    return _impl->inWindow;
}

// Each touch in progress is delivered as Cancelled at its last position.
void GLShellView::cancelTouches() {
    for (const TouchTracker::Touch& t : _impl->touches.takeAll()) {
        _impl->deliver(TouchPhase::Cancelled, t.id, t.x, t.y);
    }
}

// Answers whether the view consumed the event.
bool GLShellView::handleEvent(const SDL_Event& e) {
    if (!_impl->inWindow) {
        return false;
    }
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touch screens also report themselves as a mouse; their fingers come separately.
            if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) {
                return false;
            }
            _impl->mouse(e.type == SDL_MOUSEBUTTONDOWN ? TouchPhase::Began : TouchPhase::Ended,
                         e.button.x, e.button.y);
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) {
                return false;
            }
            _impl->mouse(TouchPhase::Moved, e.motion.x, e.motion.y);
            return true;
        case SDL_FINGERDOWN:
            _impl->finger(TouchPhase::Began, e.tfinger);
            return true;
        case SDL_FINGERMOTION:
            _impl->finger(TouchPhase::Moved, e.tfinger);
            return true;
        case SDL_FINGERUP:
            _impl->finger(TouchPhase::Ended, e.tfinger);
            return true;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            _impl->key(e.key);
            return true;
        case SDL_TEXTINPUT:
            _impl->text(e.text);
            return true;
        default:
            return false;
    }
}

// Null when no window has that id or no view is attached to it.
GLShellView* GLShellView::forWindowId(uint32_t windowId) {
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    return window ? static_cast<GLShellView*>(SDL_GetWindowData(window, kViewKey)) : nullptr;
}

uint32_t GLShellView::windowId() const {
    return SDL_GetWindowID(_impl->window);
}

// In window coordinates, which can differ from pixelWidth and pixelHeight.
void GLShellView::windowSize(int& width, int& height) const {
    SDL_GetWindowSize(_impl->window, &width, &height);
}

}  // namespace host
