#pragma once

#include <memory>
#include <string>

#include "game/GameScene.h"
#include "game/ResolvePicture.h"
#include "kite/2d/Scene.h"
#include "kite/base/Director.h"
#include "kite/base/Value.h"
#include "tests/support/HostAppFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchFolder.h"

namespace kite_test {

// The play scene with its state in reach of the tests.
class PlayProbe : public GameScene {
public:
    // Initialised and autoreleased, or null.
    static PlayProbe* make();

    using GameScene::aimBar;
    using GameScene::background;
    using GameScene::bigPicture;
    using GameScene::canThrow;
    using GameScene::dottedLine;
    using GameScene::exitSign;
    using GameScene::foundations;
    using GameScene::foundPictures;
    using GameScene::helpActive;
    using GameScene::helpCount;
    using GameScene::helpLabel;
    using GameScene::hiddenPictures;
    using GameScene::lastRingRevealed;
    using GameScene::pointer;
    using GameScene::powerBar;
    using GameScene::prizes;
    using GameScene::ring;
    using GameScene::ringAtHome;
    using GameScene::ringsLabel;
    using GameScene::ringsLeft;
    using GameScene::throwTarget;
    using GameScene::timeLabel;
    using GameScene::timeLeft;
    using GameScene::visibleSize;

    // The ring's home point.
    kite::Vec2 homePoint() const;
};

// The play scene on the host's window shell in test mode: a fresh saved-progress database in a
// scratch documents folder, the fixture level data ahead of the shipped pictures, and a set
// random seed.
class GameSceneFixture : public HostAppFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The play scene of the level in the running scene, after its first frame.
    PlayProbe* play(int level);
    // A held touch, the pointer at `degrees` and the power bar at `percent`, then the release.
    void release(float degrees, float percent);
    // Frames until the ring in flight has landed; false when it never does.
    bool land(int maxFrames = 120);
    // Puts the prize with the id at the offset from the ring's home point.
    ResolvePicture* prizeAtHome(int id, float dx = 0.0f, float dy = 0.0f);
    // The frames of `seconds` of the host clock.
    static void wait(float seconds);
    // The back key pressed and released.
    static void backKey();
    static void post(const char* event, void* data = nullptr);
    static kite::ValueMap userRow(int level);
    static kite::ValueMap propRow();
    // Whether the layer holds a child of that name.
    bool shows(const char* name) const;
    kite::Texture2D* image(const std::string& file) const;

    ScratchFolder documents;
    ScopedEnv documentsEnv{"KITE_DOCUMENTS", documents.path().c_str()};
    // Whether the engine logged a line holding the text since the launch.
    bool logged(const std::string& text) const { return capture && capture->contains(text); }
    // Whether the running scene holds a layer of the type.
    template <typename T>
    static bool running() {
        for (kite::Node* child : kite::Director::getInstance()->getRunningScene()->getChildren()) {
            if (dynamic_cast<T*>(child)) {
                return true;
            }
        }
        return false;
    }
    PlayProbe* game = nullptr;

private:
    // Made after the launch, which sets up its own log forwarding.
    std::unique_ptr<LogCapture> capture;
};

}  // namespace kite_test
