/*
 * Runs a ring-toss level on one layer. init reads the level from user defaults and lays out nine
 * prizes on stands at the slots of a randomly chosen shape record. It also places the swinging
 * pointer and the two bars, the hidden and large pictures, and the counters, then starts a
 * one-second clock and a per-frame update. A held touch freezes the pointer and sweeps the power
 * bar; releasing the touch throws the ring toward a target derived from the bar's percentage and
 * the pointer's angle. update notices arrival by exact position equality, and land tests the hits,
 * reveals matching hidden pictures and spends a ring. The custom events bound in addListeners
 * reuse the same sprites for the next or the same level by swapping textures, so `cLevel`,
 * `throwTarget` (zero when no ring is in flight) and the flags carry across levels.
 */
#include "game/GameScene.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <new>

#include "game/DataUtil.h"
#include "game/FailedShadeLayer.h"
#include "game/GameNames.h"
#include "game/LayerInput.h"
#include "game/LevelData.h"
#include "game/Overlay.h"
#include "game/PauseLayer.h"
#include "game/Pictures.h"
#include "game/PlayRules.h"
#include "game/ProgressRows.h"
#include "game/ProgressSchema.h"
#include "game/ResolvePicture.h"
#include "game/SceneWith.h"
#include "game/SelectLevel.h"
#include "game/ShadeLayer.h"
#include "game/ShoppingMall.h"
#include "game/SmartRes.h"
#include "kite/2d/ActionEase.h"
#include "kite/2d/ActionInstant.h"
#include "kite/2d/ActionInterval.h"
#include "kite/2d/ActionManager.h"
#include "kite/2d/ActionProgressTimer.h"
#include "kite/2d/LabelAtlas.h"
#include "kite/2d/Menu.h"
#include "kite/2d/MenuItemImage.h"
#include "kite/2d/ProgressTimer.h"
#include "kite/2d/Scene.h"
#include "kite/2d/Sprite.h"
#include "kite/base/Create.h"
#include "kite/base/Director.h"
#include "kite/base/EventCustom.h"
#include "kite/base/EventDispatcher.h"
#include "kite/base/EventListenerCustom.h"
#include "kite/base/Log.h"
#include "kite/base/RefPtr.h"
#include "kite/base/StringUtils.h"
#include "kite/base/UserDefault.h"
#include "kite/math/RandomHelper.h"
#include "kite/renderer/TextureCache.h"

