/*
 * Tests menu items: image items that show a normal, pressed or disabled picture, and toggles that
 * cycle through sub-items. MenuFixture supplies button(), picture(), the colour constants and
 * drawnPixel(s), which render a frame and read back pixels. shown() puts an item alone in a menu
 * at the origin, so the item's position is its place on the surface. Checks cover sizes, child
 * tags, refusals logged by name, and toggle callbacks.
 */
#include "kite/2d/MenuItem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kite/2d/Menu.h"
#include "kite/2d/MenuItemImage.h"
#include "kite/2d/MenuItemToggle.h"
#include "kite/2d/Sprite.h"
#include "tests/kite/2d/MenuTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using kite::Menu;
using kite::MenuItem;
using kite::MenuItemImage;
using kite::MenuItemToggle;
using kite::Ref;
using kite::Size;
using kite::Vec2;
using kite_test::kBackground;
using kite_test::kDisabled;
using kite_test::kNormal;
using kite_test::kPressed;
using kite_test::Pixel;

class MenuItemTest : public kite_test::MenuFixture {
protected:
    // The item alone in a menu at the origin, as the game places its menus.
    template <typename Item>
    Item* shown(Item* item) {
        // The item list ends with nullptr.
        Menu* menu = Menu::create(item, nullptr);
        menu->setPosition(0, 0);
        scene->addChild(menu);
        return item;
    }
};

TEST_F(MenuItemTest, AnImageItemTakesItsNormalPictureAndKeepsItsImagesAtItsOrigin) {
    MenuItemImage* item = button("a", 200, 300);
    // The button is 100 x 60 at (200, 300) with a centred anchor, so its rect starts at (150,
    // 270).
    EXPECT_TRUE(item->getContentSize().equals(Size(100, 60)));
    EXPECT_EQ(item->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_TRUE(item->isEnabled());
    EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(item->rect().equals(kite::Rect(150, 270, 100, 60)));
    // The pictures are children tagged 1, 2 and 3, each anchored at its lower-left corner; tag 1
    // is the normal image.
    for (int tag : {1, 2, 3}) {
        ASSERT_NE(item->getChildByTag(tag), nullptr) << tag;
        EXPECT_EQ(item->getChildByTag(tag)->getAnchorPoint(), Vec2::ZERO);
    }
    EXPECT_EQ(item->getChildByTag(1), item->getNormalImage());
    // The tag is -1 when none has been set.
    EXPECT_EQ(item->getDescription(), "<MenuItem | tag = -1>");
}

// The item spans 150..250 x 270..330.
TEST_F(MenuItemTest, SelectingAndDisablingShowTheMatchingPicture) {
    MenuItemImage* item = shown(button("a", 200, 300));
    EXPECT_EQ(drawnPixel(200, 300), kNormal);
    item->selected();
    // Two probes lie just inside opposite corners and one lies two pixels left of the left edge.
    EXPECT_EQ(drawnPixels({{152, 272}, {248, 328}, {148, 300}}),
              (std::vector<Pixel>{kPressed, kPressed, kBackground}));
    item->unselected();
    EXPECT_EQ(drawnPixel(200, 300), kNormal);
    item->setEnabled(false);
    EXPECT_EQ(drawnPixel(200, 300), kDisabled);
    item->setEnabled(true);
    EXPECT_EQ(drawnPixel(200, 300), kNormal);
}

TEST_F(MenuItemTest, WithoutADisabledPictureADisabledItemShowsItsNormalOne) {
    MenuItemImage* item =
        shown(MenuItemImage::create(picture("n.png", kNormal), picture("p.png", kPressed)));
    item->setPosition(200, 300);
    item->setEnabled(false);
    EXPECT_EQ(drawnPixel(200, 300), kNormal);
}

TEST_F(MenuItemTest, AnUnreadablePictureLeavesThatImageOutAndIsLoggedByName) {
    kite_test::LogCapture log;
    // With the normal picture missing, the content size stays 0 x 0 and only the selected image is
    // set.
    MenuItemImage* item =
        MenuItemImage::create(folder.at("missing.png"), picture("p.png", kPressed));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getNormalImage(), nullptr);
    EXPECT_NE(item->getSelectedImage(), nullptr);
    EXPECT_TRUE(item->getContentSize().equals(Size(0, 0)));
    EXPECT_TRUE(log.contains("missing.png"));

    MenuItemImage* empty = MenuItemImage::create();
    // An item made with no pictures has no children and starts enabled.
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getChildrenCount(), 0);
    EXPECT_TRUE(empty->isEnabled());
}

TEST_F(MenuItemTest, ANewNormalImageReplacesTheOldOneAndGivesItsSize) {
    MenuItemImage* item = shown(button("a", 200, 300));
    kite::Node* pressed = item->getSelectedImage();
    item->setNormalImage(kite::Sprite::create(picture("small.png", kDisabled, 40, 20)));
    EXPECT_TRUE(item->getContentSize().equals(Size(40, 20)));
    // The child count stays at 3, so the new image replaced the old one rather than being added.
    EXPECT_EQ(item->getChildrenCount(), 3);
    EXPECT_EQ(item->getSelectedImage(), pressed);
    // The item now spans 180..220 x 290..310 and shows the new picture.
    EXPECT_EQ(drawnPixels({{182, 292}, {230, 300}}), (std::vector<Pixel>{kDisabled, kBackground}));
}

