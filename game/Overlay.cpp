/*
 * Holds the helpers the overlays share outside the open template: the failure log line, the
 * retain-and-autorelease pair that keeps a removed overlay alive, the star row of the result
 * overlays, and the posting of custom events. Each is a free function over the node it is given,
 * with no state kept between calls.
 */
#include "game/Overlay.h"

#include <algorithm>

#include "game/Pictures.h"
#include "kite/2d/Node.h"
#include "kite/2d/Sprite.h"
#include "kite/base/EventCustom.h"
#include "kite/base/EventDispatcher.h"
#include "kite/base/Log.h"
#include "kite/renderer/TextureCache.h"

namespace overlay {

namespace {

constexpr int kStarCount = 3;
constexpr int kStarZ = 2;

}  // namespace

void logNotOpened(const std::string& name, const char* failureLine) {
    if (failureLine) {
        kite::log("%s", failureLine);
        return;
    }
    // The caller's own line comes first; an empty name logs "overlay 初始化失败".
    kite::log("%s 初始化失败", name.empty() ? "overlay" : name.c_str());
}

void keepUntilFrameEnds(kite::Ref* overlay) {
    // The count goes up by one now and back down when the autorelease pool drains, so the overlay
    // survives its removal until the frame ends.
    overlay->retain();
    overlay->autorelease();
}

void addStarRow(kite::Node* parent, const layout::Screen& screen, int lit,
                kite::Vector<kite::Sprite*>& stars) {
    const float w = screen.size.width;
    const float h = screen.size.height;
    for (int i = 0; i < kStarCount; ++i) {
        // For w = 640 the stars sit at x 192, 320 and 448, with the middle one higher, at h / 1.6
        // rather than h / 1.7.
        const kite::Vec2 at =
            i == 1 ? kite::Vec2(w / 2, h / 1.6f) : kite::Vec2(w / 2 - w / 5 + i * w / 5, h / 1.7f);
        if (kite::Sprite* star =
                layout::addPicture(parent, "guoguan/starNoLight.png", at, screen.scale, kStarZ)) {
            // A star that fails to load is skipped, so `stars` may hold fewer than three, and the
            // lit ones are then the first that loaded.
            stars.pushBack(star);
        }
    }
    // A stored count above three still lights only the three stars there are.
    const int shown = std::min(lit, static_cast<int>(stars.size()));
    // A lit count of zero or less leaves every star unlit and never loads the lit texture.
    if (shown <= 0) {
        return;
    }
    kite::Texture2D* light =
        kite::TextureCache::sharedTextureCache()->addImage("guoguan/starLight.png");
    if (!light) {
        pictures::logMissing("guoguan/starLight.png");
        return;
    }
    for (int i = 0; i < shown; ++i) {
        // All the lit stars share the one texture.
        stars.at(i)->setTexture(light);
    }
}

void post(kite::Node* node, const std::string& name, void* userData) {
    kite::EventCustom event(name);
    event.setUserData(userData);
    node->getEventDispatcher()->dispatchEvent(&event);
}

}  // namespace overlay
