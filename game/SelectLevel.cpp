/*
 * Builds the level selection. init prepares the progress database and then builds a horizontal
 * pager: five pages of screen width inside a scroll view whose own touch handling is off, so this
 * layer's touch handlers and the arrow buttons move it page by page. The pager opens on the page
 * of the last entered level, and the top prop counters, bottom menu and event listeners are added
 * after it. Pressing a locked level only records it. A save-point level enters the game at once.
 * Any other level opens AlertLayer; its event then spends a save prop or opens RemindLayer. The
 * shop event refreshes the counters.
 */
#include "game/SelectLevel.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>

#include "extensions/ScrollView.h"
#include "game/AlertLayer.h"
#include "game/DataUtil.h"
#include "game/GameNames.h"
#include "game/GameScene.h"
#include "game/LayerInput.h"
#include "game/Layout.h"
#include "game/Overlay.h"
#include "game/Pictures.h"
#include "game/ProgressRows.h"
#include "game/ProgressSchema.h"
#include "game/RemindLayer.h"
#include "game/SceneWith.h"
#include "game/ShoppingMall.h"
#include "game/SmartRes.h"
#include "host/Audio.h"
#include "kite/2d/LabelAtlas.h"
#include "kite/2d/Menu.h"
#include "kite/2d/MenuItemToggle.h"
#include "kite/2d/Scene.h"
#include "kite/2d/Sprite.h"
#include "kite/base/Create.h"
#include "kite/base/Director.h"
#include "kite/base/EventDispatcher.h"
#include "kite/base/EventListenerCustom.h"
#include "kite/base/Log.h"
#include "kite/base/StringUtils.h"
#include "kite/base/UserDefault.h"

namespace {

// Used both when a cell is built and when a save point is spent, so the swapped image matches a
// freshly built one.
constexpr const char* kSavePointButton = "selectlevel/fileLevelButton.png";
constexpr float kPageScrollSeconds = 0.3f;
// A shorter horizontal drag only snaps the pager back to its page.
constexpr float kSwipeThreshold = 20.0f;
// Each try opens the file without waiting for its lock, so it costs a frame nothing.
constexpr float kLockRetrySeconds = 1.0f;

// A button showing the picture when normal and pressed, or null with the file named in the
// log: an item without its picture has no size and could never be pressed.
kite::MenuItemImage* pictureButton(const std::string& file, const kite::MenuCallback& callback) {
    kite::MenuItemImage* item = kite::MenuItemImage::create(file, file, callback);
    // MenuItemImage::create may return an item with no normal image; such an item is rejected
    // here, just like a null one.
    if (!item || !item->getNormalImage()) {
        pictures::logMissing(file);
        return nullptr;
    }
    return item;
}

kite::LabelAtlas* countLabel(const std::string& text, const std::string& charMap, int cellWidth,
                             int cellHeight, char startChar) {
    kite::LabelAtlas* label =
        kite::LabelAtlas::create(text, charMap, cellWidth, cellHeight, startChar);
    // A null label is returned to the caller, which skips placing it; only the atlas file is
    // logged.
    if (!label) {
        pictures::logMissing(charMap);
    }
    return label;
}

void showArrow(kite::MenuItemImage* arrow, bool shown) {
    if (arrow) {
        arrow->setVisible(shown);
    }
}

kite::Director* director() {
    return kite::Director::getInstance();
}

// The page that holds the level: nine levels a page, level 1 on page 0.
int pageOfLevel(int level) {
    // Computed in long long so that level - 1 cannot overflow. Levels 1..9 give page 0 and 10
    // gives page 1; 0 or below clamps to page 0, and 46 or above clamps to page 4.
    const long long page = (static_cast<long long>(level) - 1) / 9;
    return static_cast<int>(std::clamp<long long>(page, 0, SelectLevel::kPageCount - 1));
}

}  // namespace

kite::Scene* SelectLevel::createScene() {
    return sceneWith<SelectLevel>();
}

SelectLevel* SelectLevel::create() {
    return kite::createWith(new (std::nothrow) SelectLevel(), &SelectLevel::init);
}

layout::Screen SelectLevel::screen() const {
    return layout::Screen::of(visibleSize, visibleOrigin);
}