namespace {

// The level being played.
int cLevel = 1;

// Seconds on the clock at each level start; the win record stores `kClockStart - timeLeft` as the
// seconds used, e.g. 60 - 42 = 18.
constexpr int kClockStart = 60;
// Shapes are numbered 1 to this count; each level picks one at random, and early levels also use
// that number in the background file name.
constexpr int kShapeCount = 6;
// One prize and one stand per slot, so each shape record needs the fields s1 to s9.
constexpr int kSlotCount = 9;
// Level records whose inttag is below this are hidden pictures; the others name the large picture.
constexpr int kLargePictureTag = 1000;
// Distance in layer units between the landing point and a prize's position within which the prize
// counts as hit; it is not scaled to the screen.
constexpr float kHitRadius = 33.0f;
// A held touch first turns the bars to the pointer, then sweeps them up and down.
constexpr float kChargeAimSeconds = 0.01f;
constexpr float kChargeSweepSeconds = 1.0f;
// Screen widths a ring flies in a second.
constexpr double kFlightSpeed = 1.4;
// A hit prize blinks twice in a second.
constexpr float kBlinkSeconds = 1.0f;
constexpr int kBlinks = 2;
// Seconds for each leg of the pointer's swing between -45 and +45 degrees.
constexpr float kSwingTime = 1.5f;
constexpr float kSwingAngle = 45.0f;
// These two tags mark swing actions, not level records, so they do not clash with kLargePictureTag
// although the numbers match.
constexpr int kPointerSwingTag = 1000;
constexpr int kGuideSwingTag = 2000;
constexpr int kSwingNodeTag = 1;
constexpr int kBarTag = 2;
// Revealed pictures are drawn above the stands (z 1) and the prizes (z 2).
constexpr int kRevealedZ = 3;
// Delays before a failure check: after a last-ring reveal, so its blink can finish, and after the
// clock runs out.
constexpr float kRevealFailureDelay = 1.0f;
constexpr float kTimeOutFailureDelay = 1.5f;

// Early levels use per-shape backgrounds, quan.png and foundation.png; later levels use the shared
// images.
bool isEarly(int level) {
    return level <= ResolvePicture::kLastEarlyLevel;
}

// The reader's records; an answer that is no list reads as none.
kite::ValueVector recordsOf(const kite::Value& answer) {
    const kite::ValueVector& records = answer.asValueVector();
    // Returned by value, so the caller holds its own list apart from `answer`.
    return records;
}

// Only the first record of the shape is used; an empty list is logged and gives an empty map.
kite::ValueMap shapeRecord(int shape) {
    const kite::ValueVector records = recordsOf(LevelData::paeseLevelShape(shape));
    if (records.empty()) {
        kite::log("关卡形状数据缺失：%d", shape);
        return {};
    }
    const kite::Value& first = records.front();
    return first.asValueMap();
}

// No bounds check: callers keep `index` below `records.size()`.
const kite::ValueMap& recordAt(const kite::ValueVector& records, size_t index) {
    const kite::Value& record = records[index];
    return record.asValueMap();
}

// The texture cache loads a file once and hands back the same texture afterwards, which lets the
// reloads swap textures on existing sprites.
kite::Texture2D* cachedImage(const std::string& file) {
    return kite::Director::getInstance()->getTextureCache()->addImage(file);
}

// A picture that cannot be loaded gives a sprite that draws nothing, so that the scene keeps
// every node it works with.
kite::Sprite* makeSprite(const std::string& file) {
    if (kite::Sprite* sprite = pictures::load(file)) {
        return sprite;
    }
    return kite::Sprite::createWithTexture(nullptr);
}

// '0' is the first character of the atlas, and width and height give the cell size in pixels.
kite::LabelAtlas* makeCountLabel(const std::string& text, const char* charMap, int width,
                                 int height) {
    return kite::LabelAtlas::create(text, charMap, width, height, '0');
}

void setLabel(kite::LabelAtlas* label, const std::string& text) {
    if (label) {
        label->setString(text);
    }
}

// E.g. 3 gives ":3"; ':' follows '9' in ASCII, so it is the atlas cell after the digits.
std::string countText(int count) {
    return kite::StringUtils::format(":%d", count);
}

// E.g. 42 gives "42:".
std::string clockText(int seconds) {
    return kite::StringUtils::format("%d:", seconds);
}

// addAimingNodes starts the nodes at +45, so the first leg sweeps the full 90 degrees down to -45.
kite::ActionInterval* swing() {
    return kite::RepeatForever::create(
        kite::Sequence::create(kite::RotateTo::create(kSwingTime, -kSwingAngle),
                               kite::RotateTo::create(kSwingTime, kSwingAngle)));
}

// The ring count a "succeefulUI" event carries; a missing or unreadable text gives none.
int ringCountOf(const kite::EventCustom* event) {
    const char* text = event ? static_cast<const char*>(event->getUserData()) : nullptr;
    if (!text) {
        kite::log("圆环数量缺失");
        return 0;
    }
    // Reset so that a stale ERANGE from an earlier call is not taken as an overflow here.
    errno = 0;
    char* end = nullptr;
    const long count = std::strtol(text, &end, 10);
    // Only leading digits are needed: "12x" reads as 12, while "x", a negative count or a count
    // above INT_MAX reads as 0.
    if (end == text || errno == ERANGE || count < 0 || count > INT_MAX) {
        kite::log("圆环数量无效：%s", text);
        return 0;
    }
    return static_cast<int>(count);
}

}  // namespace

kite::Scene* GameScene::createScene() {
    return sceneWith<GameScene>();
}

GameScene* GameScene::create() {
    return kite::createWith(new (std::nothrow) GameScene(), &GameScene::init);
}

// The custom listeners were added to the dispatcher by name with fixed priority and capture
// `this`, so they are removed here by name; this removes every listener registered under those
// names.
GameScene::~GameScene() {
    if (kite::EventDispatcher* dispatcher = getEventDispatcher()) {
        dispatcher->removeCustomEventListeners(names::kNextLevelEvent);
        dispatcher->removeCustomEventListeners(names::kRestartEvent);
        dispatcher->removeCustomEventListeners(names::kBackEvent);
    }
}

// --- Layout -----------------------------------------------------------------------------------

layout::Screen GameScene::screen() const {
    return layout::Screen::of(visibleSize, visibleOrigin);
}

kite::Vec2 GameScene::at(float a, float b) const {
    return screen().at(a, b);
}

float GameScene::scaled(float k) const {
    return screen().scaled(k);
}

