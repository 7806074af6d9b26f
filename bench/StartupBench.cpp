// Start-up, from launch to the first frame of the level grid, on the host's test clock: the
// logo's 1.0 s and the fade's 1.2 s take no time, so what remains is the work. The loading
// (every picture of the preload list decoded and uploaded, the scenes built, the grid's
// database reads) is to cost at most a tenth of those 2.2 s; "of_delays" is that share.
// The game runs at the tablet's size unless KITE_SCREEN says otherwise, with its progress in
// a scratch folder. The game's own log lines go to /dev/null, the figures to standard error.
//
// Run it as it is and with GALLIUM_NOOP=1 (the driver draws nothing, so the whole-start-up
// figure is the CPU cost of our code and of the GL calls it makes):
//     build/release/bench/StartupBench
//     GALLIUM_NOOP=1 build/release/bench/StartupBench
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/ios/AppController.h"
#include "extensions/ScrollView.h"
#include "game/GameScene.h"
#include "game/LogoScene.h"
#include "game/SelectLevel.h"
#include "host/Clock.h"
#include "host/TestDriver.h"
#include "kite/2d/Menu.h"
#include "kite/2d/MenuItemImage.h"
#include "kite/2d/Scene.h"
#include "kite/2d/TransitionFade.h"
#include "kite/base/AutoreleasePool.h"
#include "kite/base/Director.h"
#include "kite/base/EventDispatcher.h"
#include "kite/base/PoolManager.h"
#include "kite/platform/FileUtils.h"
#include "kite/renderer/TextureCache.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kDelaySeconds = 1.0 + 1.2;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double peakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024;
}

// The resident pages mapped from files: the libraries' code, most of it the GL driver's.
double residentFileMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("RssFile:", 0) == 0) {
            return std::stod(line.substr(8)) / 1024;
        }
    }
    return 0;
}

// One reading of the process's memory, in MB: resident in all, resident anonymous (heap,
// the driver's textures and framebuffers, thread stacks) and resident file-backed (the
// libraries' code), and what the C heap has handed out and not had back.
struct MemorySample {
    double rss = 0;
    double anon = 0;
    double file = 0;
    double heapInUse = 0;

    static MemorySample now() {
        MemorySample sample;
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line)) {
            readField(line, "VmRSS:", &sample.rss);
            readField(line, "RssAnon:", &sample.anon);
            readField(line, "RssFile:", &sample.file);
        }
        const struct mallinfo2 heap = mallinfo2();
        sample.heapInUse = double(heap.uordblks + heap.hblkhd) / (1024 * 1024);
        return sample;
    }

private:
    static void readField(const std::string& line, const char* name, double* megabytes) {
        const size_t length = std::char_traits<char>::length(name);
        if (line.compare(0, length, name) == 0) {
            *megabytes = std::stod(line.substr(length)) / 1024;
        }
    }
};

// The frame whose sample had the most resident memory, and that sample.
class PeakMemory {
public:
    void sample(int frame) {
        const MemorySample sample = MemorySample::now();
        if (sample.rss > _peak.rss) {
            _peak = sample;
            _frame = frame;
        }
    }
    const MemorySample& peak() const { return _peak; }
    int frame() const { return _frame; }

private:
    MemorySample _peak;
    int _frame = 0;
};

// The game launched as its program launches it, in the host's test mode.
class Game {
public:
    Game() {
        host::Clock::setForTest({1000, 0});
        _launched = host::TestDriver::launch(std::make_unique<AppController>());
        if (_launched) {
            kite::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
                kite::Director::EVENT_AFTER_DRAW,
                [this](kite::EventCustom*) { _gridDrawn = _gridDrawn || gridIsRunning(); });
        }
    }
    ~Game() { host::TestDriver::terminate(); }

    bool launched() const { return _launched; }
    bool gridDrawn() const { return _gridDrawn; }
    static void frame() {
        host::Clock::advanceForTest(1.0 / 60);
        host::TestDriver::stepFrame();
    }
    // A frame and the driver's work for it, so that a sample holds all of the frame's drawing
    // (the host lets up to two frames be in flight).
    static void finishedFrame() {
        frame();
        glFinish();
    }

