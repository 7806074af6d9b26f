/*
 * Drives the shop scene headlessly and checks what the player would see and what lands in the
 * saved Prop table. openShop pushes the scene, runs one frame and picks out the offers menu, the
 * count label and the effect sprite. Every later check reads those nodes or the database. Taps go
 * through the fixture's touch path at shares of the screen. ShoppingMallTest checks tab switching,
 * purchases, clamping of counts, a broken Prop table and closing. ShoppingMallScreensTest grabs
 * frames on the phone and the tablet and compares pixels with the shop's own picture files.
 */
#include "game/ShoppingMall.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "kite/2d/LabelAtlas.h"
#include "kite/2d/Menu.h"
#include "kite/2d/MenuItemImage.h"
#include "kite/2d/Scene.h"
#include "kite/2d/Sprite.h"
#include "kite/base/Director.h"
#include "kite/base/EventDispatcher.h"
#include "kite/base/EventListenerCustom.h"
#include "kite/renderer/TextureCache.h"
#include "tests/game/ShoppingMallFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/OwnProcess.h"

namespace {

using kite_test::Placement;

// The three effect pictures, one per tab; effectShown matches a sprite's texture against each of
// them to tell which one is shown.
const char* const kEffects[] = {"shop/zuoyong.png", "shop/helpZuoyong.png", "shop/quanZuoyong.png"};

// One tab as the player sees it.
struct Tab {
    const char* name;
    float x;  // of the tab button, a share of the width
    // Tags of the menu items that must be visible on this tab; for every tab they equal the amount
    // the item buys, as EachOfferAddsItsAmountToItsColumnOnly uses.
    std::set<int> offers;
    const char* effect;
    // The effect sprite's x as a share of the screen width; the sprite stays at 0.7 of the height.
    float effectX;
    // Column of the Prop table that this tab's purchases add to.
    const char* column;
};

const Tab kFileTab{"file", 0.2f, {1, 3, 9}, "shop/zuoyong.png", 0.38f, "fileProp"};
const Tab kHelpTab{"help", 0.5f, {6, 15, 35}, "shop/helpZuoyong.png", 0.52f, "helpProp"};
const Tab kRingTab{"ring", 0.8f, {5}, "shop/quanZuoyong.png", 0.45f, "circleProp"};

class ShoppingMallTest : public kite_test::ShoppingMallFixture {
protected:
    kite::Director* director() { return kite::Director::getInstance(); }

    // Needs a fresh shop each time: the one frame lets the pushed scene become the running one,
    // and only then are the shop's children searched.
    void openShop() {
        shop = nullptr;
        shopScene = ShoppingMall::createScene();
        director()->pushScene(shopScene);
        frames(1);
        ASSERT_EQ(director()->getRunningScene(), shopScene);
        for (kite::Node* child : shopScene->getChildren()) {
            // Keeps the first child that is a ShoppingMall and ignores any later one.
            shop = shop ? shop : dynamic_cast<ShoppingMall*>(child);
        }
        ASSERT_NE(shop, nullptr);
        // On a repeat type the last child wins for the menu and the label; the checks below fail
        // the test if any of the three is never found.
        for (kite::Node* child : shop->getChildren()) {
            if (auto* menu = dynamic_cast<kite::Menu*>(child)) {
                offersMenu = menu;
            } else if (auto* label = dynamic_cast<kite::LabelAtlas*>(child)) {
                count = label;
            } else if (auto* sprite = dynamic_cast<kite::Sprite*>(child);
                       sprite && !effectShown(sprite).empty()) {
                effect = sprite;
            }
        }
        ASSERT_NE(offersMenu, nullptr);
        ASSERT_NE(count, nullptr);
        ASSERT_NE(effect, nullptr);
    }

    std::string effectShown(kite::Sprite* sprite) {
        for (const char* file : kEffects) {
            // Compares texture pointers, so a match means the sprite uses the very texture the
            // cache holds for that file.
            if (sprite->getTexture() == director()->getTextureCache()->addImage(file)) {
                return file;
            }
        }
        // Empty when the sprite shows none of the effects; openShop relies on this to skip other
        // sprites.
        return "";
    }

    std::set<int> shownOffers() {
        std::set<int> shown;
        for (kite::Node* item : offersMenu->getChildren()) {
            // Items tagged 0 or below are left out, and so is an offer that is hidden, so the set
            // holds only the offers the player can tap.
            if (item->getTag() > 0 && item->isVisible()) {
                shown.insert(item->getTag());
            }
        }
        return shown;
    }