// The field packs two percentages into four digits: 2575 gives a = 2575 / 100 / 100 = 0.25 and b =
// 2575 % 100 / 100 = 0.75 of the visible area.
kite::Vec2 GameScene::slotPosition(const kite::ValueMap& shape, int slot) const {
    const int value = progress::intField(shape, kite::StringUtils::format("s%d", slot + 1));
    return at(static_cast<float>(value / 100) / 100, static_cast<float>(value % 100) / 100);
}

// The stand sits straight below its slot, lowered by a SmartRes fraction of the visible height.
kite::Vec2 GameScene::standPosition(const kite::Vec2& slot) const {
    const double drop = SmartRes::getSmartResM_dzty() * visibleSize.height;
    return kite::Vec2(slot.x, slot.y - static_cast<float>(drop));
}

bool GameScene::init() {
    if (!kite::Layer::init()) {
        return false;
    }
    kite::Director* director = kite::Director::getInstance();
    // Set first: at, scaled and home all measure from these two values.
    visibleSize = director->getVisibleSize();
    visibleOrigin = director->getVisibleOrigin();
    kite::log("width===%f   height===%f", visibleSize.width, visibleSize.height);

    canThrow = true;
    ringAtHome = true;
    helpActive = false;
    lastRingRevealed = false;
    timeLeft = kClockStart;

    kite::UserDefault* defaults = kite::UserDefault::getInstance();
    // The entry level is mirrored into kCurrentLevel, and setNextLevelPicture keeps that mirror
    // updated.
    cLevel = defaults->getIntegerForKey(names::kComeInLevel);
    defaults->setIntegerForKey(names::kCurrentLevel, cLevel);

    const kite::ValueMap prop = progress::propRow();
    // Read before addButtons, which builds the help label from it.
    helpCount = progress::countField(prop, names::kHelpProp);
    addButtons();

    // The ring has to exist before addPictures, since addHiddenPicture scales each picture by the
    // ring's width.
    ring = makeSprite(isEarly(cLevel) ? "gamescene/quan.png" : "gamescene/quan3.png");
    ring->setScale(scaled(0.8f));
    ring->setPosition(home());
    addChild(ring, 3);

    // The same number selects both the slot layout and, on early levels, the background.
    const int shape = kite::random<int>(1, kShapeCount);
    addPrizes(shapeRecord(shape), recordsOf(LevelData::paeseLevelSmallPicture(cLevel)));

    background =
        makeSprite(isEarly(cLevel) ? kite::StringUtils::format("gamescene/gameBG%d.png", shape)
                                   : std::string("gamescene/gameBG.png"));
    const float backgroundWidth = background->getContentSize().width;
    // A sprite from makeSprite whose picture failed to load may have zero width; the guard avoids
    // dividing by it.
    if (backgroundWidth > 0) {
        background->setScale(visibleSize.width / backgroundWidth);
    }
    background->setPosition(at(0.5f, 0.5f));
    addChild(background, 0);

    timeLabel = makeCountLabel(clockText(kClockStart), "gamescene/shuzi.png", 41, 60);
    if (timeLabel) {
        timeLabel->setScale(scaled(0.8f));
        // Anchored at its left edge: half its width left of the middle centres it.
        const kite::Vec2 top = at(0.5f, 0.915f);
        timeLabel->setPosition(top.x - timeLabel->getContentSize().width / 2, top.y);
        addChild(timeLabel, 1);
    }
    // updateTime ticks the clock once a second, while scheduleUpdate calls update every frame to
    // watch for landings and time-outs.
    schedule(kite::scheduleSelector(&GameScene::updateTime), 1.0f);
    scheduleUpdate();

    addAimingNodes();
    // Read before addRingCount, which builds its label from it.
    ringsLeft = progress::countField(prop, names::kRingProp);
    addRingCount();
    addPictures();
    // Only logs; a hidden picture without a matching prize id can never be revealed, so its level
    // cannot be won.
    checkHiddenPictures();
    addListeners();
    return true;
}

// Both items sit in one menu placed at the zero point, so their positions are in layer
// coordinates.
void GameScene::addButtons() {
    auto* pause =
        kite::MenuItemImage::create("gamescene/pauseButton.png", "gamescene/pauseButton.png",
                                    [this](kite::Ref* sender) { menuPauseCallback(sender); });
    pause->setScale(scaled(0.9f));
    pause->setPosition(at(0.9f, 0.94f));
    auto* help =
        kite::MenuItemImage::create("gamescene/helpButton.png", "gamescene/helpButton.png",
                                    [this](kite::Ref* sender) { menuHelpCallback(sender); });
    help->setScale(scaled(0.9f));
    help->setPosition(at(0.1f, 0.94f));

    helpLabel = makeCountLabel(countText(helpCount), "gamescene/shuzi2.png", 27, 40);
    if (helpLabel) {
        helpLabel->setScale(scaled(1.0f));
        helpLabel->setPosition(at(0.15f, 0.92f));
        addChild(helpLabel, 1);
    }

    kite::Menu* menu = kite::Menu::create(pause, help);
    menu->setPosition(kite::Vec2::ZERO);
    addChild(menu, 1);
}

