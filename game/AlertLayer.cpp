#include "game/AlertLayer.h"

#include <new>

#include "game/DataUtil.h"
#include "game/GameScene.h"
#include "game/ProgressSchema.h"
#include "kite/2d/Menu.h"
#include "kite/2d/MenuItemImage.h"
#include "kite/2d/Scene.h"
#include "kite/2d/Sprite.h"
#include "kite/base/Director.h"
#include "kite/base/EventCustom.h"
#include "kite/base/EventDispatcher.h"
#include "kite/base/EventListenerTouchOneByOne.h"
#include "kite/base/Log.h"
#include "kite/base/StringUtils.h"
#include "kite/base/UserDefault.h"

AlertLayer* AlertLayer::create() {
    return new (std::nothrow) AlertLayer();
}

bool AlertLayer::init() {
    if (!kite::Layer::init()) {
        return false;
    }
    kite::Director* director = kite::Director::getInstance();
    const kite::Size visible = director->getVisibleSize();
    const float oy = director->getVisibleOrigin().y;
    const float w = visible.width;
    const float h = visible.height;
    const float s = w / 640;

    overlay::addDimmingBackground(this, "guoguan/blackBG.png");
    overlay::addPicture(this, "alertlayer/useFile.png", w / 2, h * 0.15f, s, 3);
    auto* start =
        kite::MenuItemImage::create("alertlayer/startBtn.png", "alertlayer/selectStartBtn.png",
                                    [this](kite::Ref* sender) { menuConfirmCallback(sender); });
    start->setPosition(w * 0.5f, oy + h * 0.56f);
    auto* back = kite::MenuItemImage::create(
        "alertlayer/backLastFile.png", "alertlayer/selectedBackLastFile.png",
        [this](kite::Ref* sender) { menuCancelCallback(sender); });
    back->setPosition(w * 0.5f, oy + h * 0.46f);
    // Scaled about the window's middle, so the items' places move with the scale.
    kite::Menu* menu = kite::Menu::create(start, back, nullptr);
    if (menu) {
        menu->setPosition(kite::Vec2::ZERO);
        menu->setScale(s);
        addChild(menu, 3);
    }
    overlay::claimEveryTouch(this);
    return true;
}

bool AlertLayer::onTouchBegan(kite::Touch*, kite::Event*) {
    return true;
}

void AlertLayer::onTouchMoved(kite::Touch*, kite::Event*) {}

void AlertLayer::onTouchEnded(kite::Touch*, kite::Event*) {}

void AlertLayer::menuConfirmCallback(kite::Ref*) {
    // Removing itself may drop the last reference; it still posts afterwards.
    retain();
    autorelease();
    removeFromParent();
    kite::EventCustom event("alertUI");
    getEventDispatcher()->dispatchEvent(&event);
}

void AlertLayer::menuCancelCallback(kite::Ref*) {
    retain();
    autorelease();
    removeFromParent();
    kite::UserDefault* defaults = kite::UserDefault::getInstance();
    const int level = lastSavePointBefore(defaults->getIntegerForKey("comeInLevel"));
    defaults->setIntegerForKey("comeInLevel", level);
    kite::Director::getInstance()->replaceScene(GameScene::createScene());
}

int AlertLayer::lastSavePointBefore(int level) {
    // Levels past the last one have no row and are no save points: start below them, so a
    // stray stored level does not mean billions of queries.
    if (level > ProgressSchema::kLevelCount + 1) {
        level = ProgressSchema::kLevelCount + 1;
    }
    while (level > 2) {
        --level;
        kite::ValueMap row = DataUtil::getRowMap(
            kite::StringUtils::format("select * from User where level=%d", level));
        if (row["isFile"].asBool()) {
            return level;
        }
    }
    return 1;
}

namespace overlay {

kite::Sprite* addDimmingBackground(kite::Layer* layer, const char* file) {
    kite::Sprite* background = kite::Sprite::create(file);
    if (!background) {
        kite::log("遮罩图片加载失败:%s", file);
        return nullptr;
    }
    const kite::Size visible = kite::Director::getInstance()->getVisibleSize();
    const kite::Size& size = background->getContentSize();
    background->setPosition(visible.width / 2, visible.height / 2);
    background->setScale(visible.width / size.width, visible.height / size.height);
    layer->addChild(background, 0);
    return background;
}

kite::Sprite* addPicture(kite::Layer* layer, const char* file, float x, float y, float scale,
                         int z) {
    kite::Sprite* picture = kite::Sprite::create(file);
    if (!picture) {
        kite::log("图片加载失败:%s", file);
        return nullptr;
    }
    picture->setPosition(x, y);
    picture->setScale(scale);
    layer->addChild(picture, z);
    return picture;
}

void claimEveryTouch(kite::Layer* layer) {
    auto* listener = kite::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [layer](kite::Touch* touch, kite::Event* event) {
        return layer->onTouchBegan(touch, event);
    };
    listener->onTouchMoved = [layer](kite::Touch* touch, kite::Event* event) {
        layer->onTouchMoved(touch, event);
    };
    listener->onTouchEnded = [layer](kite::Touch* touch, kite::Event* event) {
        layer->onTouchEnded(touch, event);
    };
    listener->setSwallowTouches(true);
    layer->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
}

}  // namespace overlay