    void expectTab(const Tab& tab, const std::string& shownCount) {
        SCOPED_TRACE(tab.name);
        EXPECT_EQ(shownOffers(), tab.offers);
        EXPECT_EQ(effectShown(effect), tab.effect);
        // For example, on a screen 640 wide the save-point tab's effect must sit at x 243.2 (640 ×
        // 0.38).
        EXPECT_FLOAT_EQ(effect->getPosition().x, screen().width * tab.effectX);
        EXPECT_EQ(count->getString(), shownCount);
    }

    // All three tab buttons sit at 0.8 of the height; only the x share differs.
    void tapTab(const Tab& tab) { tapAt(screen().width * tab.x, screen().height * 0.8f); }
    // The offer in the first (0.55), second (0.45) or third (0.35) row.
    void tapOffer(float row) { tapAt(screen().width * 0.5f, screen().height * row); }
    void tapClose() { tapAt(screen().width * 0.9f, screen().height * 0.9f); }

    // Set by openShop; these point into the running scene graph and are not owned by the test.
    kite::Scene* shopScene = nullptr;
    ShoppingMall* shop = nullptr;
    kite::Menu* offersMenu = nullptr;
    kite::LabelAtlas* count = nullptr;
    kite::Sprite* effect = nullptr;
};

TEST_F(ShoppingMallTest, OpensOnTheSavePointTabAndEachTabShowsItsOffersPictureAndCount) {
    // Distinct counts per column (7, 8, 9), so a label showing the wrong column's value is caught.
    setProps(7, 8, 9);
    ASSERT_NO_FATAL_FAILURE(openShop());
    expectTab(kFileTab, "7");
    // The last pair returns to the save-point tab, which checks that switching back restores its
    // offers, picture and count.
    for (auto [tab, shown] : {std::pair{kHelpTab, "8"}, {kRingTab, "9"}, {kFileTab, "7"}}) {
        tapTab(tab);
        expectTab(tab, shown);
    }
}

TEST_F(ShoppingMallTest, EachOfferAddsItsAmountToItsColumnOnly) {
    struct Case {
        const Tab& tab;
        float row;
        int amount;
    };
    // Rows 0.55, 0.45 and 0.35 are the first, second and third offer; the amounts are the offers'
    // tags.
    const Case cases[] = {{kFileTab, 0.55f, 1}, {kFileTab, 0.45f, 3},  {kFileTab, 0.35f, 9},
                          {kHelpTab, 0.55f, 6}, {kHelpTab, 0.45f, 15}, {kHelpTab, 0.35f, 35},
                          {kRingTab, 0.55f, 5}};
    ASSERT_NO_FATAL_FAILURE(openShop());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tab.column) + " +" + std::to_string(c.amount));
        // The shop stays open across cases, so every column is reset to 10 to keep earlier
        // purchases out of this case.
        setProps(10, 10, 10);
        tapTab(c.tab);
        // Buying twice checks that the second purchase adds to the stored value; for example, the
        // help tab's third row gives 10 + 2 × 35 = 80.
        tapOffer(c.row);
        tapOffer(c.row);
        const std::string bought = std::to_string(10 + 2 * c.amount);
        for (const char* column : {"fileProp", "helpProp", "circleProp"}) {
            // Only the tab's own column may change; the other two must still read 10.
            EXPECT_EQ(prop(column), column == std::string(c.tab.column) ? bought : "10") << column;
        }
        EXPECT_EQ(count->getString(), bought);
    }
}

TEST_F(ShoppingMallTest, EveryTabSwitchReadsTheCountAnew) {
    ASSERT_NO_FATAL_FAILURE(openShop());
    tapTab(kHelpTab);
    // Fresh saved progress holds 10 here, so buying 35 gives 45.
    tapOffer(0.35f);
    EXPECT_EQ(count->getString(), "45");
    // Changed behind the shop's back; leaving the tab and coming back must show 3, so the count is
    // not kept from before.
    database().rows("update Prop set helpProp=3");
    tapTab(kRingTab);
    tapTab(kHelpTab);
    EXPECT_EQ(count->getString(), "3");
}