// Slot i takes the i-th small-picture record, and slots beyond the list get random decoys. A
// failed creation skips the slot before either push, so `prizes` and `foundations` stay
// index-aligned for reloadPrizes.
void GameScene::addPrizes(const kite::ValueMap& shape, const kite::ValueVector& smallPictures) {
    const bool early = isEarly(cLevel);
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const kite::Vec2 position = slotPosition(shape, slot);
        const auto prize =
            kite::RefPtr<ResolvePicture>::adopt(ResolvePicture::createResolvePicture());
        if (!prize) {
            continue;
        }
        prize->setScale(scaled(0.8f));
        int id = 0;
        std::string file;
        if (static_cast<size_t>(slot) < smallPictures.size()) {
            const kite::ValueMap& record = recordAt(smallPictures, slot);
            id = progress::intField(record, "id");
            file = progress::textField(record, "pictureName");
        } else {
            id = ResolvePicture::randomDecoy(cLevel);
            file = ResolvePicture::decoyFile(id);
        }
        prize->initResolvePicture(file, id);
        prize->setPicturePosition(position.x, position.y);
        addChild(prize, 2);
        prizes.pushBack(prize);

        kite::Sprite* stand =
            makeSprite(early ? "gamescene/foundation.png" : "gamescene/foundation5.png");
        stand->setPosition(standPosition(position));
        stand->setScale(scaled(0.8f));
        addChild(stand, 1);
        foundations.pushBack(stand);
    }
}

// Both swinging sprites are anchored at their bottom centre and placed at home, so they rotate
// about the ring's resting point. The dotted line stays hidden until help is used.
void GameScene::addAimingNodes() {
    pointer = makeSprite("gamescene/zhizhenBG.png");
    dottedLine = makeSprite("gamescene/dottedLine.png");
    const struct {
        kite::Sprite* sprite;
        float scale;
        int z;
        int swingTag;
    } swinging[] = {{pointer, 0.7f, 0, kPointerSwingTag}, {dottedLine, 0.9f, 3, kGuideSwingTag}};
    for (const auto& node : swinging) {
        node.sprite->setScale(scaled(node.scale));
        node.sprite->setPosition(home());
        node.sprite->setRotation(kSwingAngle);
        node.sprite->setTag(kSwingNodeTag);
        node.sprite->setAnchorPoint(kite::Vec2(0.5f, 0.0f));
        addChild(node.sprite, node.z);
        kite::ActionInterval* action = swing();
        action->setTag(node.swingTag);
        node.sprite->runAction(action);
    }
    dottedLine->setVisible(false);

    // The aim bar reuses the dotted-line image. Each bar uses type BAR with change rate (0, 1) and
    // midpoint (0, 0), so it fills from its bottom edge upward along its own axis.
    aimBar = kite::ProgressTimer::create(makeSprite("gamescene/dottedLine.png"));
    powerBar = kite::ProgressTimer::create(makeSprite("gamescene/powerBar.png"));
    const struct {
        kite::ProgressTimer* bar;
        float scale;
        int z;
        float rotation;
    } bars[] = {{aimBar, 0.9f, 3, 0.0f}, {powerBar, 0.7f, 0, kSwingAngle}};
    for (const auto& node : bars) {
        node.bar->setScale(scaled(node.scale));
        node.bar->setPosition(home());
        node.bar->setTag(kBarTag);
        node.bar->setRotation(node.rotation);
        node.bar->setAnchorPoint(kite::Vec2(0.5f, 0.0f));
        node.bar->setType(kite::ProgressTimer::Type::BAR);
        node.bar->setBarChangeRate(kite::Vec2(0.0f, 1.0f));
        node.bar->setMidpoint(kite::Vec2(0.0f, 0.0f));
        node.bar->setPercentage(0.0f);
        addChild(node.bar, node.z);
        node.bar->setVisible(false);
    }
}

