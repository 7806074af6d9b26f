/*
 * Sets up and drives the play scene for the tests. SetUp runs first and closes any open database
 * connection, prepares the progress schema, puts the fixture level data ahead of Resources on the
 * search path and seeds the random engine. play then stores the level as comeInLevel, builds a
 * PlayProbe, adds it to the running scene and runs its first frame. The other helpers act on game,
 * so they need a successful play first: they throw and land the ring, move prizes, advance time,
 * press the back key, post events and read rows.
 */
#include "tests/game/GameSceneFixture.h"

#include <cmath>
#include <new>

#include "game/DataUtil.h"
#include "game/ProgressSchema.h"
#include "host/TestDriver.h"
#include "kite/2d/ProgressTimer.h"
#include "kite/base/Director.h"
#include "kite/base/EventDispatcher.h"
#include "kite/base/StringUtils.h"
#include "kite/base/UserDefault.h"
#include "kite/math/RandomHelper.h"
#include "kite/platform/FileUtils.h"
#include "kite/renderer/TextureCache.h"

namespace kite_test {

// Builds with a non-throwing new and returns the probe autoreleased once init succeeds. Otherwise
// it deletes what was built, which is a no-op on null, and returns null.
PlayProbe* PlayProbe::make() {
    auto* probe = new (std::nothrow) PlayProbe();
    if (probe && probe->init()) {
        probe->autorelease();
        return probe;
    }
    delete probe;
    return nullptr;
}

// At 640 x 960 this gives (320, 96).
kite::Vec2 PlayProbe::homePoint() const {
    return kite::Vec2(0.5f * visibleSize.width, 0.1f * visibleSize.height);
}

void GameSceneFixture::SetUp() {
    HostAppFixture::SetUp();
    capture = std::make_unique<LogCapture>();
    DataUtil::closeDB();
    ProgressSchema::prepare();
    const std::string source = KITE_SOURCE_DIR;
    kite::FileUtils::getInstance()->setSearchPaths(
        {source + "/tests/game/data/play", source + "/Resources"});
    // A fixed seed makes every random draw repeat from run to run.
    kite::RandomHelper::getEngine().seed(20261215);
}

void GameSceneFixture::TearDown() {
    DataUtil::closeDB();
    HostAppFixture::TearDown();
    capture.reset();
}

// The level reaches the scene through the stored default, set before the scene is made. On failure
// game is null and nothing is added.
PlayProbe* GameSceneFixture::play(int level) {
    kite::UserDefault::getInstance()->setIntegerForKey("comeInLevel", level);
    game = PlayProbe::make();
    if (game) {
        scene->addChild(game);
        frames(1);
    }
    return game;
}

// Sets rotation and power while the touch is held, so the release throws with exactly these values
// and not the charged ones.
void GameSceneFixture::release(float degrees, float percent) {
    touch(host::TouchPhase::Began, 320, 600);
    game->pointer->setRotation(degrees);
    game->powerBar->setPercentage(percent);
    touch(host::TouchPhase::Ended, 320, 600);
}

// Stops early as soon as canThrow is set, and runs at most maxFrames frames.
bool GameSceneFixture::land(int maxFrames) {
    for (int i = 0; i < maxFrames && !game->canThrow; ++i) {
        frames(1);
    }
    return game->canThrow;
}

ResolvePicture* GameSceneFixture::prizeAtHome(int id, float dx, float dy) {
    for (ResolvePicture* prize : game->prizes) {
        if (prize->getId() == id) {
            const kite::Vec2 home = game->homePoint();
            prize->setPosition(home.x + dx, home.y + dy);
            return prize;
        }
    }
    ADD_FAILURE() << "no prize " << id;
    return nullptr;
}

void GameSceneFixture::wait(float seconds) {
    // Sixty frames per second, rounded to the nearest whole frame: 0.1 s gives 6 frames and 1.05 s
    // gives 63.
    frames(static_cast<int>(std::lround(seconds * 60)));
}

void GameSceneFixture::backKey() {
    // Press and release are followed by pumping events, so the key is handled before this returns.
    host::TestDriver::backKey(shell(), true);
    host::TestDriver::backKey(shell(), false);
    host::TestDriver::pumpEvents();
}

void GameSceneFixture::post(const char* event, void* data) {
    kite::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(event, data);
}

kite::ValueMap GameSceneFixture::userRow(int level) {
    return DataUtil::getRowMap(
        kite::StringUtils::format("select * from User where level=%d", level));
}

kite::ValueMap GameSceneFixture::propRow() {
    return DataUtil::getRowMap("select * from Prop ");
}

bool GameSceneFixture::shows(const char* name) const {
    return game->getChildByName(name) != nullptr;
}

kite::Texture2D* GameSceneFixture::image(const std::string& file) const {
    return kite::Director::getInstance()->getTextureCache()->addImage(file);
}

}  // namespace kite_test
