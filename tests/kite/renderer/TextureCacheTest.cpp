/*
 * Tests the texture cache on a real GL surface, through file utilities that record every
 * whole-file read and can stall the reader of one chosen file. The synchronous cases check that
 * addImage decodes a file once, whether it is named by relative or full path, and that images
 * which fail to decode or upload are not cached. The asynchronous cases drive the cache's
 * background loader. Requests are queued and decoded off the main thread, and each frame() runs
 * the scheduler, which the tests expect to hand over one result per frame in request order.
 * Holding the loader on a chosen file fixes which results are waiting when a case unbinds, quits,
 * resets or releases the cache.
 */
#include "kite/renderer/TextureCache.h"

#include <gtest/gtest.h>
#include <png.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "kite/base/AutoreleasePool.h"
#include "kite/base/Configuration.h"
#include "kite/base/Director.h"
#include "kite/base/PoolManager.h"
#include "kite/base/Scheduler.h"
#include "kite/platform/ios/FileUtilsApple.h"
#include "kite/renderer/Texture2D.h"
#include "tests/kite/platform/ImageTestSupport.h"
#include "tests/support/RenderTestSurface.h"
#include "tests/support/ScratchFolder.h"

using kite::Texture2D;
using kite::TextureCache;

namespace {

// Bounds every wait and frame loop, so a loader that hangs fails the test instead of blocking it.
constexpr auto kPatience = std::chrono::seconds(20);

// File utilities that note every whole-file read and can hold the reader of one file until
// the test lets it go. The loader decodes one request after another, so once it is held on
// a file, every request before it has its result waiting for the GL thread.
class GatedFileUtils : public kite::FileUtilsApple {
public:
    // Destroys the shared file utilities and puts an initialised gated instance in their place, so
    // later lookups of the shared instance go through the gate, including the loader's reads.
    static GatedFileUtils* install() {
        destroyInstance();
        auto* files = new GatedFileUtils();
        files->init();
        s_sharedFileUtils = files;
        return files;
    }

    // The read is recorded and waiters are woken before any stall, so waitForRead sees a held file
    // as read while its reader is still blocked.
    kite::Data getDataFromFile(const std::string& filename) override {
        {
            std::unique_lock<std::mutex> lock(_mutex);
            _reads.push_back(filename);
            _changed.notify_all();
            // Blocks only while holding is on and this is the held path; every other file passes
            // at once.
            _changed.wait(lock, [&] { return !_holding || _held != filename; });
        }
        // Reads outside the lock, so the counters, hold and letGo stay usable while a file is
        // read.
        return FileUtilsApple::getDataFromFile(filename);
    }

    // Only reads that begin after this call are stalled, so hold before the request that reaches
    // the file.
    void hold(const std::string& fullPath) {
        std::lock_guard<std::mutex> lock(_mutex);
        _held = fullPath;
        _holding = true;
    }
    void letGo() {
        std::lock_guard<std::mutex> lock(_mutex);
        _holding = false;
        // Wakes a stalled reader, which then sees holding off and goes on.
        _changed.notify_all();
    }
    bool waitForRead(const std::string& fullPath) {
        std::unique_lock<std::mutex> lock(_mutex);
        // True as soon as the path has been read at least once, false after kPatience with no such
        // read.
        return _changed.wait_for(lock, kPatience, [&] { return readsLocked(fullPath) > 0; });
    }
    int reads(const std::string& fullPath) {
        std::lock_guard<std::mutex> lock(_mutex);
        return readsLocked(fullPath);
    }
    // Whether any file utilities exist, without making them.
    static bool exist() { return s_sharedFileUtils != nullptr; }

private:
    // Caller must hold _mutex.
    int readsLocked(const std::string& fullPath) const {
        return static_cast<int>(std::count(_reads.begin(), _reads.end(), fullPath));
    }

    std::mutex _mutex;
    std::condition_variable _changed;
    // Every path read, in order and with repeats, so a file decoded twice shows a count of 2.
    std::vector<std::string> _reads;
    std::string _held;
    bool _holding = false;
};

class TextureCacheTest : public kite_test::RenderTestSurface {
protected:
    void SetUp() override {
        RenderTestSurface::SetUp();
        files = GatedFileUtils::install();
        files->setSearchPaths({resources.path()});
        // Pinned so each uploaded picture is RGBA8888, which the first case checks.
        Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA8888);
        // A cache of the test's own, apart from the director's, except where a case uses the
        // shared one.
        cache = new TextureCache();
    }

