#include "tests/app/RingThrower.h"

#include <cmath>
#include <functional>

#include "tests/support/LaunchedApp.h"

namespace kite_test {

namespace {

constexpr double kDegrees = 180 / 3.14159265358979;
// A swing of the pointer to and fro, in frames, with room to spare.
constexpr int kSwingFrames = 200;
// Where the charging touch goes: on the field, clear of the buttons at the top.
constexpr float kHoldHeight = 0.5f;

// Steps frames until `value` is nearest to `wanted` that its per-frame step allows.
bool waitUntilNear(const std::function<float()>& value, float wanted) {
    // The frame that starts a swing or a charge may jump: the steps are measured after it.
    LaunchedApp::frames(1);
    float previous = value();
    for (int i = 0; i < kSwingFrames; ++i) {
        LaunchedApp::frames(1);
        const float now = value();
        const float step = std::fabs(now - previous);
        previous = now;
        if (std::fabs(now - wanted) <= step / 2 + 1e-3f) {
            return true;
        }
    }
    return false;
}

template <class T>
T* childDrawing(kite::Node* game, const char* picture) {
    for (kite::Node* child : game->getChildren()) {
        if (auto* progress = dynamic_cast<kite::ProgressTimer*>(child)) {
            if (LaunchedApp::draws(progress->getSprite(), picture)) {
                return dynamic_cast<T*>(child);
            }
        } else if (LaunchedApp::draws(child, picture)) {
            return dynamic_cast<T*>(child);
        }
    }
    return nullptr;
}

}  // namespace

RingThrower::RingThrower(kite::Node* game) {
    if (!game) {
        return;
    }
    _pointer = childDrawing<kite::Sprite>(game, "gamescene/zhizhenBG.png");
    _powerBar = childDrawing<kite::ProgressTimer>(game, "gamescene/powerBar.png");
    _ring = childDrawing<kite::Sprite>(game, "gamescene/quan.png");
    if (!_ring) {
        _ring = childDrawing<kite::Sprite>(game, "gamescene/quan3.png");
    }
}

kite::Vec2 RingThrower::home() const {
    const kite::Size size = LaunchedApp::screen();
    const kite::Vec2 origin = LaunchedApp::director()->getVisibleOrigin();
    return kite::Vec2(origin.x + 0.5f * size.width, origin.y + 0.1f * size.height);
}

float RingThrower::angleTo(const kite::Vec2& target) const {
    const kite::Vec2 d = target - home();
    return static_cast<float>(std::atan2(d.x, d.y) * kDegrees);
}

float RingThrower::powerTo(const kite::Vec2& target) const {
    const kite::Size size = LaunchedApp::screen();
    const float reach = std::hypot(size.width / 2, 0.9f * size.height);
    const kite::Vec2 d = target - home();
    return std::hypot(d.x, d.y) / reach * 100;
}

bool RingThrower::throwAt(const kite::Vec2& target) {
    if (!ready() || !waitUntilNear([this] { return _pointer->getRotation(); }, angleTo(target))) {
        return false;
    }
    const kite::Size size = LaunchedApp::screen();
    const kite::Vec2 hold(0.5f * size.width, kHoldHeight * size.height);
    LaunchedApp::finger(host::TouchPhase::Began, hold);
    const bool charged =
        waitUntilNear([this] { return _powerBar->getPercentage(); }, powerTo(target));
    LaunchedApp::finger(host::TouchPhase::Ended, hold);
    return charged;
}

bool RingThrower::land(int limit) {
    // The flight's first frame does not move the ring yet.
    constexpr int kStartFrames = 2;
    bool flown = false;
    for (int i = 0; i < limit; ++i) {
        LaunchedApp::frames(1);
        const bool atHome = _ring->getPosition() == home();
        flown = flown || !atHome;
        if (atHome && (flown || i >= kStartFrames)) {
            return true;
        }
    }
    return false;
}

}  // namespace kite_test