// The listeners added in addListeners capture this and are registered with fixed priority. They
// are removed here by event name so that no event reaches a destroyed layer.
SelectLevel::~SelectLevel() {
    kite::EventDispatcher* dispatcher = director()->getEventDispatcher();
    dispatcher->removeCustomEventListeners(names::kAlertEvent);
    dispatcher->removeCustomEventListeners(names::kShopEvent);
}

bool SelectLevel::init() {
    if (!kite::Layer::init()) {
        return false;
    }
    // The tables must exist before any row is read below. While another holder keeps the file
    // locked, the grid is still built now, with unreadable rows showing as locked, and a retry
    // runs every second.
    ProgressSchema::prepare();
    if (DataUtil::isLockedOut()) {
        schedule(kite::scheduleSelector(&SelectLevel::retryLockedProgress), kLockRetrySeconds);
    }
    visibleSize = director()->getVisibleSize();
    visibleOrigin = director()->getVisibleOrigin();
    // The music toggle starts on its "open" item, so the flag starts true to match it.
    musicOn = true;
    // buildPager sets scrollView, which openOnPage and the touch handlers use, so it must succeed
    // first.
    if (!buildPager()) {
        return false;
    }
    openOnPage();
    addTopBar();
    addBottomMenu();
    addListeners();
    return true;
}

bool SelectLevel::buildPager() {
    scrollView = kite::extension::ScrollView::create(visibleSize);
    kite::Layer* content = kite::Layer::create();
    if (!scrollView || !content) {
        kite::log("选关页面创建失败");
        return false;
    }
    for (int page = 0; page < kPageCount; ++page) {
        addPage(content, page);
    }
    scrollView->setContainer(content);
    // The content is five page widths wide. Touch is disabled on the scroll view itself; page
    // moves come only through setContentOffset calls from this layer.
    scrollView->setContentSize(kite::Size(visibleSize.width * kPageCount, visibleSize.height));
    scrollView->setTouchEnabled(false);
    scrollView->setContentOffset(kite::Vec2::ZERO, false);
    addChild(scrollView, 0);
    return true;
}

void SelectLevel::addPage(kite::Node* content, int page) {
    const float w = visibleSize.width;
    const float h = visibleSize.height;
    const float pageX = w * page;
    const kite::Vec2 middle(pageX + w / 2, h / 2);
    // Pages 0 and 1 use gameBG1; pages 2 to 4 use gameBG3.
    const int backgroundNumber = page < 2 ? 1 : 3;
    if (kite::Sprite* background = pictures::load(
            kite::StringUtils::format("selectlevel/gameBG%d.jpg", backgroundNumber))) {
        layout::place(background, content, middle, w / background->getContentSize().width, 0);
    }
    // Only pages 0 to 3 get a title (micheng1 to micheng4).
    if (page <= 3) {
        if (kite::Sprite* title =
                pictures::load(kite::StringUtils::format("selectlevel/micheng%d.png", page + 1))) {
            layout::place(title, content, kite::Vec2(pageX + w / 2, 0.82f * h),
                          screen().scaled(1.2f), 3);
        }
    }
    if (kite::Sprite* board = pictures::load("selectlevel/circleBG1.png")) {
        layout::place(board, content, middle, 0.9f * w / board->getContentSize().width, 0);
    }
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            addCell(content, page, row, col);
        }
    }
}

