/*
 * Tests the touch menu in the headless application. Each case puts two buttons in a menu over a
 * pad layer that claims any touch left to it. Each case then drives touches through the fixture's
 * tap and touch helpers. The results are read from `activated`, from the drawn pixels and from the
 * pad's journal. An empty `padTouches` means the menu swallowed the touch. Cases cover hit testing
 * under transforms, pressed state across moves, z order, hidden or disabled items, cancelled
 * touches, and callbacks or removals that free the item, its menu or the scene mid-touch.
 */
#include "kite/2d/Menu.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/TestDriver.h"
#include "kite/2d/Layer.h"
#include "kite/2d/MenuItemImage.h"
#include "kite/base/Director.h"
#include "tests/kite/2d/MenuTestSupport.h"

namespace {

using host::TouchPhase;
using kite::Menu;
using kite::MenuItemImage;
using kite_test::kNormal;
using kite_test::kPressed;
using kite_test::Pixel;
using Journal = std::vector<std::string>;

// A one-by-one layer that claims every touch and notes it.
class Pad : public kite::Layer {
public:
    // The pad is autoreleased, so the scene that adds it holds it. In one-by-one mode, returning
    // true from onTouchBegan claims the touch. So every touch the menu does not take reaches the
    // pad exactly once at began.
    static Pad* create(Journal* journal) {
        auto* pad = new Pad(journal);
        pad->init();
        pad->autorelease();
        pad->setTouchMode(kite::Touch::DispatchMode::ONE_BY_ONE);
        pad->setTouchEnabled(true);
        return pad;
    }
    // This accepts a touch at any point. The only trace it leaves is the "pad began" line.
    bool onTouchBegan(kite::Touch*, kite::Event*) override {
        _journal->push_back("pad began");
        return true;
    }

private:
    explicit Pad(Journal* journal) : _journal(journal) {}
    // The pad does not own this journal. It points at the test's padTouches.
    Journal* _journal;
};

// Two buttons, a at (200, 300) spanning 150..250 x 270..330 and b at (200, 500) spanning
// 150..250 x 470..530, in a menu at the origin over a claiming pad.
class MenuTest : public kite_test::MenuFixture {
protected:
    // This stops early on a fatal failure in the base SetUp, so nothing is added to a missing
    // scene. Tags 1 and 2 are the numbers the button callback writes after the name, as in "a 1".
    void SetUp() override {
        MenuFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        scene->addChild(Pad::create(&padTouches));
        a = button("a", 200, 300);
        a->setTag(1);
        b = button("b", 200, 500);
        b->setTag(2);
        menu = Menu::create(a, b, nullptr);
        menu->setPosition(0, 0);
        // The menu goes in at z 1, above the pad, which was added at the default z.
        scene->addChild(menu, 1);
        // One frame runs before any test body, so the tree has been visited before the first
        // touch.
        frames(1);
    }