private:
    static bool gridIsRunning() {
        kite::Scene* scene = kite::Director::getInstance()->getRunningScene();
        if (!scene) {
            return false;
        }
        const auto& children = scene->getChildren();
        return std::any_of(children.begin(), children.end(),
                           [](kite::Node* n) { return dynamic_cast<SelectLevel*>(n); });
    }

    bool _launched = false;
    bool _gridDrawn = false;
};

std::vector<std::string> listedPictures() {
    const std::string list = kite::FileUtils::getInstance()->getStringFromFile("loadPicture.xml");
    return LogoScene::readPreloadList(list.data(), list.size());
}

bool allCached(const std::vector<std::string>& pictures) {
    kite::TextureCache* cache = kite::Director::getInstance()->getTextureCache();
    return std::all_of(pictures.begin(), pictures.end(),
                       [cache](const std::string& p) { return cache->textureForKey(p); });
}

// The whole start-up: the window and GL context, the logo scene with its preload, every
// frame through the fade, until the grid has drawn a frame and every listed picture is in.
void BM_LaunchToFirstGridFrame(benchmark::State& state) {
    double launchSeconds = 0;
    double totalSeconds = 0;
    double firstRunPeak = 0;
    int frames = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        auto game = std::make_unique<Game>();
        if (!game->launched()) {
            state.SkipWithError("the game did not launch");
            return;
        }
        launchSeconds += secondsSince(start);
        const std::vector<std::string> pictures = listedPictures();
        while (!game->gridDrawn() || !allCached(pictures)) {
            Game::frame();
            ++frames;
        }
        const double seconds = secondsSince(start);
        state.SetIterationTime(seconds);
        totalSeconds += seconds;
        if (firstRunPeak == 0) {
            firstRunPeak = peakResidentMegabytes();
        }
        // Closing is not part of the start-up: Mesa takes its time to end a context.
        game.reset();
    }
    const double runs = double(state.iterations());
    state.counters["launch_ms"] = launchSeconds / runs * 1e3;
    state.counters["frames"] = frames / runs;
    state.counters["of_delays"] = totalSeconds / runs / kDelaySeconds;
    // One game's peak: later launches reuse what the allocator kept from earlier ones.
    state.counters["peak_rss_MB"] = firstRunPeak;
    state.counters["library_rss_MB"] = residentFileMegabytes();
}

SelectLevel* runningGrid() {
    for (kite::Node* child : kite::Director::getInstance()->getRunningScene()->getChildren()) {
        if (auto* grid = dynamic_cast<SelectLevel*>(child)) {
            return grid;
        }
    }
    return nullptr;
}

// The grid's first level button: the first one-item menu on the grid's pages.
kite::MenuItem* levelOneButton(SelectLevel* grid) {
    if (!grid) {
        return nullptr;
    }
    for (kite::Node* child : grid->getChildren()) {
        auto* pager = dynamic_cast<kite::extension::ScrollView*>(child);
        if (!pager) {
            continue;
        }
        for (kite::Node* node : pager->getContainer()->getChildren()) {
            if (dynamic_cast<kite::Menu*>(node) && node->getChildren().size() == 1) {
                return dynamic_cast<kite::MenuItem*>(node->getChildren().at(0));
            }
        }
    }
    return nullptr;
}

bool playIsRunning() {
    kite::Scene* scene = kite::Director::getInstance()->getRunningScene();
    const auto& children = scene->getChildren();
    return std::any_of(children.begin(), children.end(),
                       [](kite::Node* n) { return dynamic_cast<GameScene*>(n); });
}