void SelectLevel::addCell(kite::Node* content, int page, int row, int col) {
    const float w = visibleSize.width;
    const float h = visibleSize.height;
    const float pageX = w * page;
    // Number is 1..9 within the page. For example, page 2, row 1, column 0 gives number 4 and
    // level 22.
    const int number = 3 * row + col + 1;
    const int level = 9 * page + number;
    const kite::ValueMap data = progress::levelRow(level);
    // The last page has no rows yet; a level whose row cannot be read stays locked.
    const bool lastPage = page == kPageCount - 1;
    // A missing locked field counts as locked. The last page is always locked with zero stars,
    // whatever its rows hold.
    const bool locked = lastPage || progress::boolField(data, names::kLocked, true);
    const int stars = lastPage ? 0 : progress::intField(data, names::kStars);
    const bool saveFlag = progress::boolField(data, names::kSavePoint, false);

    // Row 1 runs right to left, which makes a snake path. Columns 0..2 sit at x = w/4, w/2, 3w/4,
    // reversed on row 1. Rows sit at 0.64h, 0.512h and 0.384h.
    const bool reversed = row == 1;
    const float buttonX = reversed ? 3 * w / 4 - (w / 4) * col : (w / 4) * (col + 1);
    const float rowY = 0.64f * h - (0.09f * h + 0.038f * h) * row;
    const kite::Vec2 button(pageX + buttonX, rowY);

    std::string image = "selectlevel/levelNumberBG.png";
    if (locked) {
        if (kite::Sprite* lock = pictures::load("selectlevel/suo.png")) {
            layout::place(lock, content, button, 1, 4);
        }
    } else {
        // A save point overrides the picture, and an unlocked level with no stars shows weiJiesuo.
        // A locked cell keeps levelNumberBG with the lock sprite drawn above it at z 4.
        if (saveFlag) {
            image = kSavePointButton;
        } else if (stars == 0) {
            image = "selectlevel/weiJiesuo.png";
        }
        if (kite::LabelAtlas* label =
                countLabel("1", "selectlevel/weiJiesuoNum.png", 40, 54, '1')) {
            label->setString(std::to_string(number));
            const float labelX = reversed ? 0.72f * w - (w / 4) * col : 0.22f * w + (w / 4) * col;
            const float labelY = h * SmartRes::getSmartShuZiHight() - 0.13f * h * row;
            layout::place(label, content, kite::Vec2(pageX + labelX, labelY), screen().scale, 3);
        }
    }

    // Stars go under the button, or under the computed spot when the button picture is missing.
    kite::Vec2 starsBelow = button;
    if (kite::MenuItemImage* item =
            pictureButton(image, [this, level, locked, saveFlag](kite::Ref* sender) {
                menuLevelButtonCallback(sender, level, locked, saveFlag);
            })) {
        item->setPosition(button);
        item->setScale(screen().scaled(0.9f));
        item->setTag(number);
        if (kite::Menu* menu = kite::Menu::create(item)) {
            menu->setPosition(kite::Vec2::ZERO);
            content->addChild(menu, 2);
        }
        starsBelow = item->getPosition();
    }

    // Horizontal bars join columns 0-1 and 1-2 at x = 0.375w and 0.625w. The vertical bars sit at
    // 0.75w (y 0.576h) and 0.25w (y 0.446h), where the snake turns between rows.
    if (col < 2) {
        if (kite::Sprite* bar = pictures::load("selectlevel/hengtiao2.png")) {
            layout::place(bar, content, kite::Vec2(pageX + 0.375f * w + 0.25f * w * col, rowY),
                          0.12f * w / bar->getContentSize().width, 2);
        }
        if (kite::Sprite* bar = pictures::load("selectlevel/shutiao2.png")) {
            layout::place(
                bar, content,
                kite::Vec2(pageX + 0.75f * w - 0.5f * w * col, 0.576f * h - 0.13f * h * col),
                h * SmartRes::getSmartResShuTiaoScale() / bar->getContentSize().height, 2);
        }
    }
    addStars(content, starsBelow, stars);
}

void SelectLevel::addStars(kite::Node* content, const kite::Vec2& button, int stars) {
    const float w = visibleSize.width;
    const float h = visibleSize.height;
    // Three stars at x offsets of -0.03w, 0 and +0.03w, with the first `stars` of them lit. All
    // three are hidden when stars is 0.
    for (int i = 0; i < 3; ++i) {
        const char* file = i < stars ? "selectlevel/starLight.png" : "selectlevel/starNoLight.png";
        if (kite::Sprite* star = pictures::load(file)) {
            star->setVisible(stars != 0);
            layout::place(star, content,
                          kite::Vec2(button.x + 0.03f * w * (i - 1),
                                     button.y - h * SmartRes::getSmartResSatrHight()),
                          screen().scale, 3);
        }
    }
}

void SelectLevel::openOnPage() {
    // A stored level of 0 clamps to page 0; level 30, for example, opens page 3.
    currentPage =
        pageOfLevel(kite::UserDefault::getInstance()->getIntegerForKey(names::kComeInLevel));
    scrollView->setContentOffset(kite::Vec2(-visibleSize.width * currentPage, 0), false);
}