void GameScene::addRingCount() {
    ringsLabel = makeCountLabel(countText(ringsLeft), "gamescene/shuzi2.png", 27, 40);
    if (ringsLabel) {
        ringsLabel->setScale(scaled(1.0f));
        ringsLabel->setPosition(at(0.86f, 0.062f));
        addChild(ringsLabel, 1);
    }
    kite::Sprite* icon = makeSprite("gamescene/huan.png");
    icon->setScale(scaled(0.5f));
    icon->setPosition(at(0.8f, 0.08f));
    addChild(icon, 1);
}

// If several records are large pictures, each one adds a sprite and `bigPicture` keeps the last of
// them.
void GameScene::addPictures() {
    const kite::ValueVector records = recordsOf(LevelData::paeseXml(cLevel));
    for (size_t i = 0; i < records.size(); ++i) {
        const kite::ValueMap& record = recordAt(records, i);
        if (progress::intField(record, "inttag") < kLargePictureTag) {
            addHiddenPicture(record);
            continue;
        }
        bigPicture = makeSprite(progress::textField(record, "picName"));
        bigPicture->setScale(scaled(0.9f));
        bigPicture->setPosition(
            at(static_cast<float>(progress::intField(record, "positionX")) / 100,
               static_cast<float>(progress::intField(record, "positionY")) / 100));
        addChild(bigPicture, 1);
    }
}

// Hidden pictures are not added to the layer here; hitPrize adds one when it is revealed.
void GameScene::addHiddenPicture(const kite::ValueMap& record) {
    const auto picture =
        kite::RefPtr<ResolvePicture>::adopt(ResolvePicture::createResolvePicture());
    if (!picture) {
        return;
    }
    const double ringWidth = ring->getContentSize().width;
    // The scale is tied to the ring's content width: W * factor / ringWidth * 4.
    picture->setScale(static_cast<float>(visibleSize.width * SmartRes::getSmartResHiddenPicScale() /
                                         ringWidth * 4));
    picture->initResolvePicture(progress::textField(record, "picName"),
                                progress::intField(record, "inttag"));
    // Positions are given in thousandths of the screen here, not hundredths: positionX 250 gives
    // 0.25 of the width.
    const kite::Vec2 position =
        at(static_cast<float>(progress::intField(record, "positionX")) / 1000,
           static_cast<float>(progress::intField(record, "positionY")) / 1000);
    picture->setPicturePosition(position.x, position.y);
    picture->setRotation(static_cast<float>(progress::intField(record, "rotation")));
    hiddenPictures.pushBack(picture);
}

void GameScene::checkHiddenPictures() const {
    for (ResolvePicture* hidden : hiddenPictures) {
        const bool matched = std::any_of(prizes.begin(), prizes.end(), [hidden](ResolvePicture* p) {
            return p->getId() == hidden->getId();
        });
        if (!matched) {
            kite::log("隐藏图片没有对应的奖品：%d", hidden->getId());
        }
    }
}

// The custom listeners go on the director's dispatcher with fixed priority 1 and capture `this`,
// which is why the destructor removes them.
void GameScene::addListeners() {
    input::bindTouches(this);
    input::bindKeyReleases(this);

    kite::EventDispatcher* dispatcher = kite::Director::getInstance()->getEventDispatcher();
    const struct {
        const char* name;
        void (GameScene::*handler)(kite::EventCustom*);
    } events[] = {{names::kNextLevelEvent, &GameScene::setNextLevelPicture},
                  {names::kRestartEvent, &GameScene::resetGame},
                  {names::kBackEvent, &GameScene::backSelectLevel}};
    for (const auto& event : events) {
        auto handler = event.handler;
        dispatcher->addEventListenerWithFixedPriority(
            kite::EventListenerCustom::create(
                event.name, [this, handler](kite::EventCustom* e) { (this->*handler)(e); }),
            1);
    }
}

// --- Reloads ----------------------------------------------------------------------------------

void GameScene::setNextLevelPicture(kite::EventCustom* event) {
    // Resumed first, since opening an overlay paused the director.
    kite::Director::getInstance()->resume();
    // There is no level after the last one: the level grid takes over.
    if (cLevel >= ProgressSchema::kLevelCount) {
        kite::log("已是最后一关：%d", cLevel);
        backSelectLevel(event);
        return;
    }
    timeLeft = kClockStart;
    canThrow = true;
    lastRingRevealed = false;
    // A missing or malformed count in the event gives zero rings.
    setRingsLeft(ringCountOf(event));
    const int shape = kite::random<int>(1, kShapeCount);
    const kite::ValueMap shapeSlots = shapeRecord(shape);
    cLevel += 1;
    kite::UserDefault::getInstance()->setIntegerForKey(names::kCurrentLevel, cLevel);
    reloadLevel(shape, shapeSlots);
}

