/*
 * Builds the prop shop: a background, three tab buttons, seven offer buttons stacked at three
 * heights, a close button and a count label. Tab callbacks go through showTab, which hides every
 * offer, shows the tab's own and reloads the count for that tab's column. Buy callbacks go through
 * buy, which adds the offer's amount capped at progress::kMaxCount, stores it with DataUtil and
 * shows it. Most offers carry their amount in their tag. Closing dispatches the shop event,
 * resumes the director and pops the scene.
 */
#include "game/ShoppingMall.h"

#include <new>
#include <string>

#include "game/DataUtil.h"
#include "game/GameNames.h"
#include "game/Layout.h"
#include "game/ProgressRows.h"
#include "game/SceneWith.h"
#include "kite/2d/LabelAtlas.h"
#include "kite/2d/Menu.h"
#include "kite/2d/MenuItemImage.h"
#include "kite/2d/Scene.h"
#include "kite/2d/Sprite.h"
#include "kite/base/Create.h"
#include "kite/base/Director.h"
#include "kite/base/EventCustom.h"
#include "kite/base/EventDispatcher.h"
#include "kite/base/StringUtils.h"
#include "kite/renderer/TextureCache.h"

namespace {

// Rings added per ring purchase. The ring callback passes this value and never reads the _q5
// item's tag.
const int kRingAmount = 5;

// Every count is read fresh from the props row, so neither the label nor buy relies on a kept
// value.
int readCount(const char* column) {
    return progress::countField(progress::propRow(), column);
}

}  // namespace

kite::Scene* ShoppingMall::createScene() {
    return sceneWith<ShoppingMall>();
}

ShoppingMall* ShoppingMall::create() {
    return kite::createWith(new (std::nothrow) ShoppingMall(), &ShoppingMall::init);
}

bool ShoppingMall::init() {
    if (!kite::Layer::init()) {
        return false;
    }
    const layout::Screen screen = layout::Screen::current();
    _visibleSize = screen.size;
    _visibleOrigin = screen.origin;
    const float s = screen.scale;
    layout::addPicture(this, "shop/shopBG.jpg", screen.point(0.5, 0.5), s, 1);
    buildMenu(screen);

    // The label starts on the kFileProp count. This matches the s1/s3/s9 offers that buildMenu
    // leaves visible.
    _count = kite::LabelAtlas::create(kite::StringUtils::format("%d", readCount(names::kFileProp)),
                                      "shop/shuzi.png", 22, 94, '0');
    // Without the atlas image, _count stays null; showCount checks it before every update.
    if (_count) {
        _count->setPosition(screen.point(0.3, 0.65));
        _count->setAnchorPoint(kite::Vec2(0, 0.5f));
        _count->setScale(s);
        addChild(_count, 2);
    }
    // _effect is kept so that showTab can swap its texture and move it sideways for each tab.
    _effect = layout::addPicture(this, "shop/zuoyong.png", screen.point(0.38, 0.7), s, 2);
    _owned = layout::addPicture(this, "shop/yongyou.png", screen.point(0.2, 0.65), s, 2);
    return true;
}

void ShoppingMall::buildMenu(const layout::Screen& screen) {
    _fileButton = makeItem(screen, "shop/fileButton.png", "shop/selectedFile.png",
                           &ShoppingMall::menuFileButtonCallback, screen.at(0.2, 0.8));
    _helpButton = makeItem(screen, "shop/helpButton.png", "shop/selectedHelp.png",
                           &ShoppingMall::menuHelpButtonCallback, screen.at(0.5, 0.8));
    _quanButton = makeItem(screen, "shop/huanButton.png", "shop/selectedQuan.png",
                           &ShoppingMall::menuQuanButtonCallback, screen.at(0.8, 0.8));
    const Callback buyFile = &ShoppingMall::menuBuyFileButtonCallback;
    const Callback buyHelp = &ShoppingMall::menuBuyHelpButtonCallback;
    // The tag carries the amount bought, so s1, s3 and s9 add 1, 3 and 9. The buy callbacks read
    // it back with getTag.
    _s1 = makeItem(screen, "shop/s1.png", "shop/s1ed.png", buyFile, screen.at(0.5, 0.55), 1);
    _s3 = makeItem(screen, "shop/s3.png", "shop/s3ed.png", buyFile, screen.at(0.5, 0.45), 3);
    _s9 = makeItem(screen, "shop/s9.png", "shop/s9ed.png", buyFile, screen.at(0.5, 0.35), 9);
    // The help offers take the same three positions as the file offers, so only one tab's set can
    // sensibly be visible at a time.
    _h6 = makeItem(screen, "shop/H6.png", "shop/H6ed.png", buyHelp, screen.at(0.5, 0.55), 6);
    _h15 = makeItem(screen, "shop/H15.png", "shop/H15ed.png", buyHelp, screen.at(0.5, 0.45), 15);
    _h35 = makeItem(screen, "shop/H35.png", "shop/H35ed.png", buyHelp, screen.at(0.5, 0.35), 35);
    _q5 = makeItem(screen, "shop/q5.png", "shop/q5ed.png", &ShoppingMall::menuBuyQuanButtonCallback,
                   screen.at(0.5, 0.55), 5);
    kite::MenuItemImage* close =
        makeItem(screen, "shop/closeButton.png", "shop/closeButton.png",
                 &ShoppingMall::menuCloseButtonCallback, screen.at(0.9, 0.9));
    // Only the save-point offers start visible, to match the count label set up in init.
    for (kite::MenuItemImage* hidden : {_h6, _h15, _h35, _q5}) {
        hidden->setVisible(false);
    }
    kite::Menu* menu = kite::Menu::create(_fileButton, _helpButton, _quanButton, _s1, _s3, _s9, _h6,
                                          _h35, _h15, _q5, close, nullptr);
    if (menu) {
        menu->setPosition(kite::Vec2::ZERO);
        addChild(menu, 2);
    }
}

