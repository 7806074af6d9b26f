#pragma once

#include "game/BackKeyExit.h"
#include "game/Layout.h"
#include "kite/2d/Layer.h"
#include "kite/2d/MenuItemImage.h"
#include "kite/base/EventKeyboard.h"
#include "kite/base/Vector.h"
#include "kite/math/Size.h"
#include "kite/math/Vec2.h"

namespace kite {
class EventCustom;
class LabelAtlas;
class Scene;
namespace extension {
class ScrollView;
}
}  // namespace kite

// The level selection scene: five pages of nine level buttons laid out as a snake path, with
// the prop counters above, a row of buttons below and page arrows at the sides.
class SelectLevel : public kite::Layer {
public:
    static kite::Scene* createScene();
    static SelectLevel* create();
    ~SelectLevel() override;
    bool init() override;

    void menuLevelButtonCallback(kite::Ref* sender, int level, bool locked, bool saveFlag);
    void alertIsFileFunction();
    void menuIsFileBttonCallback(kite::EventCustom* event);
    void callBackPropNumberChange(kite::EventCustom* event);
    void menuMusicCallback(kite::Ref* sender);
    void menuChengjiuCallback(kite::Ref* sender);
    void menuShareCallback(kite::Ref* sender);
    void menuCundangCallback(kite::Ref* sender);
    void leftAndRightAdjustScrollView(kite::Ref* sender);

    bool onTouchBegan(kite::Touch* touch, kite::Event* event) override;
    void onTouchMoved(kite::Touch* touch, kite::Event* event) override;
    void onTouchEnded(kite::Touch* touch, kite::Event* event) override;
    void onTouchCancelled(kite::Touch* touch, kite::Event* event) override;
    void adjustScrollView(float dx);
    void onKeyPressed(kite::EventKeyboard::KeyCode keyCode, kite::Event* event) override;
    void onKeyReleased(kite::EventKeyboard::KeyCode keyCode, kite::Event* event) override;
    void CloseExitSign(float dt);
    // While another program holds the saved progress locked, tries it again; once it opens,
    // the selection is built anew from it.
    void retryLockedProgress(float dt);
    // Closes the saved progress, ends the director and exits the process with status 0.
    [[noreturn]] void menuCloseCallback(kite::Ref* sender);

    static constexpr int kPageCount = 5;
    static constexpr int kLeftArrowTag = 1111;
    static constexpr int kRightArrowTag = 2222;

private:
    SelectLevel() = default;

    layout::Screen screen() const;
    bool buildPager();
    void addPage(kite::Node* content, int page);
    void addCell(kite::Node* content, int page, int row, int column);
    void addStars(kite::Node* content, const kite::Vec2& button, int stars);
    void openOnPage();
    void addTopBar();
    void addBottomMenu();
    void addListeners();
    void showPropCounts();
    void scrollToCurrentPage();
    void enterLevel();

    kite::Size visibleSize;
    kite::Vec2 visibleOrigin;
    BackKeyExit exitSign{this, kite::scheduleSelector(&SelectLevel::CloseExitSign)};
    bool musicOn = false;
    kite::LabelAtlas* fileLabel = nullptr;
    kite::LabelAtlas* helpLabel = nullptr;
    kite::LabelAtlas* ringLabel = nullptr;
    kite::MenuItemImage* leftButton = nullptr;
    kite::MenuItemImage* rightButton = nullptr;
    kite::Vector<kite::MenuItemImage*> pendingButtons;
    kite::extension::ScrollView* scrollView = nullptr;
    kite::Vec2 touchStart;
    kite::Vec2 offsetAtStart;
    int currentPage = 0;
};