// Replays `cLevel` with the ring count from the stored prop row, not from the event.
void GameScene::resetGame(kite::EventCustom*) {
    timeLeft = kClockStart;
    setRingsLeft(progress::countField(progress::propRow(), names::kRingProp));
    canThrow = true;
    lastRingRevealed = false;
    kite::Director::getInstance()->resume();
    const int shape = kite::random<int>(1, kShapeCount);
    reloadLevel(shape, shapeRecord(shape));
}

void GameScene::backSelectLevel(kite::EventCustom*) {
    if (kite::Scene* scene = SelectLevel::createScene()) {
        kite::Director::getInstance()->replaceScene(scene);
    }
}

void GameScene::reloadLevel(int shape, const kite::ValueMap& shapeSlots) {
    // Cleared before reloadPictures refills it; old entries would otherwise remain, and the win
    // check would wait for them.
    hiddenPictures.clear();
    reloadPrizes(shape, shapeSlots, recordsOf(LevelData::paeseLevelSmallPicture(cLevel)));
    reloadPictures();
    checkHiddenPictures();
}

// Reuses the existing prize and stand sprites and changes only their textures, positions and ids;
// prizes take their image from the decoy file of their id.
void GameScene::reloadPrizes(int shape, const kite::ValueMap& shapeSlots,
                             const kite::ValueVector& smallPictures) {
    const bool early = isEarly(cLevel);
    background->setTexture(
        cachedImage(early ? kite::StringUtils::format("gamescene/gameBG%d.png", shape)
                          : "gamescene/gameBG.png"));
    if (!early) {
        ring->setTexture(cachedImage("gamescene/quan3.png"));
    }
    kite::Texture2D* standImage =
        cachedImage(early ? "gamescene/foundation.png" : "gamescene/foundation5.png");
    for (ssize_t slot = 0; slot < prizes.size(); ++slot) {
        ResolvePicture* prize = prizes.at(slot);
        const kite::Vec2 position = slotPosition(shapeSlots, static_cast<int>(slot));
        prize->setScale(scaled(0.8f));
        prize->setPicturePosition(position.x, position.y);
        const int id =
            static_cast<size_t>(slot) < smallPictures.size()
                ? progress::intField(recordAt(smallPictures, static_cast<size_t>(slot)), "id")
                : ResolvePicture::randomDecoy(cLevel);
        prize->setTexture(cachedImage(ResolvePicture::decoyFile(id)));
        prize->setId(id);
        // The guard protects against a foundations list shorter than prizes.
        if (slot < foundations.size()) {
            kite::Sprite* stand = foundations.at(slot);
            stand->setTexture(standImage);
            stand->setPosition(standPosition(position));
        }
    }
}

// Only the last large-picture record is kept, and the texture changes only when such a record
// exists.
void GameScene::reloadPictures() {
    const kite::ValueVector records = recordsOf(LevelData::paeseXml(cLevel));
    std::string largePicture;
    for (size_t i = 0; i < records.size(); ++i) {
        const kite::ValueMap& record = recordAt(records, i);
        // Unlike the first build, 1000 itself counts as a hidden picture here.
        if (progress::intField(record, "inttag") <= kLargePictureTag) {
            addHiddenPicture(record);
        } else {
            largePicture = progress::textField(record, "picName");
        }
    }
    if (bigPicture && !largePicture.empty()) {
        bigPicture->setTexture(cachedImage(largePicture));
    }
}

// --- Aiming and the throw ---------------------------------------------------------------------

bool GameScene::onTouchBegan(kite::Touch*, kite::Event*) {
    kite::ActionManager* actions = getActionManager();
    actions->pauseTarget(pointer);
    actions->pauseTarget(dottedLine);
    powerBar->setVisible(true);
    dottedLine->setVisible(false);
    if (helpActive) {
        aimBar->setVisible(true);
        helpActive = false;
    }
    startOscillation(powerBar);
    startOscillation(aimBar);
    return true;
}

// The bar first turns to the pointer's angle, then sweeps 0 to 100 to 0 percent, one second per
// leg. Releasing 1.5 s in reads 50% on the way down.
void GameScene::startOscillation(kite::ProgressTimer* bar) {
    // Only the newest charge may drive the bar.
    getActionManager()->removeAllActionsFromTarget(bar);
    bar->runAction(kite::RotateTo::create(kChargeAimSeconds, pointer->getRotation()));
    bar->runAction(kite::RepeatForever::create(
        kite::Sequence::create(kite::ProgressFromTo::create(kChargeSweepSeconds, 0.0f, 100.0f),
                               kite::ProgressFromTo::create(kChargeSweepSeconds, 100.0f, 0.0f))));
}

