#pragma once

#include <memory>
#include <string>

union SDL_Event;

namespace host {

class Window;

// What the application tells the program about its life. Launch builds the window and
// its view; the others default to nothing.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;

    virtual bool didFinishLaunching() = 0;
    virtual void willResignActive() {}
    virtual void didBecomeActive() {}
    // The window was minimised.
    virtual void didEnterBackground() {}
    // The window was restored.
    virtual void willEnterForeground() {}
    // The window was closed; the GL context is still there.
    virtual void willTerminate() {}
};

// The running application: its delegate, its event loop over SDL and the window that is
// key. The display link's frames are run by the same loop, between batches of events.
class Application {
public:
    static Application& shared();

    // The process's application main: launches the delegate, runs the loop until the window
    // is closed, then terminates. Answers 0, the process's exit status.
    static int main(std::unique_ptr<ApplicationDelegate> delegate);

    // The steps of main, which tests take one at a time in place of the loop.
    // Answers what the delegate's launch answered. Launching ignores SIGXFSZ, so that a
    // write past a file-size limit fails instead of ending the process.
    bool launch(std::unique_ptr<ApplicationDelegate> delegate);
    // Handles the events that are queued, waiting up to `waitSeconds` for the first.
    void pumpEvents(double waitSeconds = 0);
    // Lays out the key window's view when it asked for it.
    void layout();
    // Events and display-link frames until the window is closed.
    void runLoop();
    // Tells the delegate, frees it, ends the display link and SDL's events.
    void terminate();

    // True from launch until the window is closed.
    bool isRunning() const;
    bool isInBackground() const;
    ApplicationDelegate* delegate() const;

    Window* keyWindow() const;
    void setKeyWindow(Window* window);

    void setStatusBarHidden(bool hidden);
    bool isStatusBarHidden() const;

    // Only http and https URLs open, in the desktop's web browser.
    bool openURL(const std::string& url);

private:
    Application() = default;

    void handle(const SDL_Event& event);
    void handleWindowEvent(const SDL_Event& event);
    void enterBackground();
    void enterForeground();

    std::unique_ptr<ApplicationDelegate> _delegate;
    Window* _keyWindow = nullptr;
    bool _running = false;
    bool _inBackground = false;
    bool _statusBarHidden = false;
    bool _eventsUp = false;
};

}  // namespace host