TEST_F(MenuItemTest, AnImageThatAlreadyHasAParentIsRefused) {
    MenuItemImage* item = button("a", 200, 300);
    MenuItemImage* other = button("b", 0, 0);
    kite_test::LogCapture log;
    // other's normal image already has other as its parent, so the call is refused and item keeps
    // its own image.
    item->setNormalImage(other->getNormalImage());
    EXPECT_NE(item->getNormalImage(), other->getNormalImage());
    EXPECT_EQ(other->getNormalImage()->getParent(), other);
    EXPECT_TRUE(log.contains("already has a parent"));
}

// The callback records the toggle's index at call time, which shows whether the index moved before
// the call.
class Switch : public Ref {
public:
    void pressed(Ref* sender) {
        // Assumes the sender is a MenuItemToggle.
        indexes.push_back(static_cast<MenuItemToggle*>(sender)->getSelectedIndex());
    }
    std::vector<unsigned> indexes;
};

TEST_F(MenuItemTest, AToggleStartsOnItsFirstItemAndEachActivationMovesOnBeforeItsCallback) {
    Switch target;
    MenuItemImage* on =
        MenuItemImage::create(picture("on.png", kNormal), picture("on.png", kNormal));
    MenuItemImage* off = MenuItemImage::create(picture("off.png", kDisabled, 50, 40),
                                               picture("off.png", kDisabled, 50, 40));
    MenuItemToggle* toggle =
        MenuItemToggle::createWithTarget(&target, &Switch::pressed, on, off, nullptr);
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    EXPECT_EQ(toggle->getChildByTag(MenuItemToggle::CURRENT_ITEM_TAG), on);
    EXPECT_TRUE(toggle->getContentSize().equals(Size(100, 60)));
    // The shown sub-item sits at the centre of the toggle's 100 x 60 content, (50, 30).
    EXPECT_EQ(on->getPosition(), Vec2(50, 30));

    toggle->activate();
    toggle->activate();
    toggle->activate();
    // Three activations move the index 0→1, 1→0 and 0→1, and each callback sees the new index.
    EXPECT_EQ(target.indexes, (std::vector<unsigned>{1, 0, 1}));
    EXPECT_EQ(toggle->getChildByTag(MenuItemToggle::CURRENT_ITEM_TAG), off);
    // Only the shown sub-item is a child; the other is detached.
    EXPECT_EQ(on->getParent(), nullptr);
    EXPECT_EQ(toggle->getChildrenCount(), 1);
    EXPECT_TRUE(toggle->getContentSize().equals(Size(50, 40)));
    // The content size follows the 50 x 40 sub-item, which is centred at (25, 20).
    EXPECT_EQ(off->getPosition(), Vec2(25, 20));

    // Pressing shows on the shown sub-item; enabling reaches every sub-item.
    toggle->selected();
    EXPECT_TRUE(off->isSelected());
    EXPECT_FALSE(on->isSelected());
    toggle->setEnabled(false);
    EXPECT_FALSE(on->isEnabled());
    EXPECT_FALSE(off->isEnabled());
    // A disabled toggle does not call back, so the count stays at 3.
    toggle->activate();
    EXPECT_EQ(target.indexes.size(), 3u);
}

TEST_F(MenuItemTest, AToggleDrawsItsShownSubItemAtItsPlace) {
    Switch target;
    MenuItemToggle* toggle = shown(MenuItemToggle::createWithTarget(
        &target, &Switch::pressed, MenuItemImage::create(picture("on.png", kNormal), ""),
        MenuItemImage::create(picture("off.png", kDisabled, 50, 40), "")));
    toggle->setPosition(200, 300);
    // At (200, 300) the first sub-item spans 150..250 x 270..330. After activation the 50 x 40 one
    // spans 175..225 x 280..320, so (152, 272) turns to background.
    EXPECT_EQ(drawnPixels({{152, 272}, {200, 300}}), (std::vector<Pixel>{kNormal, kNormal}));
    toggle->activate();
    EXPECT_EQ(drawnPixels({{152, 272}, {200, 300}}), (std::vector<Pixel>{kBackground, kDisabled}));
}

TEST_F(MenuItemTest, AnIndexPastTheSubItemsIsRefused) {
    Switch target;
    MenuItemImage* only = MenuItemImage::create();
    MenuItemToggle* toggle = MenuItemToggle::createWithTarget(&target, &Switch::pressed, only);
    kite_test::LogCapture log;
    // There is only index 0, so index 1 is refused and logged.
    toggle->setSelectedIndex(1);
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    EXPECT_EQ(toggle->getChildByTag(MenuItemToggle::CURRENT_ITEM_TAG), only);
    EXPECT_TRUE(log.contains("no sub-item 1"));
    // One sub-item: activation stays on it and still calls back.
    toggle->activate();
    EXPECT_EQ(target.indexes, (std::vector<unsigned>{0}));
}

}  // namespace