// The memory of one game from launch through the level grid into level 1, sampled after
// every frame. Run it alone (--benchmark_filter=Memory) for a fresh process: later
// launches reuse what the allocator kept from earlier ones.
void BM_MemoryIntoLevelOne(benchmark::State& state) {
    PeakMemory peak;
    MemorySample grid;
    int frames = 0;
    for (auto _ : state) {
        Game game;
        if (!game.launched()) {
            state.SkipWithError("the game did not launch");
            return;
        }
        const std::vector<std::string> pictures = listedPictures();
        while (!game.gridDrawn() || !allCached(pictures)) {
            Game::finishedFrame();
            peak.sample(++frames);
        }
        grid = MemorySample::now();
        kite::MenuItem* button = levelOneButton(runningGrid());
        if (!button) {
            state.SkipWithError("the grid has no level button");
            return;
        }
        button->activate();
        // The play scene's own fade, then a second of play.
        for (int played = 0; !playIsRunning() || played < 60; played += playIsRunning()) {
            Game::finishedFrame();
            peak.sample(++frames);
        }
    }
    const MemorySample& top = peak.peak();
    state.counters["peak_rss_MB"] = top.rss;
    state.counters["peak_anon_MB"] = top.anon;
    state.counters["peak_file_MB"] = top.file;
    state.counters["peak_heap_MB"] = top.heapInUse;
    state.counters["peak_frame"] = peak.frame();
    state.counters["grid_rss_MB"] = grid.rss;
    state.counters["level1_rss_MB"] = MemorySample::now().rss;
    state.counters["hwm_MB"] = peakResidentMegabytes();
}

// Every listed picture decoded and uploaded into a cache of its own: the work the loader
// thread and the main thread's collector share during the logo.
void BM_PreloadEveryListedPicture(benchmark::State& state) {
    Game game;
    if (!game.launched()) {
        state.SkipWithError("the game did not launch");
        return;
    }
    const std::vector<std::string> pictures = listedPictures();
    double seconds = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        auto* cache = new kite::TextureCache();
        for (const std::string& picture : pictures) {
            benchmark::DoNotOptimize(cache->addImage(picture));
        }
        cache->release();
        const double took = secondsSince(start);
        state.SetIterationTime(took);
        seconds += took;
    }
    state.counters["pictures"] = double(pictures.size());
    state.counters["of_delays"] = seconds / double(state.iterations()) / kDelaySeconds;
}

// The logo scene (its preload answered from the cache, as for every scene after the first
// start-up) and the fade into the level grid, with the grid's database reads.
void BM_SceneBuilds(benchmark::State& state) {
    Game game;
    if (!game.launched()) {
        state.SkipWithError("the game did not launch");
        return;
    }
    const std::vector<std::string> pictures = listedPictures();
    while (!allCached(pictures)) {
        Game::frame();
    }
    double seconds = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        benchmark::DoNotOptimize(LogoScene::createScene());
        benchmark::DoNotOptimize(kite::TransitionFade::create(1.2f, SelectLevel::createScene()));
        kite::PoolManager::getInstance()->getCurrentPool()->clear();
        const double took = secondsSince(start);
        state.SetIterationTime(took);
        seconds += took;
    }
    state.counters["of_delays"] = seconds / double(state.iterations()) / kDelaySeconds;
}

BENCHMARK(BM_MemoryIntoLevelOne)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LaunchToFirstGridFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_PreloadEveryListedPicture)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_SceneBuilds)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    ::setenv("KITE_SCREEN", "tablet", 0);
    char scratch[] = "/tmp/kite-startup-XXXXXX";
    if (!::mkdtemp(scratch)) {
        std::perror("StartupBench: no scratch folder");
        return 1;
    }
    ::setenv("KITE_DOCUMENTS", scratch, 1);
    ::setenv("KITE_CACHES", scratch, 1);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::ConsoleReporter reporter(benchmark::ConsoleReporter::OO_Tabular);
    reporter.SetOutputStream(&std::cerr);
    reporter.SetErrorStream(&std::cerr);
    // The figures print through std::cerr; the game's log lines through stdout.
    if (!std::freopen("/dev/null", "w", stdout)) {
        std::perror("StartupBench: cannot quiet the log");
    }
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::filesystem::remove_all(scratch);
    return 0;
}
