/*
 * Provides static helpers that drive the launched application like a player. launch fixes the host
 * clock, and frames steps one frame at a time, running the optional hook after each one. The
 * finger and key helpers turn GL points into window coordinates and pump events so input is
 * handled at once. Scene queries walk the running scene's tree depth first, filter by visibility
 * along the parent chain, and match sprites by pointer identity with the texture cache's entry for
 * a picture. The memory readers use /proc and getrusage.
 */
#include "tests/support/LaunchedApp.h"

#include <sys/resource.h>

#include <fstream>
#include <memory>
#include <utility>

#include "app/ios/AppController.h"
#include "host/Clock.h"
#include "host/TestDriver.h"
#include "kite/2d/MenuItemSprite.h"
#include "kite/2d/Sprite.h"
#include "kite/math/AffineTransform.h"
#include "kite/renderer/TextureCache.h"
#include "tests/support/AppStepping.h"

namespace kite_test {

namespace {

// Shown when it and every ancestor are visible.
bool shown(const kite::Node* node) {
    // The walk stops at the null parent past the root, so a detached node is judged only by itself
    // and its own ancestors.
    for (; node; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    return true;
}

void collectItems(kite::Node* node, std::vector<kite::MenuItem*>& items) {
    for (kite::Node* child : node->getChildren()) {
        auto* item = dynamic_cast<kite::MenuItem*>(child);
        if (item && item->isEnabled() && shown(item)) {
            items.push_back(item);
        }
        // The walk recurses into every child, hidden or disabled, and shown() then rejects items
        // under a hidden ancestor. Items come in pre-order: a parent comes before its descendants.
        collectItems(child, items);
    }
}

void collectDrawing(kite::Node* node, const kite::Vec2& at, const std::string& picture,
                    int& count) {
    for (kite::Node* child : node->getChildren()) {
        // Sprites only: a menu item draws through the sprite of its image.
        if (dynamic_cast<kite::Sprite*>(child) && shown(child) &&
            LaunchedApp::draws(child, picture) && LaunchedApp::worldBox(child).containsPoint(at)) {
            ++count;
        }
        collectDrawing(child, at, picture, count);
    }
}

// The hook is a function-local static, so it persists across launches and terminations until
// setFrameHook replaces it; an empty function disables it.
std::function<void()>& frameHook() {
    static std::function<void()> hook;
    return hook;
}

}  // namespace

bool LaunchedApp::launch() {
    host::Clock::setForTest({500, 0});
    return host::TestDriver::launch(std::make_unique<AppController>());
}

void LaunchedApp::terminate() {
    terminateLaunch();
}

host::GLShellView& LaunchedApp::shell() {
    return launchedShellView();
}

void LaunchedApp::frames(int count) {
    for (int i = 0; i < count; ++i) {
        // Stepping one frame at a time lets the hook run after each frame: frames(3) runs the hook
        // three times.
        stepFrames(1);
        if (frameHook()) {
            frameHook()();
        }
    }
}

void LaunchedApp::setFrameHook(std::function<void()> hook) {
    frameHook() = std::move(hook);
}

void LaunchedApp::finger(host::TouchPhase phase, const kite::Vec2& at) {
    // The director's conversion to GL is affine on the screen: its corners give it back.
    const kite::Size size = screen();
    const kite::Vec2 topLeft = director()->convertToGL(kite::Vec2::ZERO);
    const kite::Vec2 bottomRight = director()->convertToGL(kite::Vec2(size.width, size.height));
    // The two corners fix the scale and offset on each axis. If (0,0) maps to (0,1136) and
    // (640,1136) maps to (640,0), then y = (at.y - 1136) * 1136 / -1136 = 1136 - at.y, so at.y =
    // 100 gives 1036.
    const float x = (at.x - topLeft.x) * size.width / (bottomRight.x - topLeft.x);
    const float y = (at.y - topLeft.y) * size.height / (bottomRight.y - topLeft.y);
    // Every touch uses finger id 1, so Began and Ended from tap pair up as a single touch.
    host::TestDriver::finger(shell(), phase, 1, x, y);
    host::TestDriver::pumpEvents();
}

void LaunchedApp::tap(const kite::Vec2& at) {
    finger(host::TouchPhase::Began, at);
    finger(host::TouchPhase::Ended, at);
}

void LaunchedApp::press(const kite::Node* node) {
    const kite::Rect box = worldBox(node);
    // The tap goes to the centre of the world box: a box spanning 10 to 30 in x is tapped at x =
    // 20.
    tap(kite::Vec2((box.getMinX() + box.getMaxX()) / 2, (box.getMinY() + box.getMaxY()) / 2));
}

void LaunchedApp::backKey() {
    host::TestDriver::backKey(shell(), true);
    host::TestDriver::backKey(shell(), false);
    host::TestDriver::pumpEvents();
}

std::vector<kite::MenuItem*> LaunchedApp::shownMenuItems() {
    std::vector<kite::MenuItem*> items;
    if (kite::Scene* scene = director()->getRunningScene()) {
        collectItems(scene, items);
    }
    return items;
}

kite::MenuItem* LaunchedApp::shownItem(const std::string& picture) {
    for (kite::MenuItem* item : shownMenuItems()) {
        if (draws(item, picture)) {
            return item;
        }
    }
    return nullptr;
}

bool LaunchedApp::draws(const kite::Node* node, const std::string& picture) {
    if (auto* item = dynamic_cast<const kite::MenuItemSprite*>(node)) {
        // A menu item is judged only by its normal image, not by its selected or disabled images.
        return draws(item->getNormalImage(), picture);
    }
    auto* sprite = dynamic_cast<const kite::Sprite*>(node);
    kite::Texture2D* texture = director()->getTextureCache()->addImage(picture);
    // The test compares texture pointers, so a sprite matches only when it uses the exact texture
    // object the cache holds for that picture; a null texture or a non-sprite gives false.
    return sprite && texture && sprite->getTexture() == texture;
}

int LaunchedApp::shownAt(const kite::Vec2& at, const std::string& picture) {
    int count = 0;
    if (kite::Scene* scene = director()->getRunningScene()) {
        collectDrawing(scene, at, picture, count);
    }
    return count;
}

kite::Rect LaunchedApp::worldBox(const kite::Node* node) {
    const kite::Size& size = node->getContentSize();
    return kite::RectApplyAffineTransform(kite::Rect(0, 0, size.width, size.height),
                                          node->getNodeToWorldAffineTransform());
}

long LaunchedApp::residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    // Each line of /proc/self/status starts with a key token; the VmRSS value is in kB.
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> value;
            return value;
        }
        // This skips the rest of the line, up to 256 characters, before reading the next key.
        status.ignore(256, '\n');
    }
    // The answer is 0 when the file cannot be read or has no VmRSS line.
    return 0;
}

long LaunchedApp::peakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux, ru_maxrss is reported in kilobytes.
    return usage.ru_maxrss;
}

}  // namespace kite_test
