#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/Application.h"
#include "host/GLShellView.h"
#include "host/ViewController.h"
#include "host/Window.h"

namespace host_test {

// An application delegate that launches as the game's does: a window over the screen, a
// one-touch GL view under a root view controller, the status bar hidden. It writes each
// callback's name to a log the test keeps.
class HostTestApp : public host::ApplicationDelegate {
public:
    explicit HostTestApp(std::vector<std::string>& log) : _log(log) {}
    ~HostTestApp() override { _log.push_back("destroyed"); }

    bool didFinishLaunching() override;
    void willResignActive() override { _log.push_back("willResignActive"); }
    void didBecomeActive() override { _log.push_back("didBecomeActive"); }
    void didEnterBackground() override { _log.push_back("didEnterBackground"); }
    void willEnterForeground() override { _log.push_back("willEnterForeground"); }
    void willTerminate() override { _log.push_back("willTerminate"); }

    host::GLShellView* view() const { return _controller->view(); }
    host::ViewController& controller() { return *_controller; }

private:
    class Controller : public host::ViewController {
    public:
        explicit Controller(std::vector<std::string>& log) : _log(log) {}
        void viewSizeChanged() override { _log.push_back("viewSizeChanged"); }

    private:
        std::vector<std::string>& _log;
    };

    std::vector<std::string>& _log;
    std::unique_ptr<host::Window> _window;
    std::unique_ptr<Controller> _controller;
};

}  // namespace host_test