void GameScene::onTouchMoved(kite::Touch*, kite::Event*) {
    kite::log("-----Move-------");
}

// The swing resumes and the bars hide before the throw checks, so a touch during a flight or with
// no rings still unfreezes the pointer. The power bar keeps its last percentage for throwRing.
void GameScene::onTouchEnded(kite::Touch*, kite::Event*) {
    kite::ActionManager* actions = getActionManager();
    actions->resumeTarget(pointer);
    actions->resumeTarget(dottedLine);
    powerBar->setVisible(false);
    aimBar->setVisible(false);
    if (!canThrow) {
        return;
    }
    if (ringsLeft <= 0) {
        kite::log("圆环已用完");
        return;
    }
    throwRing();
}

void GameScene::onTouchCancelled(kite::Touch*, kite::Event*) {}

void GameScene::throwRing() {
    throwTarget =
        play::throwTarget(home(), visibleSize, powerBar->getPercentage(), pointer->getRotation());
    // The distance is measured from the visible origin, not from home. With W = 640 and a target
    // offset of (320, 600), the distance is 680 and the flight lasts 680 / 896 ≈ 0.76 s.
    const float tx = throwTarget.x - visibleOrigin.x;
    const float ty = throwTarget.y - visibleOrigin.y;
    const float flightTime =
        static_cast<float>(std::sqrt(tx * tx + ty * ty) / (kFlightSpeed * visibleSize.width));
    // Blocks further throws until land resets it.
    canThrow = false;
    ring->runAction(kite::EaseSineOut::create(kite::MoveTo::create(flightTime, throwTarget)));
    kite::log("-----End-------x= %f y=%f ", throwTarget.x, throwTarget.y);
}

// --- Landing, hits and the clock --------------------------------------------------------------

void GameScene::update(float) {
    // The target is (0, 0) while no ring is in flight, and the ring never stands there.
    if (ring->getPosition() == throwTarget) {
        land();
    }
    // Also with no ring left: a level whose time is spent must end.
    if (timeLeft <= 0) {
        // Called on every frame once the clock reaches zero; enterIntoFailedUI's own checks keep a
        // second failure overlay from opening.
        requestFailure(kTimeOutFailureDelay);
    }
}

// Every prize within the radius is hit, so one throw can hit more than one prize.
void GameScene::land() {
    for (ResolvePicture* prize : prizes) {
        const float dx = throwTarget.x - prize->getPosition().x;
        const float dy = throwTarget.y - prize->getPosition().y;
        if (std::sqrt(dx * dx + dy * dy) <= kHitRadius) {
            hitPrize(prize);
        }
    }
    endFlight();
    canThrow = true;
    setRingsLeft(ringsLeft - 1);
    // Without a last-ring reveal, the failure check runs now and acts only if rings or time are
    // spent. After such a reveal, the check waits kRevealFailureDelay so the blink can finish and
    // a win can be detected first.
    if (!lastRingRevealed) {
        enterIntoFailedUI();
    } else if (!hiddenPictures.empty()) {
        requestFailure(kRevealFailureDelay);
    }
}

void GameScene::endFlight() {
    // An eased flight can bring the ring onto its target a step before the flight is over; a
    // flight left running would then carry the ring off its home point on that last step.
    getActionManager()->removeAllActionsFromTarget(ring);
    // A zero target is what update reads as no ring in flight.
    throwTarget = kite::Vec2::ZERO;
    ring->setPosition(home());
}

// The prize blinks and then calls onBlinkEnd. Only the first hidden picture with the same id is
// revealed, moving it from `hiddenPictures` to the layer and `foundPictures`.
void GameScene::hitPrize(ResolvePicture* prize) {
    prize->setHit(true);
    prize->runAction(kite::Sequence::create(kite::Blink::create(kBlinkSeconds, kBlinks),
                                            kite::CallFunc::create([this] { onBlinkEnd(); })));
    const auto found =
        std::find_if(hiddenPictures.begin(), hiddenPictures.end(),
                     [prize](ResolvePicture* hidden) { return hidden->getId() == prize->getId(); });
    if (found == hiddenPictures.end()) {
        return;
    }
    ResolvePicture* hidden = *found;
    // Checked before land spends the ring, so 1 means this throw used the last ring.
    if (ringsLeft == 1) {
        lastRingRevealed = true;
    }
    prize->changPicture(cLevel);
    addChild(hidden, kRevealedZ);
    foundPictures.pushBack(hidden);
    hiddenPictures.eraseObject(hidden);
}