// Whatever the file holds, a count is shown and added to within 0..999999999: a hostile one
// (as another program may write it) is brought into range before the shop adds to it.
TEST_F(ShoppingMallTest, CountsStayWithinNineDigits) {
    struct Case {
        const char* stored;  // as SQL
        float row;           // on the save-point tab: 0.55 buys 1, 0.35 buys 9
        const char* shown;
        const char* after;
    };
    // For example, 999999995 plus 9 would be 1000000004 and is held at 999999999; -2147483648
    // shows as 0 and buying 9 gives 9. The quoted value is stored as text, not as a number.
    const Case cases[] = {{"999999990", 0.35f, "999999990", "999999999"},
                          {"999999995", 0.35f, "999999995", "999999999"},
                          {"999999998", 0.55f, "999999998", "999999999"},
                          {"999999999", 0.55f, "999999999", "999999999"},
                          {"2147483647", 0.35f, "999999999", "999999999"},
                          {"99999999999", 0.55f, "999999999", "999999999"},
                          {"-2147483648", 0.35f, "0", "9"},
                          {"'-99999999999'", 0.55f, "0", "1"},
                          {"-1", 0.55f, "0", "1"}};
    ASSERT_NO_FATAL_FAILURE(openShop());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // An update answers no rows; a non-empty answer is the one "error: ..." row that
        // SqliteFile::rows gives for a failing statement.
        ASSERT_TRUE(database().rows(std::string("update Prop set fileProp=") + c.stored).empty());
        // Tapping the tab makes the shop read the stored value again before the count is checked.
        tapTab(kFileTab);
        EXPECT_EQ(count->getString(), c.shown);
        tapOffer(c.row);
        EXPECT_EQ(prop("fileProp"), c.after);
        EXPECT_EQ(count->getString(), c.after);
    }
}

TEST_F(ShoppingMallTest, AnUnreadablePropTableCountsAsZero) {
    // With the table gone, reading fails and the count falls back to 0. The purchase of 3 is still
    // shown even though writing it is logged as failing.
    database().rows("drop table Prop");
    kite_test::LogCapture log;
    ASSERT_NO_FATAL_FAILURE(openShop());
    EXPECT_EQ(count->getString(), "0");
    tapOffer(0.45f);
    EXPECT_EQ(count->getString(), "3");
    EXPECT_TRUE(log.contains("select table row failed"));
    EXPECT_TRUE(log.contains("插入记录失败"));
}

TEST_F(ShoppingMallTest, APurchaseWithNoPropRowIsLogged) {
    // The table is kept but has no row, so the purchase's update changes nothing; the log must
    // name the statement it ran.
    database().rows("delete from Prop");
    kite_test::LogCapture log;
    ASSERT_NO_FATAL_FAILURE(openShop());
    tapOffer(0.45f);
    EXPECT_TRUE(log.contains("更新未改变任何记录：update Prop set fileProp = 3"));
}

TEST_F(ShoppingMallTest, ClosingPostsShopUIThenResumesAndPops) {
    // Runs once with the director paused beforehand and once running, since closing must resume it
    // in both cases.
    for (bool pausedFirst : {true, false}) {
        SCOPED_TRACE(pausedFirst ? "paused" : "running");
        ASSERT_NO_FATAL_FAILURE(openShop());
        if (pausedFirst) {
            director()->pause();
        }
        std::vector<std::string> seen;
        auto* listener = director()->getEventDispatcher()->addCustomEventListener(
            "shopUI", [&](kite::EventCustom*) {
                // Records the director's state at the moment shopUI is dispatched. The expectation
                // is exactly one post, made while the shop is still the running scene and before
                // any resume.
                seen.push_back(
                    std::string(director()->isPaused() ? "paused" : "running") +
                    (director()->getRunningScene() == shopScene ? " in the shop" : " elsewhere"));
            });
        tapClose();
        // Removed within the round because the handler holds `seen` by reference, and `seen` ends
        // with this round.
        director()->getEventDispatcher()->removeEventListener(listener);
        EXPECT_EQ(seen, std::vector<std::string>{std::string(pausedFirst ? "paused" : "running") +
                                                 " in the shop"});
        EXPECT_FALSE(director()->isPaused());
        // The pop only shows after another frame has run.
        frames(1);
        EXPECT_EQ(director()->getRunningScene(), scene);
    }
}