void SelectLevel::addTopBar() {
    const float w = visibleSize.width;
    const float h = visibleSize.height;
    if (kite::Sprite* bar = pictures::load("selectlevel/toumingtiao.png")) {
        layout::place(bar, this, kite::Vec2(w / 2, h - bar->getContentSize().height / 2),
                      screen().scale, 2);
    }
    const std::pair<const char*, float> icons[] = {
        {"selectlevel/s.png", 0.2f}, {"selectlevel/h.png", 0.45f}, {"selectlevel/c.png", 0.7f}};
    for (const auto& [file, x] : icons) {
        if (kite::Sprite* icon = pictures::load(file)) {
            layout::place(icon, this, screen().point(x, 0.97f), screen().scale, 3);
        }
    }
    // Pointers to the members let each created label land in its own field; showPropCounts then
    // writes the real counts.
    const std::pair<kite::LabelAtlas**, float> counters[] = {
        {&fileLabel, 0.25f}, {&helpLabel, 0.5f}, {&ringLabel, 0.75f}};
    for (const auto& [label, x] : counters) {
        *label = countLabel(":0", "selectlevel/propNumber.png", 17, 24, '0');
        if (*label) {
            layout::place(*label, this, screen().point(x, 0.957f), screen().scale, 2);
        }
    }
    showPropCounts();
}

void SelectLevel::showPropCounts() {
    const kite::ValueMap props = progress::propRow();
    const std::pair<kite::LabelAtlas*, const char*> counters[] = {{fileLabel, names::kFileProp},
                                                                  {helpLabel, names::kHelpProp},
                                                                  {ringLabel, names::kRingProp}};
    for (const auto& [label, name] : counters) {
        if (label) {
            label->setString(kite::StringUtils::format(":%d", progress::countField(props, name)));
        }
    }
}

void SelectLevel::addBottomMenu() {
    const float w = visibleSize.width;
    const float h = visibleSize.height;
    const float ox = visibleOrigin.x;
    const float oy = visibleOrigin.y;
    kite::Vector<kite::MenuItem*> items;

    const std::pair<const char*, void (SelectLevel::*)(kite::Ref*)> buttons[] = {
        {"selectlevel/chengjiu.png", &SelectLevel::menuChengjiuCallback},
        {"selectlevel/fenxiang.png", &SelectLevel::menuShareCallback},
        {"selectlevel/shangcheng.png", &SelectLevel::menuCundangCallback}};
    // The three buttons sit at 0.4w, 0.6w and 0.8w, and music at 0.2w. x advances even when a
    // picture is missing, so the other buttons keep their places.
    float x = 0.4f;
    for (const auto& [file, callback] : buttons) {
        kite::MenuItemImage* item = pictureButton(
            file, [this, callback = callback](kite::Ref* sender) { (this->*callback)(sender); });
        if (item) {
            const kite::Size size = item->getContentSize();
            item->setScale(0.15f * w / size.width);
            item->setPosition(ox + x * w, oy + 0.05f * h + size.height);
            items.pushBack(item);
        }
        x += 0.2f;
    }

    const auto arrowPressed = [this](kite::Ref* sender) { leftAndRightAdjustScrollView(sender); };
    // Both arrows share one handler, and the tag set below tells them apart.
    leftButton = pictureButton("selectlevel/leftButton.png", arrowPressed);
    if (leftButton) {
        const kite::Size size = leftButton->getContentSize();
        leftButton->setTag(kLeftArrowTag);
        leftButton->setPosition(ox + 0.05f * w + size.width / 2, oy + h / 2);
        leftButton->setScale(0.08f * w / size.width);
        items.pushBack(leftButton);
    }
    rightButton = pictureButton("selectlevel/rightButton.png", arrowPressed);
    if (rightButton) {
        const kite::Size size = rightButton->getContentSize();
        rightButton->setTag(kRightArrowTag);
        rightButton->setPosition(ox + 0.95f * w - size.width / 2, oy + h / 2);
        rightButton->setScale(0.08f * w / size.width);
        items.pushBack(rightButton);
    }

    // The items get no callback of their own; the toggle's target method handles presses and
    // switches between the two pictures.
    kite::MenuItemImage* musicOpen = pictureButton("selectlevel/musicOpen.png", nullptr);
    kite::MenuItemImage* musicClose = pictureButton("selectlevel/musicClose.png", nullptr);
    if (musicOpen && musicClose) {
        kite::MenuItemToggle* music = kite::MenuItemToggle::createWithTarget(
            this, &SelectLevel::menuMusicCallback, musicOpen, musicClose);
        if (music) {
            music->setScale(0.15f * w / music->getContentSize().width);
            music->setPosition(ox + 0.2f * w, oy + 0.05f * h + musicOpen->getContentSize().height);
            items.pushBack(music);
        }
    }

    if (kite::Menu* menu = kite::Menu::createWithArray(items)) {
        menu->setPosition(kite::Vec2::ZERO);
        addChild(menu, 3);
    }
}

