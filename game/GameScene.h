#pragma once

#include <string>

#include "game/BackKeyExit.h"
#include "game/Layout.h"
#include "kite/2d/Layer.h"
#include "kite/base/Value.h"
#include "kite/base/Vector.h"
#include "kite/math/Size.h"
#include "kite/math/Vec2.h"

namespace kite {
class EventCustom;
class LabelAtlas;
class ProgressTimer;
class Scene;
class Sprite;
}  // namespace kite

class ResolvePicture;

// The play scene: nine prizes on stands, a swinging pointer, a power bar charged by a held
// touch, and a ring thrown along the pointer. A prize hit by the ring may reveal one of the
// level's hidden pictures; finding them all before the clock or the rings run out wins the
// level. One scene serves any number of levels: the success and failure overlays post events
// on which the layout is rebuilt in place.
class GameScene : public kite::Layer {
public:
    static kite::Scene* createScene();
    static GameScene* create();

    ~GameScene() override;
    void update(float delta) override;
    bool init() override;
    bool onTouchBegan(kite::Touch* touch, kite::Event* event) override;
    void onTouchMoved(kite::Touch* touch, kite::Event* event) override;
    void onTouchEnded(kite::Touch* touch, kite::Event* event) override;
    void onTouchCancelled(kite::Touch* touch, kite::Event* event) override;
    void onKeyPressed(kite::EventKeyboard::KeyCode keyCode, kite::Event* event) override;
    void onKeyReleased(kite::EventKeyboard::KeyCode keyCode, kite::Event* event) override;

    // "succeefulUI": the next level, with the ring count the event carries as decimal text.
    void setNextLevelPicture(kite::EventCustom* event);
    // "failedUI": the same level again, with the ring count from the database.
    void resetGame(kite::EventCustom* event);
    // "backSelectLevel": back to the level grid.
    void backSelectLevel(kite::EventCustom* event);

    void updateTime(float delta);
    void menuHelpCallback(kite::Ref* sender);
    void menuPauseCallback(kite::Ref* sender);
    // Each acts only when its level end is due and its overlay is not shown yet.
    void enterIntoFailedUI();
    void enterIntoSucceedUI();
    void CloseExitSign(float delta);
    // Closes the saved progress, ends the director and exits the process with status 0.
    [[noreturn]] void menuCloseCallback(kite::Ref* sender);

protected:
    GameScene() = default;

    BackKeyExit exitSign{this, kite::scheduleSelector(&GameScene::CloseExitSign)};
    kite::Sprite* dottedLine = nullptr;
    kite::Sprite* pointer = nullptr;
    kite::ProgressTimer* powerBar = nullptr;
    kite::Sprite* ring = nullptr;
    kite::ProgressTimer* aimBar = nullptr;
    kite::Vector<ResolvePicture*> prizes;
    kite::Vector<ResolvePicture*> hiddenPictures;
    kite::Vector<ResolvePicture*> foundPictures;
    kite::Vector<kite::Sprite*> foundations;
    int helpCount = 0;
    int timeLeft = 0;
    int ringsLeft = 0;
    kite::Vec2 throwTarget;
    bool canThrow = false;
    bool ringAtHome = false;
    bool helpActive = false;
    bool lastRingRevealed = false;
    kite::Sprite* bigPicture = nullptr;
    kite::Sprite* background = nullptr;
    kite::LabelAtlas* timeLabel = nullptr;
    kite::LabelAtlas* ringsLabel = nullptr;
    kite::LabelAtlas* helpLabel = nullptr;
    kite::Size visibleSize;
    kite::Vec2 visibleOrigin;

private:
    layout::Screen screen() const;
    // (X0 + a * W, Y0 + b * H).
    kite::Vec2 at(float a, float b) const;
    kite::Vec2 home() const { return at(0.5f, 0.1f); }
    // W * k / 640.
    float scaled(float k) const;
    // A prize slot of the shape record, in layer coordinates.
    kite::Vec2 slotPosition(const kite::ValueMap& shape, int slot) const;
    kite::Vec2 standPosition(const kite::Vec2& slot) const;

    void addButtons();
    void addPrizes(const kite::ValueMap& shape, const kite::ValueVector& smallPictures);
    void addAimingNodes();
    void addRingCount();
    void addPictures();
    void addListeners();

    // The rebuild that both reloads share, for the level in `cLevel`.
    void reloadLevel(int shape, const kite::ValueMap& shapeSlots);
    void reloadPrizes(int shape, const kite::ValueMap& shapeSlots,
                      const kite::ValueVector& smallPictures);
    void reloadPictures();
    // A hidden picture placed as the level data says, held by `hiddenPictures`.
    void addHiddenPicture(const kite::ValueMap& record);
    // Logs hidden pictures that no prize can reveal.
    void checkHiddenPictures() const;

    void startOscillation(kite::ProgressTimer* bar);
    void throwRing();
    void land();
    // The ring home and still, with no target: also when an overlay opens during a flight.
    void endFlight();
    void hitPrize(ResolvePicture* prize);
    void onBlinkEnd();
    void requestFailure(float delay);
    void failedUITimer(float delta);
    void removeFoundPictures();
    void setRingsLeft(int rings);
};