    void TearDown() override {
        // files is null after the director reset, and cache after a case releases it. letGo runs
        // first so a loader held on a file can finish before the cache goes.
        if (files != nullptr) {
            files->letGo();
        }
        if (cache != nullptr) {
            cache->release();
        }
        RenderTestSurface::TearDown();
    }

    // A PNG picture in the bundle, answering its full path.
    std::string picture(const std::string& name, int width = 4, int height = 4) {
        kite_test::PngShape shape;
        shape.width = width;
        shape.height = height;
        shape.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
        shape.rows = kite_test::makePattern(width, height, 4, unsigned(name.size()));
        const kite_test::Bytes png = kite_test::writePng(shape);
        // Answers the full path inside the scratch folder, the key the cache is expected to use.
        return resources.write(name, std::string(png.begin(), png.end()));
    }

    // One frame of the main loop: the scheduler's step, then the autorelease pool.
    void frame() {
        ++frames;
        kite::Director::getInstance()->getScheduler()->update(1.0f / 60);
        // Draining the pool after the scheduler releases what the frame autoreleased, so a
        // reference count read afterwards counts only the holders that remain.
        kite::PoolManager::getInstance()->getCurrentPool()->clear();
    }

    // Runs frames until the condition holds; false when it never does.
    template <class Condition>
    bool framesUntil(Condition done) {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            frame();
            // Gives the loader thread time to run between frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // A callback that notes the texture it got and the frame it came in.
    struct Delivery {
        bool called = false;
        Texture2D* texture = nullptr;
        int frame = 0;
    };
    std::function<void(Texture2D*)> into(Delivery& delivery) {
        // Captures the Delivery by reference, so it must outlive any callback that can still run.
        // The frame counter at delivery lets cases compare arrival order.
        return [this, &delivery](Texture2D* texture) {
            EXPECT_FALSE(delivery.called) << "delivered twice";
            delivery = {true, texture, frames};
        };
    }

    kite_test::ScratchFolder resources;
    GatedFileUtils* files = nullptr;
    TextureCache* cache = nullptr;
    int frames = 0;
};

TEST_F(TextureCacheTest, AddImageDecodesEachFileOnceAndCachesItsTexture) {
    const std::string fullPath = picture("pictures/a.png");
    Texture2D* texture = cache->addImage("pictures/a.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_NE(texture->getName(), 0u);
    EXPECT_EQ(texture->getPixelFormat(), Texture2D::PixelFormat::RGBA8888);
    EXPECT_TRUE(texture->hasPremultipliedAlpha());
    EXPECT_EQ(cache->addImage("pictures/a.png"), texture);
    EXPECT_EQ(cache->addImage(fullPath), texture);
    // Three lookups (relative, relative, full) read the file once: both names reach the same
    // entry.
    EXPECT_EQ(files->reads(fullPath), 1);
    EXPECT_EQ(cache->getTextureForKey("pictures/a.png"), texture);
    EXPECT_EQ(cache->textureForKey(fullPath), texture);
    frame();
    // After the frame drains the pool, the cache's own reference is expected to be the only one.
    EXPECT_EQ(texture->getReferenceCount(), 1u);

    cache->removeTextureForKey("pictures/a.png");
    EXPECT_EQ(cache->getTextureForKey(fullPath), nullptr);
    ASSERT_NE(TextureCache::sharedTextureCache(), nullptr);
    EXPECT_EQ(TextureCache::sharedTextureCache(), kite::Director::getInstance()->getTextureCache());
    // A second removal of a key already gone is harmless and leaves the count at 0.
    cache->removeTextureForKey("pictures/a.png");
    EXPECT_EQ(cache->getDescription(), "<TextureCache | Number of textures = 0>");
}

TEST_F(TextureCacheTest, AddImageAnswersNothingForFilesThatDoNotDecode) {
    resources.write("junk.png", "not a picture at all, and no TGA either");
    kite_test::LogCapture log;
    EXPECT_EQ(cache->addImage("missing.png"), nullptr);
    // The missing file's name appears in the log.
    EXPECT_TRUE(log.contains("missing.png"));
    EXPECT_EQ(cache->addImage("junk.png"), nullptr);
    EXPECT_EQ(cache->getTextureForKey("junk.png"), nullptr);
}

TEST_F(TextureCacheTest, ATextureThatCannotUploadIsReturnedEmptyAndNotCached) {
    picture("a.png");
    kite::Configuration::destroyInstance();  // no GPU facts: every image is too large
    Texture2D* texture = cache->addImage("a.png");
    ASSERT_NE(texture, nullptr);
    // Name 0 means no GL texture was made, yet a texture object is still returned.
    EXPECT_EQ(texture->getName(), 0u);
    EXPECT_EQ(cache->getTextureForKey("a.png"), nullptr);
    frame();  // the autorelease pool frees it; the leak checker would see it otherwise
}

TEST_F(TextureCacheTest, AddImageWithAKeyCachesUnderTheKeyAndReportsIt) {
    const std::vector<unsigned char> white(64 * 64 * 4, 0xFF);
    kite_test::ImagePtr image(new kite::Image());
    ASSERT_TRUE(image->initWithRawData(white.data(), ssize_t(white.size()), 64, 64, 8));
    Texture2D* texture = cache->addImage(image.get(), "/kt_fps_images");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(cache->addImage(image.get(), "/kt_fps_images"), texture);
    EXPECT_EQ(cache->getTextureForKey("/kt_fps_images"), texture);
    frame();
    EXPECT_EQ(texture->getReferenceCount(), 1u);
    // 64 × 64 pixels at 32 bpp is 16384 bytes, or 16 KB; 16 / 1024 ≈ 0.0156, shown rounded as 0.02
    // MB.
    EXPECT_EQ(cache->getCachedTextureInfo(),
              "\"/kt_fps_images\" rc=1 id=" + std::to_string(texture->getName()) +
                  " 64 x 64 @ 32 bpp => 16 KB\n"
                  "TextureCache dumpDebugInfo: 1 textures, for 16 KB (0.02 MB)\n");
    EXPECT_EQ(cache->getDescription(), "<TextureCache | Number of textures = 1>");
    cache->removeAllTextures();
    EXPECT_EQ(cache->getTextureForKey("/kt_fps_images"), nullptr);
}

TEST_F(TextureCacheTest, AsyncRequestForACachedFileIsAnsweredDuringTheCall) {
    picture("a.png");
    Texture2D* texture = cache->addImage("a.png");
    Delivery delivery;
    cache->addImageAsync("a.png", into(delivery));
    // A file already cached is answered inside addImageAsync, before it returns, with no frame
    // run.
    EXPECT_TRUE(delivery.called);
    EXPECT_EQ(delivery.texture, texture);
}

TEST_F(TextureCacheTest, AsyncResultsArriveOnePerFrameInRequestOrder) {
    const std::string a = picture("a.png");
    // Made 3 wide and 5 high so its texture can be told from a's by size.
    const std::string b = picture("b.png", 3, 5);
    Delivery first;
    Delivery second;
    cache->addImageAsync("a.png", into(first));
    cache->addImageAsync("b.png", into(second));
    // Once b has been read, a was decoded before it, so frames alone decide when each is
    // delivered.
    ASSERT_TRUE(files->waitForRead(b));
    ASSERT_TRUE(framesUntil([&] { return second.called; }));

    ASSERT_TRUE(first.called);
    // Strictly earlier: each frame hands over at most one result, in request order.
    EXPECT_LT(first.frame, second.frame);
    ASSERT_NE(first.texture, nullptr);
    ASSERT_NE(second.texture, nullptr);
    EXPECT_EQ(second.texture->getPixelsWide(), 3);
    EXPECT_EQ(cache->getTextureForKey(a), first.texture);
    EXPECT_EQ(cache->getTextureForKey(b), second.texture);

    // The collector is off once nothing is outstanding, and on again for the next request.
    Delivery third;
    picture("c.png");
    // Delivery after the queue ran dry shows that a new request starts collection again.
    cache->addImageAsync("c.png", into(third));
    EXPECT_TRUE(framesUntil([&] { return third.called; }));
    EXPECT_NE(third.texture, nullptr);
}

// The loader stops a few decoded images ahead of the collector, which takes one a frame;
// every request is still delivered, in order, and a quit is not held up by the wait.
TEST_F(TextureCacheTest, TheLoaderDecodesOnlyAFewImagesAheadOfTheCollector) {
    constexpr int kRequests = 12;
    std::vector<std::string> paths;
    for (int i = 0; i < kRequests; ++i) {
        paths.push_back(picture("p" + std::to_string(i) + ".png"));
    }
    std::vector<Delivery> deliveries(kRequests);
    for (int i = 0; i < kRequests; ++i) {
        cache->addImageAsync("p" + std::to_string(i) + ".png", into(deliveries[size_t(i)]));
    }
    // No frames run here, so nothing is collected. After the read of p3 and 200 ms of waiting, p5
    // is expected still unread: the loader waits for the collector.
    ASSERT_TRUE(files->waitForRead(paths[3]));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(files->reads(paths[5]), 0);

    ASSERT_TRUE(framesUntil([&] { return deliveries.back().called; }));
    for (int i = 0; i < kRequests; ++i) {
        const Delivery& delivery = deliveries[size_t(i)];
        ASSERT_TRUE(delivery.called) << i;
        EXPECT_EQ(delivery.texture, cache->getTextureForKey(paths[size_t(i)])) << i;
        if (i > 0) {
            // Each delivery arrives in a later frame than the one requested before it.
            EXPECT_LT(deliveries[size_t(i) - 1].frame, delivery.frame) << i;
        }
    }
}

TEST_F(TextureCacheTest, WaitForQuitDecodesTheRestEvenWithDecodedImagesWaiting) {
    constexpr int kRequests = 10;
    for (int i = 0; i < kRequests; ++i) {
        picture("p" + std::to_string(i) + ".png");
        // No callbacks: the decoded results simply wait with no frames run to take them.
        cache->addImageAsync("p" + std::to_string(i) + ".png", nullptr);
    }
    ASSERT_TRUE(files->waitForRead(resources.at("p3.png")));
    // Expected to return only after the loader has read p9 as well, even though the earlier
    // results were never collected.
    cache->waitForQuit();
    EXPECT_EQ(files->reads(resources.at("p9.png")), 1);

    Delivery later;
    // A request after the quit is still delivered, so loading starts again.
    cache->addImageAsync("p0.png", into(later));
    EXPECT_TRUE(framesUntil([&] { return later.called; }));
    EXPECT_NE(later.texture, nullptr);
}

TEST_F(TextureCacheTest, ARequestWhoseEarlierResultWaitsGetsThatTextureWithoutDecoding) {
    const std::string a = picture("a.png");
    const std::string b = picture("b.png");
    // Held on b, the loader has dealt with both requests for a before it stalls.
    files->hold(b);
    Delivery first;
    Delivery again;
    Delivery other;
    cache->addImageAsync("a.png", into(first));
    cache->addImageAsync("a.png", into(again));
    cache->addImageAsync("b.png", into(other));
    ASSERT_TRUE(files->waitForRead(b));
    files->letGo();
    ASSERT_TRUE(framesUntil([&] { return other.called; }));

    // The second request for a is answered with the texture already decoded, in a later frame than
    // the first, with no second read.
    EXPECT_EQ(files->reads(a), 1);
    ASSERT_NE(first.texture, nullptr);
    EXPECT_EQ(again.texture, first.texture);
    EXPECT_LT(first.frame, again.frame);
}

TEST_F(TextureCacheTest, AFailedAsyncDecodeStillCallsBackWithNull) {
    resources.write("junk.png", "not a picture at all, and no TGA either");
    Delivery missing;
    Delivery junk;
    cache->addImageAsync("missing.png", into(missing));
    cache->addImageAsync("junk.png", into(junk));
    // Failures are still delivered, with null, and the undecodable file is not cached.
    ASSERT_TRUE(framesUntil([&] { return missing.called && junk.called; }));
    EXPECT_EQ(missing.texture, nullptr);
    EXPECT_EQ(junk.texture, nullptr);
    EXPECT_EQ(cache->getTextureForKey("junk.png"), nullptr);
}

TEST_F(TextureCacheTest, AnImageThatCannotUploadCallsBackWithNullAndIsNotCached) {
    picture("a.png");
    kite::Configuration::destroyInstance();
    Delivery delivery;
    cache->addImageAsync("a.png", into(delivery));
    ASSERT_TRUE(framesUntil([&] { return delivery.called; }));
    EXPECT_EQ(delivery.texture, nullptr);
    EXPECT_EQ(cache->getTextureForKey("a.png"), nullptr);
}

TEST_F(TextureCacheTest, UnbindingEmptiesTheCallbacksOfWaitingResults) {
    const std::string a = picture("a.png");
    const std::string b = picture("b.png");
    const std::string c = picture("c.png");
    const std::string d = picture("d.png");
    // Held on c, so a and b are decoded and waiting when the unbinds happen.
    files->hold(c);
    Delivery unboundOne;
    Delivery bound;
    Delivery held;
    cache->addImageAsync("a.png", into(unboundOne));
    cache->addImageAsync("b.png", into(bound));
    cache->addImageAsync("c.png", into(held));
    ASSERT_TRUE(files->waitForRead(c));
    cache->unbindImageAsync("a.png");
    cache->unbindImageAsync("c.png");  // still being decoded: keeps its callback
    files->letGo();
    ASSERT_TRUE(framesUntil([&] { return held.called; }));
    // Unbinding a waiting result drops only its callback; its texture is still cached.
    EXPECT_FALSE(unboundOne.called);
    EXPECT_TRUE(bound.called);
    EXPECT_NE(cache->getTextureForKey(a), nullptr);

    files->hold(d);
    Delivery e1;
    Delivery e2;
    Delivery last;
    picture("e1.png");
    picture("e2.png");
    cache->addImageAsync("e1.png", into(e1));
    cache->addImageAsync("e2.png", into(e2));
    cache->addImageAsync("d.png", into(last));
    ASSERT_TRUE(files->waitForRead(d));
    // e1 and e2 are decoded and waiting, while d is still being read, so only d keeps its
    // callback.
    cache->unbindAllImageAsync();
    files->letGo();
    ASSERT_TRUE(framesUntil([&] { return last.called; }));
    EXPECT_FALSE(e1.called);
    EXPECT_FALSE(e2.called);
    EXPECT_NE(cache->getTextureForKey("e2.png"), nullptr);
}

TEST_F(TextureCacheTest, WaitForQuitFinishesTheQueueAndDeliversNothingAfter) {
    picture("a.png");
    picture("b.png");
    Delivery first;
    Delivery second;
    cache->addImageAsync("a.png", into(first));
    cache->addImageAsync("b.png", into(second));
    cache->waitForQuit();
    // The queue was worked through to b even though neither result was collected.
    EXPECT_EQ(files->reads(resources.at("b.png")), 1);
    for (int i = 0; i < 3; ++i) {
        frame();
    }
    // After the quit no waiting result is delivered, whatever frames run.
    EXPECT_FALSE(first.called);
    EXPECT_FALSE(second.called);

    // A later request starts a new loader.
    Delivery later;
    // The quit leaves the cache usable: this request is decoded by a new loader and delivered.
    cache->addImageAsync("a.png", into(later));
    EXPECT_TRUE(framesUntil([&] { return later.called; }));
}

// The reset destroys the file utilities. A loader still at work would read through them
// freed, or make them anew on its own thread; it is stopped first, its queue dropped.
TEST_F(TextureCacheTest, ResettingTheDirectorStopsTheLoaderBeforeTheFileUtilitiesGo) {
    // Many requests, so that work is still queued on the loader when the reset comes.
    constexpr int kRequests = 500;
    for (int i = 0; i < kRequests; ++i) {
        picture("p" + std::to_string(i) + ".png");
    }
    // The director's own cache, since the reset purges that one and not the test's.
    TextureCache* shared = kite::Director::getInstance()->getTextureCache();
    std::vector<Delivery> deliveries(kRequests);
    for (int i = 0; i < kRequests; ++i) {
        shared->addImageAsync("p" + std::to_string(i) + ".png", into(deliveries[size_t(i)]));
    }
    kite::Director::getInstance()->reset();
    files = nullptr;  // gone with the reset
    // Checked without making new utilities, which would hide a loader that had made them again.
    EXPECT_FALSE(GatedFileUtils::exist());
    for (const Delivery& delivery : deliveries) {
        EXPECT_FALSE(delivery.called);
    }
}

TEST_F(TextureCacheTest, ReleasingTheCacheWithRequestsOutstandingStopsTheLoader) {
    picture("a.png");
    picture("b.png");
    Delivery first;
    Delivery second;
    cache->addImageAsync("a.png", into(first));
    cache->addImageAsync("b.png", into(second));
    cache->release();
    // Nulled so TearDown does not release the cache a second time.
    cache = nullptr;
    for (int i = 0; i < 3; ++i) {
        frame();  // the collector must be gone with the cache
    }
    EXPECT_FALSE(first.called);
    EXPECT_FALSE(second.called);
}

}  // namespace