void SelectLevel::addListeners() {
    input::bindTouches(this);
    input::bindKeyReleases(this);

    kite::EventDispatcher* dispatcher = director()->getEventDispatcher();
    dispatcher->addEventListenerWithFixedPriority(
        kite::EventListenerCustom::create(
            names::kAlertEvent,
            [this](kite::EventCustom* event) { menuIsFileBttonCallback(event); }),
        1);
    dispatcher->addEventListenerWithFixedPriority(
        kite::EventListenerCustom::create(
            names::kShopEvent,
            [this](kite::EventCustom* event) { callBackPropNumberChange(event); }),
        1);
}

bool SelectLevel::onTouchBegan(kite::Touch* touch, kite::Event*) {
    touchStart = touch->getLocation();
    offsetAtStart = scrollView->getContentOffset();
    // The touch is accepted only when the offset is a whole number of window widths, so a drag
    // cannot start mid-scroll. With a width of 960, an offset of -1920 is accepted and -1900 is
    // refused.
    const int pageWidth = static_cast<int>(director()->getWinSize().width);
    return static_cast<int>(offsetAtStart.x) % pageWidth == 0;
}

void SelectLevel::onTouchMoved(kite::Touch* touch, kite::Event*) {
    const kite::Vec2 moved = touch->getLocation() - touchStart;
    // The first and last pages are pinned while dragging, so only middle pages follow the finger.
    // The pinned edge hides its arrow.
    if (currentPage == 0) {
        scrollView->setContentOffset(kite::Vec2::ZERO, false);
        showArrow(leftButton, false);
    } else if (currentPage == kPageCount - 1) {
        scrollView->setContentOffset(kite::Vec2(offsetAtStart.x, 0), false);
        showArrow(rightButton, false);
    } else {
        scrollView->setContentOffset(kite::Vec2(offsetAtStart.x + moved.x, 0), false);
        showArrow(leftButton, true);
        showArrow(rightButton, true);
    }
}

void SelectLevel::onTouchEnded(kite::Touch* touch, kite::Event*) {
    const float dx = touch->getLocation().x - touchStart.x;
    // A drag shorter than 20 px passes 0, which keeps the page but still animates back to its
    // exact offset.
    adjustScrollView(std::fabs(dx) < kSwipeThreshold ? 0 : dx);
}

void SelectLevel::onTouchCancelled(kite::Touch*, kite::Event*) {}

void SelectLevel::adjustScrollView(float dx) {
    // A leftward swipe (dx < 0) goes to the next page, and the clamp keeps the index in 0..4.
    if (dx < 0) {
        ++currentPage;
    } else if (dx > 0) {
        --currentPage;
    }
    currentPage = std::clamp(currentPage, 0, kPageCount - 1);
    scrollToCurrentPage();
}

void SelectLevel::leftAndRightAdjustScrollView(kite::Ref* sender) {
    const bool left = static_cast<kite::Node*>(sender)->getTag() == kLeftArrowTag;
    // Pressing past an edge clamps the index and hides that edge's arrow. For example, left on
    // page 0 gives -1, which becomes 0 with the left arrow hidden.
    currentPage += left ? -1 : 1;
    if (currentPage < 0) {
        currentPage = 0;
        showArrow(leftButton, false);
    } else if (currentPage > kPageCount - 1) {
        currentPage = kPageCount - 1;
        showArrow(rightButton, false);
    } else {
        showArrow(leftButton, true);
        showArrow(rightButton, true);
    }
    scrollToCurrentPage();
}

void SelectLevel::scrollToCurrentPage() {
    const float pageWidth = director()->getWinSize().width;
    // Animates to -pageWidth × page over 0.3 s; page 2 on a 960-wide window gives -1920.
    scrollView->setContentOffsetInDuration(kite::Vec2(-pageWidth * currentPage, 0),
                                           kPageScrollSeconds);
}

