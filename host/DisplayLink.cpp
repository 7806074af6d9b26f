#include "host/DisplayLink.h"

#include <utility>

#include "host/Clock.h"
#include "host/GLShellView.h"
#include "host/LogSink.h"

namespace host {

namespace {

// How long an idle loop waits for events when no frame is due.
constexpr double kIdleWait = 0.1;

DisplayLink*& instance() {
    static DisplayLink* link = nullptr;
    return link;
}

}  // namespace

DisplayLink& DisplayLink::shared() {
    DisplayLink*& link = instance();
    if (!link) {
        link = new DisplayLink;
    }
    return *link;
}

DisplayLink* DisplayLink::existing() {
    return instance();
}

void DisplayLink::destroy() {
    delete std::exchange(instance(), nullptr);
}

void DisplayLink::setInterval(double seconds) {
    if (!(seconds > 0)) {
        host::log("host: refused a display-link interval of %g s", seconds);
        return;
    }
    _interval = seconds;
    if (_running) {
        _nextDue = Clock::nowSeconds() + _interval;
    }
}

double DisplayLink::interval() const {
    return _interval;
}

void DisplayLink::startMainLoop(GLShellView* view, FrameCallback frame) {
    _view = view;
    _frame = std::move(frame);
    _running = true;
    _nextDue = Clock::nowSeconds();
}

bool DisplayLink::isRunning() const {
    return _running;
}

bool DisplayLink::isDue() const {
    return _running && Clock::nowSeconds() >= _nextDue;
}

double DisplayLink::secondsUntilDue() const {
    if (!_running) {
        return kIdleWait;
    }
    double left = _nextDue - Clock::nowSeconds();
    return left > 0 ? left : 0;
}

void DisplayLink::tick() {
    if (!_running) {
        return;
    }
    // A late frame does not bring a burst of frames to catch up: missed refreshes are lost.
    double now = Clock::nowSeconds();
    _nextDue += _interval;
    if (_nextDue <= now) {
        _nextDue = now + _interval;
    }
    if (_view) {
        _view->makeCurrent();
    }
    // The callback may destroy this link (the director's purge ends the view, which ends
    // the link): keep what the call needs on the stack.
    FrameCallback frame = _frame;
    frame();
}

bool DisplayLink::tickIfDue() {
    if (!isDue()) {
        return false;
    }
    tick();
    return true;
}

}  // namespace host
