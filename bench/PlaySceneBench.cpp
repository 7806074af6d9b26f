// One frame of the play scene at its busiest: a ring in flight under its eased move, the pointer
// and guide frozen while the power and aim bars oscillate, and two prizes blinking, on the phone
// screen (640 x 1136) with the shipped pictures and level data. The figure is the director's
// whole frame (actions, the scene's update and clock, the visit, batching and drawing), ended
// with glFinish; budget_share is that time as a share of a 60 Hz frame.
//
// Run it twice: with GALLIUM_NOOP=1 (the CPU cost of our code and of its GL calls) and as it is
// (Mesa rasterises on the CPU):
//     GALLIUM_NOOP=1 build/release/bench/PlaySceneBench
//     build/release/bench/PlaySceneBench
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "game/DataUtil.h"
#include "game/GameScene.h"
#include "game/ProgressSchema.h"
#include "game/ResolvePicture.h"
#include "host/GLSurface.h"
#include "kite/2d/ActionInterval.h"
#include "kite/2d/ProgressTimer.h"
#include "kite/2d/Scene.h"
#include "kite/2d/Sprite.h"
#include "kite/base/Director.h"
#include "kite/base/PoolManager.h"
#include "kite/base/UserDefault.h"
#include "kite/platform/FileUtils.h"
#include "kite/platform/GLView.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 1136;

class SurfaceView : public kite::GLView {
public:
    SurfaceView() { setFrameSize(kWidth, kHeight); }
    void end() override { release(); }
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override {}
    void setIMEKeyboardState(bool) override {}
};

// The play scene held at its busiest moment.
class BusyPlay : public GameScene {
public:
    static BusyPlay* make() {
        auto* play = new BusyPlay();
        if (!play->init()) {
            delete play;
            return nullptr;
        }
        play->autorelease();
        // Enough rings and time for any run; the blinks stand for two hits.
        play->ringsLeft = 1 << 30;
        play->unschedule(kite::scheduleSelector(&GameScene::updateTime));
        for (int i = 0; i < 2; ++i) {
            play->prizes.at(i)->runAction(
                kite::RepeatForever::create(kite::Blink::create(1.0f, 2)));
        }
        play->menuHelpCallback(nullptr);
        return play;
    }

    // Throws straight up at full power, over every prize and off the top of the field, and keeps
    // a touch held during the flight so that the bars oscillate.
    void keepRingFlying() {
        if (!canThrow) {
            return;
        }
        onTouchBegan(nullptr, nullptr);
        pointer->setRotation(0.0f);
        powerBar->setPercentage(100.0f);
        onTouchEnded(nullptr, nullptr);
        helpActive = true;
        onTouchBegan(nullptr, nullptr);
    }
};

void BM_PlaySceneFrame(benchmark::State& state) {
    auto surface = host::GLSurface::create("bench", kWidth, kHeight, {});
    if (!surface || !surface->makeCurrent()) {
        state.SkipWithError("no GL ES surface");
        return;
    }
    kite::Director* director = kite::Director::getInstance();
    auto* view = new SurfaceView();
    director->setOpenGLView(view);
    view->release();
    kite::FileUtils::getInstance()->setSearchPaths({KITE_RESOURCES_DIR});
    ProgressSchema::prepare();
    kite::UserDefault::getInstance()->setIntegerForKey("comeInLevel", 1);

    kite::Scene* scene = kite::Scene::create();
    BusyPlay* play = BusyPlay::make();
    if (!play) {
        state.SkipWithError("the play scene did not build");
        return;
    }
    scene->addChild(play);
    director->runWithScene(scene);
    director->mainLoop();

    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        play->keepRingFlying();
        director->mainLoop();
        glFinish();
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    state.counters["budget_share"] =
        elapsed.count() / static_cast<double>(state.iterations()) * 60.0;

    director->end();
    director->mainLoop();
    kite::PoolManager::destroyInstance();
    DataUtil::closeDB();
}

// Wall-clock time: the driver rasterises on threads of its own.
BENCHMARK(BM_PlaySceneFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    // The saved progress goes to a scratch folder, never the player's.
    char documents[] = "/tmp/kite-play-bench-XXXXXX";
    if (!mkdtemp(documents)) {
        return 1;
    }
    setenv("KITE_DOCUMENTS", documents, 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(documents, ignored);
    return 0;
}
