#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "game/DataUtil.h"
#include "game/ProgressSchema.h"
#include "kite/2d/Layer.h"
#include "kite/base/Director.h"
#include "kite/base/EventCustom.h"
#include "kite/base/EventDispatcher.h"
#include "kite/base/EventListenerCustom.h"
#include "kite/base/UserDefault.h"
#include "tests/game/SqliteFile.h"
#include "tests/support/HostAppFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/Screenshot.h"

namespace kite_test {

// The layer an overlay is opened on, standing in for the play scene: it counts the touches
// that reach it.
class PlayLayer : public kite::Layer {
public:
    static PlayLayer* create() {
        auto* layer = new PlayLayer();
        layer->init();
        layer->autorelease();
        layer->setTouchMode(kite::Touch::DispatchMode::ONE_BY_ONE);
        layer->setTouchEnabled(true);
        return layer;
    }
    bool onTouchBegan(kite::Touch*, kite::Event*) override {
        ++touches;
        return true;
    }
    int touches = 0;
};

// A child that notes when its parent lets it go: an overlay's children go with the overlay.
class Sentinel : public kite::Node {
public:
    explicit Sentinel(bool* freed) : _freed(freed) {}
    ~Sentinel() override { *_freed = true; }

private:
    bool* _freed;
};

// One game event as its listener saw it.
struct Posted {
    std::string name;
    // The user data as text, copied while the event was dispatched; "" for none.
    std::string data;
    bool overlayShown = false;
    bool directorPaused = false;
};

// The headless application with the game's resources and a fresh saved progress, a play
// layer in the running scene, and listeners of the game's events in the play scene's place.
class OverlayFixture : public HostAppFixture {
protected:
    void SetUp() override {
        DataUtil::closeDB();
        documents().clear();
        HostAppFixture::SetUp();
        // After the director, which takes the log's one forwarder for its console.
        log.emplace();
        ProgressSchema::prepare();
        play = PlayLayer::create();
        scene->addChild(play);
        for (const char* name : {"succeefulUI", "failedUI", "backSelectLevel"}) {
            _listeners.push_back(director()->getEventDispatcher()->addCustomEventListener(
                name, [this, name](kite::EventCustom* event) { note(name, event); }));
        }
        frames(1);
    }
    void TearDown() override {
        for (kite::EventListenerCustom* listener : _listeners) {
            director()->getEventDispatcher()->removeEventListener(listener);
        }
        HostAppFixture::TearDown();
        DataUtil::closeDB();
    }

    static kite::Director* director() { return kite::Director::getInstance(); }
    static void setDefault(const char* key, int value) {
        kite::UserDefault::getInstance()->setIntegerForKey(key, value);
    }

    // Opens the overlay as its creator does: the director paused, the overlay initialised and
    // added, the creation reference dropped. A sentinel child tells when it is freed.
    template <typename Overlay>
    Overlay* show(int z, const std::string& name = "") {
        director()->pause();
        Overlay* overlay = Overlay::create();
        EXPECT_TRUE(overlay->init());
        play->addChild(overlay, z, name);
        overlay->release();
        auto* sentinel = new Sentinel(&overlayFreed);
        overlay->addChild(sentinel);
        sentinel->release();
        shown = overlay;
        frames(1);
        return overlay;
    }
    bool overlayShown() const { return play->getChildren().contains(shown); }

    // The saved progress as SQLite itself reads it.
    std::string stored(const std::string& sql) const {
        return SqliteFile(scratchDocuments("ok.db")).text(sql);
    }
    void store(const std::string& sql) const {
        const SqliteFile::Rows answer = SqliteFile(scratchDocuments("ok.db")).rows(sql);
        ASSERT_TRUE(answer.empty()) << answer.front().front();
    }

    // Writes what the next frame draws when KITE_SCREENSHOTS names a folder.
    void screenshot(const std::string& name) {
        const std::string path = screenshotPath(name);
        if (path.empty()) {
            return;
        }
        kite::EventListenerCustom* grab = director()->getEventDispatcher()->addCustomEventListener(
            kite::Director::EVENT_AFTER_DRAW,
            [path](kite::EventCustom*) { EXPECT_TRUE(writeFramebufferPng(path)); });
        frames(1);
        director()->getEventDispatcher()->removeEventListener(grab);
    }

    PlayLayer* play = nullptr;
    kite::Node* shown = nullptr;
    bool overlayFreed = false;
    std::vector<Posted> posted;
    std::optional<LogCapture> log;

private:
    // One folder for the process: the user-defaults store keeps the path it first saw.
    static ScratchFolder& documents() {
        static ScratchFolder folder;
        return folder;
    }
    static std::string scratchDocuments(const std::string& file) { return documents().at(file); }

    void note(const char* name, kite::EventCustom* event) {
        const auto* data = static_cast<const char*>(event->getUserData());
        posted.push_back({name, data ? data : "", overlayShown(), director()->isPaused()});
    }

    ScopedEnv _resources{"KITE_RESOURCES", KITE_SOURCE_DIR "/Resources"};
    ScopedEnv _documents{"KITE_DOCUMENTS", documents().path().c_str()};
    std::vector<kite::EventListenerCustom*> _listeners;
};

// The overlays on the phone and the tablet screen, for their pictures.
class OverlayScreens : public OverlayFixture, public testing::WithParamInterface<const char*> {
protected:
    // The pixel at the fractions of the visible size.
    static std::pair<int, int> at(float fx, float fy) {
        const kite::Size size = director()->getVisibleSize();
        return {static_cast<int>(fx * size.width), static_cast<int>(fy * size.height)};
    }
    // The unit scale of the overlays' pictures.
    static float scale() { return director()->getVisibleSize().width / 640; }
    // Where a point at the fraction of the visible height lands in a menu scaled by the
    // unit scale about the screen's middle.
    static float inScaledMenu(float fy) {
        const float h = director()->getVisibleSize().height;
        return h / 2 + (fy * h - h / 2) * scale();
    }
};

// The pixel showing texel (tx, ty), counted from the top left, of a width x height picture
// centred at (cx, cy) and drawn at the scale.
inline std::pair<int, int> texelAt(float cx, float cy, int width, int height, float tx, float ty,
                                   float scale) {
    return {static_cast<int>(cx + (tx + 0.5f - width / 2.0f) * scale),
            static_cast<int>(cy + (height / 2.0f - ty - 0.5f) * scale)};
}

// Near enough for a picture's own colour after filtering and blending.
inline bool near(const Pixel& a, const Pixel& b, int tolerance = 6) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

}  // namespace kite_test