void SelectLevel::menuLevelButtonCallback(kite::Ref* sender, int level, bool locked, bool) {
    // Resumes a director that the shop button may have paused. The level is recorded even when it
    // is locked.
    director()->resume();
    kite::UserDefault::getInstance()->setIntegerForKey(names::kComeInLevel, level);
    if (locked) {
        return;
    }
    // The row is read again instead of trusting the flag captured at build time, since a spent
    // save point changes it while the grid stays shown.
    if (progress::boolField(progress::levelRow(level), names::kSavePoint, false)) {
        enterLevel();
        return;
    }
    alertIsFileFunction();
    if (auto* button = dynamic_cast<kite::MenuItemImage*>(sender)) {
        // The pressed button is kept so that a confirmed alert can give it the save-point picture.
        pendingButtons.pushBack(button);
    }
}

void SelectLevel::alertIsFileFunction() {
    // The name check keeps a second press from stacking another alert.
    if (!getChildByName(names::kAlertLayer)) {
        overlay::open<AlertLayer>(this, names::kOverlayZ, names::kAlertLayer);
    }
}

void SelectLevel::menuIsFileBttonCallback(kite::EventCustom*) {
    // The level comes from the value that menuLevelButtonCallback stored just before opening the
    // alert.
    const int level = kite::UserDefault::getInstance()->getIntegerForKey(names::kComeInLevel);
    const int saveProps = progress::countField(progress::propRow(), names::kFileProp);
    if (saveProps <= 0) {
        if (!getChildByName(names::kRemindLayer)) {
            overlay::open<RemindLayer>(this, names::kOverlayZ, names::kRemindLayer);
        }
        return;
    }
    // Receives the count left after spending one; for example, 3 props become 2.
    progress::spendSavePoint(level, saveProps - 1);
    if (!pendingButtons.empty()) {
        // Only the newest pending button is swapped and dropped; any earlier entries stay.
        kite::MenuItemImage* button = pendingButtons.at(pendingButtons.size() - 1);
        if (kite::Sprite* image = pictures::load(kSavePointButton)) {
            button->setNormalImage(image);
        }
        pendingButtons.erase(pendingButtons.size() - 1);
    }
    enterLevel();
}

void SelectLevel::enterLevel() {
    if (kite::Scene* play = GameScene::createScene()) {
        // Replacing the scene discards this layer, and its destructor then removes both listeners.
        director()->replaceScene(play);
    }
}

void SelectLevel::callBackPropNumberChange(kite::EventCustom*) {
    showPropCounts();
}

void SelectLevel::menuMusicCallback(kite::Ref*) {
    kite::log("音乐设置");
    // The flag flips on every press, matching the toggle's picture.
    musicOn = !musicOn;
    if (musicOn) {
        host::Audio::shared().resumeBackgroundMusic();
    } else {
        host::Audio::shared().pauseBackgroundMusic();
    }
}

void SelectLevel::menuChengjiuCallback(kite::Ref*) {
    kite::log("成就设置");
}

void SelectLevel::menuShareCallback(kite::Ref*) {
    kite::log("分享设置");
}

void SelectLevel::menuCundangCallback(kite::Ref*) {
    kite::log("存档设置");
    kite::Scene* shop = ShoppingMall::createScene();
    if (!shop) {
        return;
    }
    // The pause is left for the shop to undo when it closes, and a level button resumes it too.
    director()->pause();
    director()->pushScene(shop);
}

void SelectLevel::onKeyPressed(kite::EventKeyboard::KeyCode, kite::Event*) {}

void SelectLevel::onKeyReleased(kite::EventKeyboard::KeyCode keyCode, kite::Event*) {
    if (exitSign.quitsOn(keyCode)) {
        menuCloseCallback(nullptr);
    }
}

void SelectLevel::CloseExitSign(float) {
    exitSign.disarm();
}

void SelectLevel::retryLockedProgress(float) {
    // A grid still fading in is left to finish its fade; the next try comes once it runs.
    if (director()->getRunningScene() != getScene()) {
        return;
    }
    const bool opened = DataUtil::retryLockedDB(ProgressSchema::kDatabaseName);
    // Still locked: the schedule stays and the next try comes in a second.
    if (!opened && DataUtil::isLockedOut()) {
        return;
    }
    // Opened, or found damaged or unreadable: then a later try would find it so again.
    unschedule(kite::scheduleSelector(&SelectLevel::retryLockedProgress));
    if (opened) {
        // A fresh selection reads the rows that are now readable; a failed create keeps the
        // current grid.
        if (kite::Scene* grid = createScene()) {
            director()->replaceScene(grid);
        }
    }
}

void SelectLevel::menuCloseCallback(kite::Ref*) {
    BackKeyExit::quit();
}
