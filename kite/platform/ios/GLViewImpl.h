#pragma once

#include <memory>
#include <string>

#include "host/GLShellView.h"
#include "kite/platform/GLView.h"

namespace kite {

// The window shell's colour formats.
constexpr host::ColorFormat kEAGLColorFormatRGB565 = host::ColorFormat::RGB565;
constexpr host::ColorFormat kEAGLColorFormatRGBA8 = host::ColorFormat::RGBA8;

// The GL view over the window shell's view: its pixels are the frame, it presents the
// shell's buffer, and it takes the shell's touches, back key and text input.
class GLViewImpl : public GLView {
public:
    // Autoreleased, over a shell view that someone else owns and keeps until this object has
    // ended or gone; frame size = design size = the shell view's size in pixels. Null for a
    // null shell view.
    static GLViewImpl* createWithEAGLView(host::GLShellView* eaglView);
    // Autoreleased, with a shell view of its own over the main screen, made with the
    // converted context attributes and multiple touch on. Null when the shell view cannot be
    // made. The name is not kept.
    static GLViewImpl* create(const std::string& viewName);

    // Turns the asked context attributes into the shell's formats: 8/8/8/8 colour gives
    // RGBA8, depth 24 with stencil 8 the packed depth-stencil format; anything else leaves
    // the formats as they are.
    static void convertAttrs();

    ~GLViewImpl() override;

    // Stops the display link, takes the shell view out of its window and releases this view
    // object: the one release that balances the director's retain.
    void end() override;
    bool isOpenGLReady() override;
    void swapBuffers() override;
    // Opens (first responder) or closes the shell view's text input.
    void setIMEKeyboardState(bool open) override;
    // Refused (false) unless above 0.
    bool setContentScaleFactor(float contentScaleFactor) override;
    float getContentScaleFactor() const override;
    bool isRetinaDisplay() const override;
    void* getEAGLView() const override;

    // The shell's colour format; RGB565 until convertAttrs changes it.
    static host::ColorFormat _pixelFormat;
    // The GL depth format; GL_DEPTH_COMPONENT16 until convertAttrs changes it.
    static unsigned _depthFormat;

private:
    struct ShellInput;

    GLViewImpl();

    bool initWithEAGLView(host::GLShellView* eaglView);
    bool initWithFullScreen();
    bool initWithRect(const host::Rect& rect);
    void disconnectShell();

    std::unique_ptr<host::GLShellView> _ownedShellView;
    host::GLShellView* _eaglView = nullptr;
    std::unique_ptr<ShellInput> _input;
};

}  // namespace kite
