/*
 * Implements the engine's GL view over a host shell view, which it either borrows or creates and
 * owns. Initialisation sizes the frame from the shell and installs one ShellInput as the shell's
 * touch, key, text and layout receiver. disconnectShell removes those receivers before the
 * ShellInput is freed, both in end and in the destructor. The colour and depth formats are static,
 * so convertAttrs changes them for every view made afterwards.
 */
#include "kite/platform/ios/GLViewImpl.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include "host/DisplayLink.h"
#include "host/Screen.h"
#include "kite/base/Create.h"
#include "kite/base/Director.h"
#include "kite/base/EventDispatcher.h"
#include "kite/base/EventKeyboard.h"
#include "kite/base/Log.h"
#include "kite/platform/IMEDispatcher.h"

namespace kite {

// What the shell view delivers, passed on to the engine: touches to the GL view, the back key
// to the director's event dispatcher, typed text to the input-method dispatcher, and a new
// layout as a frame drawn at once.
struct GLViewImpl::ShellInput : host::TouchReceiver,
                                host::KeyReceiver,
                                host::TextReceiver,
                                host::LayoutReceiver {
    ShellInput(GLView& glView, host::GLShellView& shellView) : view(glView), shell(shellView) {}

    void touches(host::TouchPhase phase, int count, const intptr_t ids[], const float xs[],
                 const float ys[]) override {
        // Each phase goes to the matching GLView handler, and the arrays are passed on unchanged.
        switch (phase) {
            case host::TouchPhase::Began:
                view.handleTouchesBegin(count, ids, xs, ys);
                break;
            case host::TouchPhase::Moved:
                view.handleTouchesMove(count, ids, xs, ys);
                break;
            case host::TouchPhase::Ended:
                view.handleTouchesEnd(count, ids, xs, ys);
                break;
            case host::TouchPhase::Cancelled:
                view.handleTouchesCancel(count, ids, xs, ys);
                break;
        }
    }

    void keyChanged(host::Key, bool pressed) override {
        // Whatever the key, the change is dispatched as the back key, pressed or released.
        EventKeyboard event(EventKeyboard::KeyCode::KEY_BACK, pressed);
        Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
    }

    void insertText(const char* utf8, size_t length) override {
        IMEDispatcher::sharedDispatcher()->dispatchInsertText(utf8, length);
    }

    void deleteBackward() override { IMEDispatcher::sharedDispatcher()->dispatchDeleteBackward(); }

    void viewDidLayout() override {
        // Draws only when the shell's context can be made current.
        if (shell.makeCurrent()) {
            Director::getInstance()->drawScene();
        }
    }

    GLView& view;
    host::GLShellView& shell;
};

host::ColorFormat GLViewImpl::_pixelFormat = kEAGLColorFormatRGB565;
unsigned GLViewImpl::_depthFormat = GL_DEPTH_COMPONENT16;

GLViewImpl* GLViewImpl::createWithEAGLView(host::GLShellView* eaglView) {
    return createWith(new GLViewImpl(), &GLViewImpl::initWithEAGLView, eaglView);
}

GLViewImpl* GLViewImpl::create(const std::string&) {
    return createWith(new GLViewImpl(), &GLViewImpl::initWithFullScreen);
}

void GLViewImpl::convertAttrs() {
    const GLContextAttrs& attrs = _glContextAttrs;
    // Only an exact 8/8/8/8 request changes the format, and nothing resets it afterwards.
    if (attrs.redBits == 8 && attrs.greenBits == 8 && attrs.blueBits == 8 && attrs.alphaBits == 8) {
        _pixelFormat = kEAGLColorFormatRGBA8;
    }
    if (attrs.depthBits == 24 && attrs.stencilBits == 8) {
        _depthFormat = GL_DEPTH24_STENCIL8_OES;
    }
}

GLViewImpl::GLViewImpl() = default;

GLViewImpl::~GLViewImpl() {
    // A borrowed shell view may outlive this object, so its receivers must not point at the freed
    // ShellInput.
    disconnectShell();
}

bool GLViewImpl::initWithEAGLView(host::GLShellView* eaglView) {
    if (!eaglView) {
        log("GLViewImpl: no window-shell view to draw in");
        return false;
    }
    _eaglView = eaglView;
    setFrameSize(float(eaglView->pixelWidth()), float(eaglView->pixelHeight()));
    // Made before the receivers are set, so each registration gets a live pointer.
    _input = std::make_unique<ShellInput>(*this, *eaglView);
    eaglView->setTouchReceiver(_input.get());
    eaglView->setKeyReceiver(_input.get());
    eaglView->setTextReceiver(_input.get());
    eaglView->setLayoutReceiver(_input.get());
    return true;
}

bool GLViewImpl::initWithFullScreen() {
    return initWithRect(host::Screen::main().bounds);
}

bool GLViewImpl::initWithRect(const host::Rect& rect) {
    convertAttrs();
    // convertAttrs ran just above, so the shell is made with formats taken from the current
    // context attributes.
    _ownedShellView = host::GLShellView::create(rect, _pixelFormat, _depthFormat);
    if (!_ownedShellView) {
        log("GLViewImpl: the window-shell view could not be made");
        return false;
    }
    _ownedShellView->setMultipleTouchEnabled(true);
    return initWithEAGLView(_ownedShellView.get());
}

// The shell view keeps no pointer into this object once it is gone or has ended.
void GLViewImpl::disconnectShell() {
    // Receivers are cleared only when they were installed; resetting _input afterwards then leaves
    // the shell holding no pointer to it.
    if (_eaglView && _input) {
        _eaglView->setTouchReceiver(nullptr);
        _eaglView->setKeyReceiver(nullptr);
        _eaglView->setTextReceiver(nullptr);
        _eaglView->setLayoutReceiver(nullptr);
    }
    _input.reset();
}

void GLViewImpl::end() {
    // Stopping the display link first means no further frame runs the director's loop while the
    // view is taken down.
    host::DisplayLink::destroy();
    disconnectShell();
    if (_eaglView) {
        _eaglView->removeFromSuperview();
    }
    release();
}

bool GLViewImpl::isOpenGLReady() {
    return _eaglView != nullptr;
}

void GLViewImpl::swapBuffers() {
    _eaglView->swapBuffers();
}

void GLViewImpl::setIMEKeyboardState(bool open) {
    if (open) {
        _eaglView->becomeFirstResponder();
    } else {
        _eaglView->resignFirstResponder();
    }
}

bool GLViewImpl::setContentScaleFactor(float contentScaleFactor) {
    // A factor of 0 would divide every touch and scissor conversion by zero.
    if (!(contentScaleFactor > 0)) {
        log("GLViewImpl: refused a content scale factor of %g", double(contentScaleFactor));
        return false;
    }
    _scaleX = _scaleY = contentScaleFactor;
    _eaglView->setNeedsLayout();
    return true;
}

float GLViewImpl::getContentScaleFactor() const {
    // Reads the shell's own factor, not _scaleX.
    return _eaglView->contentScaleFactor();
}

bool GLViewImpl::isRetinaDisplay() const {
    // An exact comparison, so a factor of 3 reports false.
    return getContentScaleFactor() == 2.0f;
}

void* GLViewImpl::getEAGLView() const {
    return _eaglView;
}

}  // namespace kite