    Menu* menu = nullptr;
    MenuItemImage* a = nullptr;
    MenuItemImage* b = nullptr;
    Journal padTouches;
};

// Items are numbered by arrival: a gets local z 0 and b gets 1. A menu with no tag set reports -1
// in its description.
TEST_F(MenuTest, AMenuFillsTheWindowAndNumbersItsItemsInOrder) {
    EXPECT_EQ(menu->getDescription(), "<Menu | Tag = -1>");
    EXPECT_EQ(menu->getContentSize().width, kWidth);
    EXPECT_EQ(menu->getContentSize().height, kHeight);
    EXPECT_TRUE(menu->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(a->getLocalZOrder(), 0);
    EXPECT_EQ(b->getLocalZOrder(), 1);
    EXPECT_TRUE(menu->isCascadeOpacityEnabled());
    // The list ends at the first null.
    Menu* cut = Menu::create(button("c", 0, 0), nullptr, button("d", 0, 0));
    EXPECT_EQ(cut->getChildrenCount(), 1);
    // An empty item list still makes a menu, with no children.
    EXPECT_EQ(Menu::create()->getChildrenCount(), 0);
}

TEST_F(MenuTest, ATapActivatesTheItemUnderItWithTheItemAsSender) {
    struct Case {
        float x, y;
        Journal activated;
    };
    // a spans 150..250 x 270..330. (152, 272) lies just inside its lower-left corner and (248,
    // 528) just inside b's upper-right. (200, 400) falls between the buttons, (140, 300) left of
    // a, and (260, 500) right of b, so those three activate nothing.
    const std::vector<Case> cases = {
        {200, 300, {"a 1"}}, {152, 272, {"a 1"}}, {248, 528, {"b 2"}},
        {200, 400, {}},      {140, 300, {}},      {260, 500, {}},
    };
    for (const Case& c : cases) {
        activated.clear();
        tap(c.x, c.y);
        EXPECT_EQ(activated, c.activated) << c.x << "," << c.y;
    }
}

TEST_F(MenuTest, TheHitTestFollowsTheMenusAndTheItemsTransforms) {
    // The menu scales about the window's middle (320, 568): a's centre goes to (260, 434).
    menu->setScale(0.5f);
    a->setRotation(90);
    // A frame runs between the transform changes and the first tap.
    frames(1);
    struct Case {
        float x, y;
        bool hits;
    };
    // Turned a quarter, a spans 60 x 100 points, then halved: 245..275 x 409..459.
    for (const Case& c : std::vector<Case>{{260, 434, true},
                                           {247, 434, true},
                                           {243, 434, false},
                                           {273, 434, true},
                                           {277, 434, false},
                                           {260, 457, true},
                                           {260, 462, false}}) {
        activated.clear();
        tap(c.x, c.y);
        // Only a's activation counts as a hit. b's centre scales to (260, 534), spanning 509..559
        // in y, so none of these points reach it. For example, (243, 434) lies 17 points left of
        // the centre, past the 15-point half-width, and misses.
        EXPECT_EQ(activated == Journal{"a 1"}, c.hits) << c.x << "," << c.y;
    }
}

TEST_F(MenuTest, TheItemUnderTheFingerIsShownPressedAndTheOneTheTouchEndsOnIsActivated) {
    // Began on a shows a pressed and b normal. Moving onto b swaps which one is pressed, and
    // ending on b activates b, not a.
    touch(TouchPhase::Began, 200, 300);
    EXPECT_EQ(drawnPixels({{200, 300}, {200, 500}}), (std::vector<Pixel>{kPressed, kNormal}));
    touch(TouchPhase::Moved, 200, 500);
    EXPECT_EQ(drawnPixels({{200, 300}, {200, 500}}), (std::vector<Pixel>{kNormal, kPressed}));
    touch(TouchPhase::Ended, 200, 500);
    EXPECT_EQ(activated, Journal{"b 2"});
    EXPECT_EQ(drawnPixels({{200, 300}, {200, 500}}), (std::vector<Pixel>{kNormal, kNormal}));

    // Sliding off every item leaves nothing to activate.
    activated.clear();
    touch(TouchPhase::Began, 200, 300);
    touch(TouchPhase::Moved, 200, 400);
    EXPECT_FALSE(a->isSelected());
    // The menu claimed this touch at began, so even though it ends off every item the pad never
    // sees it.
    touch(TouchPhase::Ended, 200, 400);
    EXPECT_TRUE(activated.empty());
    EXPECT_TRUE(padTouches.empty());
}

TEST_F(MenuTest, TheLaterOfOverlappingItemsWinsAndHiddenOrDisabledOnesAreSkipped) {
    // over spans 150..250 x 290..350, so (200, 310) lies on both a and over. With equal z the
    // later child wins. over has no tag, hence "-1".
    MenuItemImage* over = button("over", 200, 320);
    menu->addChild(over);
    tap(200, 310);
    EXPECT_EQ(activated, Journal{"over -1"});

    // A higher z wins once a visit has sorted the children.
    activated.clear();
    a->setLocalZOrder(5);
    frames(1);
    tap(200, 310);
    EXPECT_EQ(activated, Journal{"a 1"});

    activated.clear();
    // With a disabled, this tap goes to over. Once over is hidden too, the next tap finds no item
    // and falls to the pad, which the single "pad began" line confirms.
    a->setEnabled(false);
    tap(200, 310);
    over->setVisible(false);
    tap(200, 310);
    EXPECT_EQ(activated, Journal{"over -1"});
    EXPECT_EQ(padTouches, Journal{"pad began"});
}

TEST_F(MenuTest, AClaimedTouchIsSwallowedAndAMissedOneFallsToTheLayerBelow) {
    tap(200, 300);
    EXPECT_TRUE(padTouches.empty());
    // (400, 300) misses every item, so the menu does not claim it.
    tap(400, 300);
    EXPECT_EQ(padTouches, Journal{"pad began"});
}

TEST_F(MenuTest, AHiddenAncestorOrADisabledMenuClaimsNothing) {
    // These three switches are: disabling the menu, hiding the menu, and hiding an ancestor. Each
    // one, while off, must let the tap through to the pad. Each one, once back on, must let a
    // activate again.
    const std::vector<std::function<void(bool)>> switches = {
        [this](bool on) { menu->setEnabled(on); },
        [this](bool on) { menu->setVisible(on); },
        [this](bool on) { scene->setVisible(on); },
    };
    for (const auto& turn : switches) {
        padTouches.clear();
        activated.clear();
        turn(false);
        tap(200, 300);
        EXPECT_TRUE(activated.empty());
        EXPECT_EQ(padTouches, Journal{"pad began"});
        turn(true);
        tap(200, 300);
        EXPECT_EQ(activated, Journal{"a 1"});
    }
}

TEST_F(MenuTest, ACancelledTouchUnpressesAndActivatesNothing) {
    touch(TouchPhase::Began, 200, 300);
    EXPECT_TRUE(a->isSelected());
    // The test expects minimising the window to cancel the touch in flight, which unpresses a. The
    // Ended that follows the restore then activates nothing. A fresh tap afterwards works as
    // normal.
    host::TestDriver::minimise(shell());
    host::TestDriver::pumpEvents();
    EXPECT_FALSE(a->isSelected());
    host::TestDriver::restore(shell());
    touch(TouchPhase::Ended, 200, 300);
    EXPECT_TRUE(activated.empty());
    tap(200, 300);
    EXPECT_EQ(activated, Journal{"a 1"});
}

// Each callback frees what holds it, mid-activation; the menu must not touch any of it
// afterwards (the address sanitizer run checks that).
TEST_F(MenuTest, ACallbackMayRemoveItsItemItsMenuOrItsWholeScreen) {
    struct Case {
        const char* name;
        std::function<void(kite::Layer* holder, kite::Node* item)> remove;
    };
    const std::vector<Case> cases = {
        {"item", [](kite::Layer*, kite::Node* item) { item->removeFromParent(); }},
        {"menu", [](kite::Layer*, kite::Node* item) { item->getParent()->removeFromParent(); }},
        {"holder", [](kite::Layer* holder, kite::Node*) { holder->removeFromParent(); }},
        {"scene",
         [](kite::Layer*, kite::Node*) {
             kite::Director::getInstance()->replaceScene(kite::Scene::create());
         }},
    };
    // Each pass builds a fresh layer at z 2 on whatever scene is running. The case that replaces
    // the scene comes last, so every earlier holder lands on the fixture's scene.
    for (const Case& c : cases) {
        kite::Layer* holder = kite::Layer::create();
        kite::Scene* screen = kite::Director::getInstance()->getRunningScene();
        screen->addChild(holder, 2);
        int calls = 0;
        auto* item = MenuItemImage::create(kite_test::MenuFixture::picture("n.png", kNormal), "",
                                           [&](kite::Ref* sender) {
                                               // The sender is the item itself. It is handed on so
                                               // the case can remove it or its ancestors.
                                               c.remove(holder, static_cast<kite::Node*>(sender));
                                               // Reads the closure, which the item owns.
                                               ++calls;
                                           });
        item->setPosition(400, 800);
        Menu* own = Menu::create(item);
        own->setPosition(0, 0);
        holder->addChild(own);
        frames(1);
        tap(400, 800);
        // Two frames let the removal or the scene swap take effect. A second tap on the same point
        // must then find nothing to call, so calls stays 1.
        frames(2);
        EXPECT_EQ(calls, 1) << c.name;
        tap(400, 800);
        EXPECT_EQ(calls, 1) << c.name;
    }
}

TEST_F(MenuTest, RemovingThePressedItemBeforeTheTouchEndsLeavesNothingToActivate) {
    const std::vector<std::function<void()>> removals = {
        [this] { a->removeFromParent(); },
        [this] { menu->removeAllChildren(); },
    };
    for (const auto& remove : removals) {
        // A new a is made each pass because the previous pass removed it. In the first pass
        // SetUp's a is still in the menu at the same point. So the Ended below lands on that a. It
        // must still activate nothing, because the item tracked since Began is gone.
        a = button("a", 200, 300);
        menu->addChild(a);
        touch(TouchPhase::Began, 200, 300);
        remove();
        frames(1);
        touch(TouchPhase::Ended, 200, 300);
        EXPECT_TRUE(activated.empty());
    }
}

TEST_F(MenuTest, LeavingTheSceneWhileTrackingUnpressesAndReturnsToWaiting) {
    // The retain keeps the menu alive while it is out of the scene, and the release below balances
    // it. Removal during tracking unpresses a. After re-adding and one frame, a plain tap
    // activates a again, so the menu has gone back to waiting for a new touch.
    menu->retain();
    touch(TouchPhase::Began, 200, 300);
    menu->removeFromParent();
    EXPECT_FALSE(a->isSelected());
    touch(TouchPhase::Ended, 200, 300);
    scene->addChild(menu, 1);
    menu->release();
    frames(1);
    tap(200, 300);
    EXPECT_EQ(activated, (Journal{"a 1"}));
}

}  // namespace
