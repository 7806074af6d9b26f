/*
 * Builds the failure overlay from the current level's saved row. A save-point level gets the free
 * restart button, and any other level gets the prop-cost picture and the paid button. Restart
 * resumes the director. A paid restart with no save-point prop pauses it again and opens the
 * reminder as a child; with a prop it removes the overlay, spends one and posts the restart event.
 * Going back marks the last entered level as a save point before posting the back event.
 */
#include "game/FailedShadeLayer.h"

#include <new>

#include "game/DataUtil.h"
#include "game/GameNames.h"
#include "game/LayerInput.h"
#include "game/Layout.h"
#include "game/Overlay.h"
#include "game/ProgressRows.h"
#include "game/RemindLayer.h"
#include "kite/2d/Menu.h"
#include "kite/2d/MenuItemImage.h"
#include "kite/base/Director.h"
#include "kite/base/UserDefault.h"

FailedShadeLayer* FailedShadeLayer::create() {
    return new (std::nothrow) FailedShadeLayer();
}

FailedShadeLayer::~FailedShadeLayer() = default;

bool FailedShadeLayer::init() {
    if (!kite::Layer::init()) {
        return false;
    }
    const layout::Screen screen = layout::Screen::current();
    const float s = screen.scale;
    _visibleSize = screen.size;

    // Read once here; both restart paths use this level, not a later stored one.
    _level = kite::UserDefault::getInstance()->getIntegerForKey(names::kCurrentLevel);
    // _isFile is fixed at init and picks both the buttons and the restart path.
    _isFile = progress::boolField(progress::levelRow(_level), names::kSavePoint);

    layout::addPicture(this, "shibai/shibaiSP.png", screen.point(0.5f, 0.76f), s, 2);
    // Always unlit: a lost level earns nothing, and nothing lights them later.
    kite::Vector<kite::Sprite*> unlit;
    overlay::addStarRow(this, screen, 0, unlit);

    const auto restart = [this](kite::Ref* sender) { menuRestartCallback(sender); };
    kite::MenuItemImage* restartItem = nullptr;
    if (_isFile) {
        restartItem = kite::MenuItemImage::create("shibai/restartBtn1.png",
                                                  "shibai/selectedRestartBtn1.png", restart);
    } else {
        layout::addPicture(this, "shibai/xiaohaoSP.png", screen.point(0.5f, 0.15f), 0.7f * s, 2);
        restartItem = kite::MenuItemImage::create("shibai/restartBtn.png",
                                                  "shibai/selectedRestartBtn.png", restart);
    }
    layout::addDimming(this, "shibai/blackBG.png", screen.size);
    // Either restart item takes the same place, 46% of the way up the screen.
    restartItem->setPosition(screen.at(0.5f, 0.46f));

    auto* selectLevel = kite::MenuItemImage::create(
        "shibai/selectLevelBtn.png", "shibai/selectedSelectLevelBtn.png",
        [this](kite::Ref* sender) { menuSelectLevelCallback(sender); });
    selectLevel->setPosition(screen.at(0.5f, 0.38f));

    kite::Menu* menu = kite::Menu::create(restartItem, selectLevel);
    menu->setPosition(kite::Vec2::ZERO);
    menu->setScale(s);
    addChild(menu, 1);

    input::bindTouches(this);
    return true;
}

void FailedShadeLayer::menuRestartCallback(kite::Ref*) {
    overlay::keepUntilFrameEnds(this);
    kite::Director* director = kite::Director::getInstance();
    director->resume();
    if (_isFile) {
        removeFromParent();
        overlay::post(this, names::kRestartEvent);
        return;
    }
    // The current count of save-point props is read fresh on each tap.
    const int props = progress::countField(progress::propRow(), names::kFileProp);
    if (props < 1) {
        // The director was resumed above, so it is paused again while the reminder is shown.
        director->pause();
        showReminder();
        return;
    }
    removeFromParent();
    // For example, 3 props leaves 2 stored.
    progress::spendSavePoint(_level, props - 1);
    overlay::post(this, names::kRestartEvent);
}

void FailedShadeLayer::menuSelectLevelCallback(kite::Ref*) {
    overlay::keepUntilFrameEnds(this);
    kite::Director::getInstance()->resume();
    // This uses the level last entered from the selection, which can differ from _level.
    DataUtil::updateIsFileData(
        true, kite::UserDefault::getInstance()->getIntegerForKey(names::kComeInLevel));
    removeFromParent();
    overlay::post(this, names::kBackEvent);
}

void FailedShadeLayer::showReminder() {
    // The named-child check stops repeated taps from stacking more than one reminder.
    if (!getChildByName(names::kRemindLayer)) {
        overlay::open<RemindLayer>(this, names::kOverlayZ, names::kRemindLayer, "提示层初始化失败");
    }
}
