/*
 * Implements the selection-scene fixture. SetUp removes ok.db so each test gets it rebuilt, and
 * sets 'comeInLevel' to 0. The finder helpers walk the layer's children to reach the pager, its
 * page nodes, the level buttons and the bottom menu. The input helpers turn GL points into view
 * points and feed them to the host driver as one finger, pumping events after each step so the
 * scene has handled them before the test goes on. The log capture exists only while the
 * application runs.
 */
#include "tests/game/SelectLevelFixture.h"

#include <cstdio>

#include "game/DataUtil.h"
#include "game/ProgressSchema.h"
#include "host/TestDriver.h"
#include "kite/2d/Menu.h"
#include "kite/2d/Scene.h"
#include "kite/base/Director.h"
#include "kite/base/EventDispatcher.h"
#include "kite/base/EventListenerCustom.h"
#include "kite/base/UserDefault.h"
#include "kite/renderer/TextureCache.h"
#include "tests/support/Screenshot.h"

namespace kite_test {

// A function-local static, made on first use, gives one folder for the whole process; the header's
// documentsEnv calls this, so every fixture shares the folder.
ScratchFolder& SelectLevelFixture::documents() {
    // The user-defaults store takes its folder once per process.
    static ScratchFolder folder;
    return folder;
}

// The connection is closed before the file is removed. The host app is started before the schema
// and UserDefault are prepared, and the log is made last, once the application runs.
void SelectLevelFixture::SetUp() {
    DataUtil::closeDB();
    std::remove(documents().at("ok.db").c_str());
    HostAppFixture::SetUp();
    ProgressSchema::prepare();
    kite::UserDefault::getInstance()->setIntegerForKey("comeInLevel", 0);
    log.emplace();
}

// The log goes first, while the application still runs; the connection is closed after the host
// app stops.
void SelectLevelFixture::TearDown() {
    log.reset();
    HostAppFixture::TearDown();
    DataUtil::closeDB();
}

SelectLevel* SelectLevelFixture::open() {
    // Two frames let the director swap in the new scene before its layer is looked up.
    kite::Director::getInstance()->replaceScene(SelectLevel::createScene());
    frames(2);
    return runningSelectLevel();
}

SelectLevel* SelectLevelFixture::runningSelectLevel() {
    kite::Scene* running = kite::Director::getInstance()->getRunningScene();
    if (!running) {
        return nullptr;
    }
    for (kite::Node* child : running->getChildren()) {
        if (auto* layer = dynamic_cast<SelectLevel*>(child)) {
            return layer;
        }
    }
    return nullptr;
}

// The first ScrollView among the layer's direct children, or null when there is none.
kite::extension::ScrollView* SelectLevelFixture::pager(SelectLevel* layer) {
    for (kite::Node* child : layer->getChildren()) {
        if (auto* view = dynamic_cast<kite::extension::ScrollView*>(child)) {
            return view;
        }
    }
    return nullptr;
}

std::vector<kite::Node*> SelectLevelFixture::pageNodes(SelectLevel* layer) {
    const auto& children = pager(layer)->getContainer()->getChildren();
    return {children.begin(), children.end()};
}

// Any Menu in the pager's container with exactly one child counts as the menu of a level button.
std::vector<kite::MenuItemImage*> SelectLevelFixture::levelButtons(SelectLevel* layer) {
    std::vector<kite::MenuItemImage*> buttons;
    for (kite::Node* node : pageNodes(layer)) {
        if (dynamic_cast<kite::Menu*>(node) && node->getChildren().size() == 1) {
            buttons.push_back(dynamic_cast<kite::MenuItemImage*>(node->getChildren().at(0)));
        }
    }
    return buttons;
}

// Indexes into the first Menu among the layer's direct children; at() throws when the index is
// past its items.
kite::MenuItem* SelectLevelFixture::bottomItem(SelectLevel* layer, int index) {
    for (kite::Node* child : layer->getChildren()) {
        if (dynamic_cast<kite::Menu*>(child)) {
            return dynamic_cast<kite::MenuItem*>(child->getChildren().at(index));
        }
    }
    return nullptr;
}

// addImage returns the cached texture or loads it, so comparing pointers tells whether the node
// draws this file. A Sprite must hold exactly that texture, a MenuItemSprite is judged by its
// normal image, and any other node gives false. A file that cannot be loaded gives null and so
// false.
bool SelectLevelFixture::shows(kite::Node* node, const std::string& file) {
    kite::Texture2D* texture = kite::Director::getInstance()->getTextureCache()->addImage(file);
    if (auto* sprite = dynamic_cast<kite::Sprite*>(node)) {
        return texture && sprite->getTexture() == texture;
    }
    if (auto* item = dynamic_cast<kite::MenuItemSprite*>(node)) {
        return shows(item->getNormalImage(), file);
    }
    return false;
}

// Worked: on a 640x960 screen, suppose view (0,0) maps to GL (0,960) and view (640,960) to GL
// (640,0). Then GL (320,240) comes back as ((320 - 0) * 640 / 640, (240 - 960) * 960 / (0 - 960))
// = (320, 720).
kite::Vec2 SelectLevelFixture::toView(const kite::Vec2& gl) {
    // The conversion is affine on the screen's plane; its corners give it.
    kite::Director* director = kite::Director::getInstance();
    const kite::Size size = director->getVisibleSize();
    const kite::Vec2 topLeft = director->convertToGL(kite::Vec2::ZERO);
    const kite::Vec2 bottomRight = director->convertToGL(kite::Vec2(size.width, size.height));
    return kite::Vec2((gl.x - topLeft.x) * size.width / (bottomRight.x - topLeft.x),
                      (gl.y - topLeft.y) * size.height / (bottomRight.y - topLeft.y));
}

void SelectLevelFixture::finger(host::TouchPhase phase, float x, float y) {
    const kite::Vec2 view = toView(kite::Vec2(x, y));
    // Touch id 1 on every call, so a Began, Moved, Ended run is a single finger.
    host::TestDriver::finger(shell(), phase, 1, view.x, view.y);
    host::TestDriver::pumpEvents();
}

void SelectLevelFixture::press(float x, float y) {
    finger(host::TouchPhase::Began, x, y);
    finger(host::TouchPhase::Ended, x, y);
}

void SelectLevelFixture::pressNode(kite::Node* node) {
    const kite::Vec2 at = node->getParent()->convertToWorldSpace(node->getPosition());
    press(at.x, at.y);
}

void SelectLevelFixture::swipe(float x0, float y, float x1) {
    finger(host::TouchPhase::Began, x0, y);
    finger(host::TouchPhase::Moved, x1, y);
    finger(host::TouchPhase::Ended, x1, y);
}

// Key down then key up, then one pump, so the scene has handled the press before the next step.
void SelectLevelFixture::backKey() {
    host::TestDriver::backKey(shell(), true);
    host::TestDriver::backKey(shell(), false);
    host::TestDriver::pumpEvents();
}

// An empty path means no folder was named, and nothing is written.
void SelectLevelFixture::screenshot(const std::string& name) {
    const std::string path = screenshotPath(name);
    if (path.empty()) {
        return;
    }
    kite::EventDispatcher* dispatcher = kite::Director::getInstance()->getEventDispatcher();
    // The listener reads the framebuffer after the next draw. It is removed once that frame has
    // run, so later frames write nothing.
    kite::EventListenerCustom* listener = dispatcher->addCustomEventListener(
        kite::Director::EVENT_AFTER_DRAW,
        [path](kite::EventCustom*) { EXPECT_TRUE(writeFramebufferPng(path)) << path; });
    frames(1);
    dispatcher->removeEventListener(listener);
}

float SelectLevelFixture::w() const {
    return kite::Director::getInstance()->getVisibleSize().width;
}

float SelectLevelFixture::h() const {
    return kite::Director::getInstance()->getVisibleSize().height;
}

}  // namespace kite_test
