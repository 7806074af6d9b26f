// The program's own application object run by the host's real loop, on the display link's own
// pace and the system clock, off screen at the tablet's size with one rasteriser thread: the
// software rasteriser then draws slower than the link asks for frames, and the frames it has
// not drawn yet must not pile up.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/ios/AppController.h"
#include "game/LogoScene.h"
#include "game/SelectLevel.h"
#include "host/Application.h"
#include "host/Clock.h"
#include "host/TestDriver.h"
#include "kite/base/Director.h"
#include "kite/base/EventCustom.h"
#include "kite/base/EventDispatcher.h"
#include "kite/base/EventListenerCustom.h"
#include "kite/platform/FileUtils.h"
#include "kite/renderer/TextureCache.h"
#include "tests/support/AppStepping.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LaunchedApp.h"
#include "tests/support/OwnProcess.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchFolder.h"

namespace kite_test {
namespace {

#if defined(__SANITIZE_ADDRESS__)
extern "C" void __sanitizer_purge_allocator();
#endif

// Frames drawn on the level grid once every preloaded picture is in, counting the first.
constexpr int kGridFrames = 300;
// How much the resident memory may move while the grid stands still.
constexpr long kMarginKiB = 8 * 1024;
// Frames after which the run ends whatever it reached: the logo, the preload and the grid's
// frames take about 600.
constexpr int kMostFrames = 2000;

struct Memory {
    long firstGridFrameKiB = 0;
    long lastFrameKiB = 0;
    int frames = 0;
    int gridFrames = 0;
};

// What the process holds. AddressSanitizer keeps freed blocks in a quarantine of up to 256 MB,
// which would read as growth: it is emptied first.
long residentKiB() {
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_purge_allocator();
#endif
    return LaunchedApp::residentKiB();
}

// The loader hands the cache one decoded picture a frame, so the preload goes on for a while
// after the grid has come in; until it ends, memory grows by the pictures' textures.
bool preloadFinished() {
    static const std::vector<std::string> pictures = [] {
        const kite::Data list = kite::FileUtils::getInstance()->getDataFromFile("loadPicture.xml");
        return LogoScene::readPreloadList(reinterpret_cast<const char*>(list.getBytes()),
                                          static_cast<size_t>(list.getSize()));
    }();
    kite::TextureCache* cache = kite::Director::getInstance()->getTextureCache();
    return !pictures.empty() && std::all_of(pictures.begin(), pictures.end(), [cache](auto& name) {
        return cache->getTextureForKey(name) != nullptr;
    });
}

// Samples the memory after the grid's first frame with every picture in and after its last,
// then closes the window.
void sampleGridFrames(Memory& memory) {
    if (++memory.frames == kMostFrames) {
        host::TestDriver::close(launchedShellView());
    }
    if (memory.gridFrames == 0 && !(runningLayerOf<SelectLevel>() && preloadFinished())) {
        return;
    }
    ++memory.gridFrames;
    if (memory.gridFrames == 1) {
        memory.firstGridFrameKiB = residentKiB();
    } else if (memory.gridFrames == kGridFrames) {
        memory.lastFrameKiB = residentKiB();
        host::TestDriver::close(launchedShellView());
    }
}

void runOnTheDisplayLink(Memory& memory) {
    host::Clock::useSystemClock();
    ASSERT_TRUE(host::TestDriver::launch(std::make_unique<AppController>()));
    kite::EventDispatcher* dispatcher = kite::Director::getInstance()->getEventDispatcher();
    kite::EventListenerCustom* sampler = dispatcher->addCustomEventListener(
        kite::Director::EVENT_AFTER_DRAW,
        [&memory](kite::EventCustom*) { sampleGridFrames(memory); });
    host::Application::shared().runLoop();
    dispatcher->removeEventListener(sampler);
    host::TestDriver::terminate();
}

TEST(DisplayLinkMemory, StaysFlatWhenTheRasteriserIsSlowerThanTheFrameRate) {
    // The launch is a fork, which keeps the screen this process has read.
    if (!OwnProcess::onScreen("tablet")) {
        return;
    }
    ScratchFolder documents;
    ScopedEnv documentsSetting("KITE_DOCUMENTS", documents.path().c_str());
    ScopedEnv rasteriserThreads("LP_NUM_THREADS", "1");
    SharedValue<Memory> memory;
    ASSERT_TRUE(memory);

    const int status = ChildProcess::run([&] { runOnTheDisplayLink(*memory); });
    ASSERT_TRUE(ChildProcess::exitedWith(status, 0)) << ChildProcess::describe(status);
    ASSERT_EQ(memory->gridFrames, kGridFrames) << "in " << memory->frames << " frames";
    std::printf("resident after the grid's first whole frame %ld KiB, after frame %d %ld KiB\n",
                memory->firstGridFrameKiB, kGridFrames, memory->lastFrameKiB);
    EXPECT_LE(memory->lastFrameKiB, memory->firstGridFrameKiB + kMarginKiB);
}

}  // namespace
}  // namespace kite_test