// land has already sent the ring home, so `ringAtHome` is false only when a newer throw is in
// flight when the blink ends.
void GameScene::onBlinkEnd() {
    ringAtHome = ring->getPosition() == home();
    if (hiddenPictures.empty()) {
        enterIntoSucceedUI();
    }
}

void GameScene::updateTime(float) {
    // The clock stops at zero and never goes negative.
    if (timeLeft > 0) {
        --timeLeft;
        const std::string text = clockText(timeLeft);
        kite::log("%s", text.c_str());
        setLabel(timeLabel, text);
    }
    kite::log("关卡数： %d", cLevel);
}

void GameScene::setRingsLeft(int rings) {
    // Clamped: a count of -1 becomes 0.
    ringsLeft = std::max(0, rings);
    setLabel(ringsLabel, countText(ringsLeft));
}

// --- End of a level ---------------------------------------------------------------------------

void GameScene::requestFailure(float delay) {
    scheduleOnce(kite::scheduleSelector(&GameScene::failedUITimer), delay);
}

void GameScene::failedUITimer(float) {
    enterIntoFailedUI();
}

void GameScene::removeFoundPictures() {
    // The pictures leave the layer but stay in `foundPictures`.
    for (ResolvePicture* picture : foundPictures) {
        picture->removeFromParentAndCleanup(true);
    }
}

void GameScene::enterIntoFailedUI() {
    // The failure is due only when the rings or the time are spent. Either overlay, once open,
    // blocks this one, since both are found by name.
    const bool spent = ringsLeft <= 0 || timeLeft <= 0;
    // A won level stays won, even when its time runs out in the same frame.
    if (!spent || getChildByName(names::kFailedLayer) || getChildByName(names::kSucceedLayer)) {
        return;
    }
    removeFoundPictures();
    // Pausing the director stops actions and schedules until the reload events resume it;
    // endFlight then puts a flying ring back home.
    kite::Director::getInstance()->pause();
    endFlight();
    overlay::open<FailedShadeLayer>(this, names::kOverlayZ, names::kFailedLayer);
}

void GameScene::enterIntoSucceedUI() {
    if (!hiddenPictures.empty() || getChildByName(names::kSucceedLayer) || !ringAtHome) {
        return;
    }
    removeFoundPictures();
    // Saves the seconds used and the stars derived from the time left.
    progress::saveWin(cLevel, kClockStart - timeLeft, play::starsForTimeLeft(timeLeft));
    kite::Director::getInstance()->pause();
    endFlight();
    if (!overlay::open<ShadeLayer>(this, names::kOverlayZ, names::kSucceedLayer)) {
        return;
    }
    kite::log("%%%%%%%%%%%%");
}

// --- Props, pause and the back key ------------------------------------------------------------

void GameScene::menuHelpCallback(kite::Ref*) {
    // A visible dotted line means help is already active, so a second press spends nothing.
    if (dottedLine->isVisible()) {
        return;
    }
    if (helpCount > 0) {
        --helpCount;
        helpActive = true;
        dottedLine->setVisible(true);
        DataUtil::updatePropData(names::kHelpProp, helpCount);
        setLabel(helpLabel, countText(helpCount));
        return;
    }
    kite::log("帮助道具数量不足");
    kite::Director* director = kite::Director::getInstance();
    // With no help left, the director is paused and the shop scene is pushed over this one.
    director->pause();
    if (kite::Scene* shop = ShoppingMall::createScene()) {
        director->pushScene(shop);
    }
}

void GameScene::menuPauseCallback(kite::Ref*) {
    kite::Director::getInstance()->pause();
    // The empty name means the name checks in the level-end methods never find the pause overlay.
    overlay::open<PauseLayer>(this, names::kPauseZ, "");
}

void GameScene::onKeyPressed(kite::EventKeyboard::KeyCode, kite::Event*) {}

void GameScene::onKeyReleased(kite::EventKeyboard::KeyCode keyCode, kite::Event*) {
    // exitSign decides whether this release quits; menuCloseCallback does not return.
    if (exitSign.quitsOn(keyCode)) {
        menuCloseCallback(nullptr);
    }
}

void GameScene::CloseExitSign(float) {
    // exitSign schedules this through the selector given in the header and is disarmed here.
    exitSign.disarm();
}

void GameScene::menuCloseCallback(kite::Ref*) {
    BackKeyExit::quit();
}