// The pictures on screen, each where it belongs.
class ShoppingMallScreensTest : public kite_test::ShoppingMallScreenFixture {
protected:
    // The share of the picture shown at (x, y), in shares of the screen, scaled by s.
    double shown(const char* file, float x, float y) {
        const kite::Size size = screen();
        // The test expects pictures scaled by width/640; for example, a surface 1280 wide gives s
        // = 2.
        const float s = size.width / 640;
        return shownShare(file, Placement{{size.width * x, size.height * y}, s, s, {}});
    }
    // The share of the count label's glyph at index i that shows digit d.
    double digitShown(int i, int d) {
        const kite::Size size = screen();
        const float s = size.width / 640;
        // Glyphs are 22 × 94 file pixels and the label starts at 0.3 of the width. With s = 1 on a
        // width of 640, glyph 1 is centred at 192 + 1.5 × 22 = 225, and digit 4 is read from x 88
        // of shuzi.png.
        return shownShare("shop/shuzi.png",
                          Placement{{size.width * 0.3f + (i + 0.5f) * 22 * s, size.height * 0.65f},
                                    s,
                                    s,
                                    kite::Rect(d * 22.0f, 0, 22, 94)});
    }
};

TEST_P(ShoppingMallScreensTest, ThreeTabsScreens) {
    // False in the process that only starts the run on the other screen, so that process stops
    // here.
    if (!kite_test::OwnProcess::onScreen(GetParam())) {
        return;
    }
    // Two-digit counts per column give each tab its own tens and ones digits to look for in the
    // grabbed frame.
    setProps(12, 34, 56);
    kite::Director::getInstance()->pushScene(ShoppingMall::createScene());
    frames(1);
    struct Screen {
        const Tab& tab;
        std::vector<const char*> offers;  // top row first
        const char* other;                // another tab's offer in the top row
        int tens, ones;
    };
    const Screen screens[] = {
        {kFileTab, {"shop/s1.png", "shop/s3.png", "shop/s9.png"}, "shop/H6.png", 1, 2},
        {kHelpTab, {"shop/H6.png", "shop/H15.png", "shop/H35.png"}, "shop/s1.png", 3, 4},
        {kRingTab, {"shop/q5.png"}, "shop/H6.png", 5, 6}};
    for (const Screen& at : screens) {
        SCOPED_TRACE(at.tab.name);
        tapAt(screen().width * at.tab.x, screen().height * 0.8f);
        grabFrame(std::string("shop-") + at.tab.name);
        for (size_t row = 0; row < at.offers.size(); ++row) {
            // Rows step down by 0.1 from 0.55, matching tapOffer's rows.
            EXPECT_GT(shown(at.offers[row], 0.5f, 0.55f - 0.1f * row), 0.9) << at.offers[row];
        }
        // Another tab's top offer drawn at the same place must mostly not match, which shows the
        // grab tells the pictures apart.
        EXPECT_LT(shown(at.other, 0.5f, 0.55f), 0.5);
        // Every effect is compared at this tab's effect position; only the tab's own effect may
        // match there.
        for (const char* effect : kEffects) {
            if (effect == std::string(at.tab.effect)) {
                EXPECT_GT(shown(effect, at.tab.effectX, 0.7f), 0.9) << effect;
            } else {
                EXPECT_LT(shown(effect, at.tab.effectX, 0.7f), 0.5) << effect;
            }
        }
        EXPECT_GT(digitShown(0, at.tens), 0.9);
        EXPECT_GT(digitShown(1, at.ones), 0.9);
        EXPECT_GT(shown("shop/yongyou.png", 0.2f, 0.65f), 0.9);
        EXPECT_GT(shown("shop/fileButton.png", 0.2f, 0.8f), 0.9);
        EXPECT_GT(shown("shop/helpButton.png", 0.5f, 0.8f), 0.9);
        EXPECT_GT(shown("shop/huanButton.png", 0.8f, 0.8f), 0.9);
        EXPECT_GT(shown("shop/closeButton.png", 0.9f, 0.9f), 0.9);
        // Around the pictures in front of it.
        EXPECT_GT(shown("shop/shopBG.jpg", 0.5f, 0.5f), 0.6);
    }
}

// Names each instance after its screen, "phone" or "tablet".
INSTANTIATE_TEST_SUITE_P(Screens, ShoppingMallScreensTest, ::testing::Values("phone", "tablet"),
                         [](const auto& test) { return std::string(test.param); });

}  // namespace