kite::MenuItemImage* ShoppingMall::makeItem(const layout::Screen& screen, const char* normal,
                                            const char* selected, Callback callback,
                                            const kite::Vec2& at, int tag) {
    kite::MenuItemImage* item = kite::MenuItemImage::create(
        normal, selected, [this, callback](kite::Ref* sender) { (this->*callback)(sender); });
    item->setPosition(at);
    item->setScale(screen.scale);
    // Items made without an amount keep the default tag -1, which no buy path reads.
    item->setTag(tag);
    return item;
}

void ShoppingMall::menuFileButtonCallback(kite::Ref*) {
    showTab({_s1, _s3, _s9}, "shop/zuoyong.png", 0.38, names::kFileProp);
}

void ShoppingMall::menuHelpButtonCallback(kite::Ref*) {
    showTab({_h15, _h6, _h35}, "shop/helpZuoyong.png", 0.52, names::kHelpProp);
}

void ShoppingMall::menuQuanButtonCallback(kite::Ref*) {
    showTab({_q5}, "shop/quanZuoyong.png", 0.45, names::kRingProp);
}

void ShoppingMall::showTab(std::initializer_list<kite::MenuItemImage*> shown,
                           const char* effectImage, double effectX, const char* column) {
    // All seven offers are hidden first. Otherwise the previous tab's offers would stay on top of
    // the new ones at the same positions.
    for (kite::MenuItemImage* offer : {_s1, _s3, _s9, _h6, _h15, _h35, _q5}) {
        offer->setVisible(false);
    }
    for (kite::MenuItemImage* offer : shown) {
        offer->setVisible(true);
    }
    kite::Texture2D* texture =
        kite::Director::getInstance()->getTextureCache()->addImage(effectImage);
    // A null texture leaves the effect sprite unchanged rather than blanking it.
    if (_effect && texture) {
        // The x fraction differs per tab (0.38, 0.52 or 0.45) while y stays 0.7. The position is
        // recomputed from the stored visible size and origin.
        _effect->setPosition(layout::Screen::of(_visibleSize, _visibleOrigin).point(effectX, 0.7));
        _effect->setTexture(texture);
    }
    showCount(readCount(column));
}

void ShoppingMall::menuBuyFileButtonCallback(kite::Ref* sender) {
    // buyFile is only attached to s1, s3 and s9, so the tag read here is 1, 3 or 9; the help
    // callback likewise sees 6, 15 or 35.
    buy(names::kFileProp, static_cast<kite::Node*>(sender)->getTag());
}

void ShoppingMall::menuBuyHelpButtonCallback(kite::Ref* sender) {
    buy(names::kHelpProp, static_cast<kite::Node*>(sender)->getTag());
}

void ShoppingMall::menuBuyQuanButtonCallback(kite::Ref*) {
    buy(names::kRingProp, kRingAmount);
}

void ShoppingMall::buy(const char* column, int amount) {
    const int count = readCount(column);
    // The cap is tested as amount > kMaxCount - count, not count + amount > kMaxCount, so the sum
    // is never formed past the cap. With a cap M and count M - 2, buying 3 gives M, while buying 1
    // gives M - 1.
    const int bought = amount > progress::kMaxCount - count ? progress::kMaxCount : count + amount;
    // The new total is written before the label changes, so the label shows what was stored.
    DataUtil::updatePropData(column, bought);
    showCount(bought);
}

void ShoppingMall::showCount(int count) {
    if (_count) {
        _count->setString(kite::StringUtils::format("%d", count));
    }
}

void ShoppingMall::menuCloseButtonCallback(kite::Ref*) {
    // The shop event is dispatched while the shop is still on top, so listeners in the scene below
    // can refresh their counts before popScene returns them to view.
    kite::EventCustom event(names::kShopEvent);
    getEventDispatcher()->dispatchEvent(&event);
    kite::Director* director = kite::Director::getInstance();
    director->resume();
    director->popScene();
}
