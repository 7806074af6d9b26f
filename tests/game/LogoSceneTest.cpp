/*
 * Tests the logo scene inside the application fixture. It covers the static reader of the XML
 * preload list, with the names it takes, skips and logs; the loading of the listed pictures into
 * the texture cache; the timed fade into the level selection; and the drawn logo and background on
 * the phone and tablet screens. The list tests call the reader straight through read and check
 * both the names and one captured log line for each case. The scene tests step frames through the
 * fixture and poll the director's texture cache or running scene.
 */
#include "game/LogoScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "game/SelectLevel.h"
#include "kite/2d/TransitionFade.h"
#include "kite/base/Director.h"
#include "kite/base/EventDispatcher.h"
#include "kite/base/EventListenerTouchOneByOne.h"
#include "kite/platform/FileUtils.h"
#include "kite/platform/Image.h"
#include "kite/renderer/TextureCache.h"
#include "tests/game/AppDelegateFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/OwnProcess.h"
#include "tests/support/ScratchFolder.h"

namespace {

using kite::Director;
using kite_test::Pixel;
using Names = std::vector<std::string>;

// Hands the reader the text as a pointer and a byte count rather than as a terminated string.
std::vector<std::string> read(const std::string& xml) {
    return LogoScene::readPreloadList(xml.data(), xml.size());
}

// One input document, the picture names it must yield in order, and a piece of text the captured
// log must hold for that case.
struct ListCase {
    const char* what;
    std::string xml;
    Names pictures;
    // A line the reading logs.
    std::string logged;
};

TEST(PreloadList, ReadsThePictureNamesOfLeavesInDocumentOrder) {
    // name99 is 99 'a's followed by ".png", so the suffix starts at index 99, which the reader
    // still takes; name100 moves it to index 100, where the reader no longer counts the name as a
    // picture.
    const std::string name99 = std::string(99, 'a') + ".png";
    const std::string name100 = std::string(100, 'a') + ".png";
    // The "text before children" case expects a.png and c.png but not b.png, which sits in a child
    // of the element that already named a.png.
    const ListCase cases[] = {
        {"a leaf",
         "<list v='1'><p>selectlevel/suo.png</p></list>",
         {"selectlevel/suo.png"},
         "15 是图片"},
        {"the root's first attribute",
         "<list version='7' b='2'><p>a.png</p></list>",
         {"a.png"},
         "attribute_name = version,attribute_value = 7"},
        {"other files", "<l v='1'><p>bg.jpg</p><p>music.mp3</p></l>", {}, "dicEle Text= music.mp3"},
        {"'.png' at 99", "<l v='1'><p>" + name99 + "</p></l>", {name99}, "99 是图片"},
        {"'.png' at 100", "<l v='1'><p>" + name100 + "</p></l>", {}, "dicEle Text= aaa"},
        {"upper case", "<l v='1'><p>A.PNG</p></l>", {}, "dicEle Text= A.PNG"},
        {"'.png' inside", "<l v='1'><p>a.png.bak</p></l>", {"a.png.bak"}, "1 是图片"},
        {"text before children",
         "<l v='1'><p>a.png<q>b.png</q></p><p>c.png</p></l>",
         {"a.png", "c.png"},
         ""},
        {"groups three deep, any names",
         "<l v='1'><x>one.png<y/></x><g><h><i><p>d/two.png</p></i></h><k>three.png</k></g>"
         "<e/></l>",
         {"one.png", "d/two.png", "three.png"},
         ""},
        {"entities and white space kept",
         "<l v='1'><p> a&amp;b.png</p></l>",
         {" a&b.png"},
         "dicEle Text=  a&b.png"},
    };
    // A fresh LogCapture for each case keeps the checked log to the lines written by that one
    // read.
    for (const ListCase& c : cases) {
        kite_test::LogCapture log;
        EXPECT_EQ(read(c.xml), c.pictures) << c.what;
        EXPECT_TRUE(log.contains(c.logged)) << c.what << "\n" << log.text();
    }
}

TEST(PreloadList, BadListsAndNamesOutsideTheResourcesAreLoggedAndSkipped) {
    // Each bad document yields no names; a rejected name is skipped on its own, so "ok.png" after
    // "../secret.png" still comes through.
    const ListCase cases[] = {
        {"empty", "", {}, "no root element with an attribute"},
        {"malformed", "<l v='1'><p>a.png</p><p>b.png</l>", {}, "no root element"},
        {"no root", "<?xml version='1.0'?><!-- a.png -->", {}, "no root element"},
        {"no attribute", "<l><p>a.png</p></l>", {}, "no root element with an attribute"},
        {"parent folder",
         "<l v='1'><p>../secret.png</p><p>ok.png</p></l>",
         {"ok.png"},
         "../secret.png is not a resource name"},
        {"inner parent folder", "<l v='1'><p>a/../../b.png</p></l>", {}, "not a resource name"},
        {"absolute", "<l v='1'><p>/etc/x.png</p></l>", {}, "/etc/x.png is not a resource name"},
    };
    for (const ListCase& c : cases) {
        kite_test::LogCapture log;
        EXPECT_EQ(read(c.xml), c.pictures) << c.what;
        EXPECT_TRUE(log.contains(c.logged)) << c.what << "\n" << log.text();
    }
    // A name with two dots that is not a parent folder is a resource name.
    EXPECT_EQ(read("<l v='1'><p>a/..b.png</p></l>"), Names{"a/..b.png"});
}

class LogoSceneTest : public kite_test::AppDelegateFixture {
protected:
    // Steps frames until the condition holds; false after ten seconds of real time. The
    // loader hands one picture a frame to the main thread.
    template <class Condition>
    static bool framesUntil(Condition done) {
        // The deadline is wall-clock time, so a loader that stalls fails the test instead of
        // hanging it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            frames(1);
            // The short sleep lets real time pass between frames, both for the deadline and for
            // work done off the main thread.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Looks the picture up in the texture cache by the same name the list gives it.
    static bool cached(const std::string& picture) {
        return Director::getInstance()->getTextureCache()->textureForKey(picture) != nullptr;
    }
};

TEST_F(LogoSceneTest, EveryPictureOfTheShippedListEndsUpInTheTextureCache) {
    const Names pictures =
        read(kite::FileUtils::getInstance()->getStringFromFile("loadPicture.xml"));
    // More than 100 pictures, handed over one a frame, take over 100 frames; they must all arrive
    // within the ten-second limit.
    EXPECT_GT(pictures.size(), 100u);
    EXPECT_TRUE(framesUntil([&] { return std::all_of(pictures.begin(), pictures.end(), cached); }));
}

TEST_F(LogoSceneTest, AMissingPictureIsLoggedByNameAndTheLoadsAndTheSceneGoOn) {
    kite::FileUtils* files = kite::FileUtils::getInstance();
    // The scratch folder is put first among the search paths, so its loadPicture.xml and
    // extra/copy.png are found ahead of the shipped files.
    kite_test::ScratchFolder folder;
    const kite::Data picture = files->getDataFromFile("selectlevel/suo.png");
    // The copy holds the bytes of a shipped picture, so it decodes like any real one.
    folder.write("extra/copy.png", std::string(reinterpret_cast<const char*>(picture.getBytes()),
                                               size_t(picture.getSize())));
    folder.write("loadPicture.xml", "<l v='1'><p>nowhere/missing.png</p><p>extra/copy.png</p></l>");
    std::vector<std::string> paths = files->getSearchPaths();
    paths.insert(paths.begin(), folder.path());
    files->setSearchPaths(paths);

    kite_test::LogCapture log;
    // Starts the list reading again, now against the scratch list.
    LogoScene::paeseXml();
    EXPECT_TRUE(framesUntil([] { return cached("extra/copy.png"); }));
    // The missing picture comes first in the list, yet the copy after it still arrives, so one
    // failed load does not stop the rest.
    EXPECT_TRUE(log.contains("nowhere/missing.png could not be loaded")) << log.text();
    EXPECT_TRUE(framesUntil([] { return runningLayer<SelectLevel>() != nullptr; }));
}

// The logo stays for one second of running time, then fades for 1.2 s into the level
// selection; no touch gets through while it fades.
TEST_F(LogoSceneTest, TheLevelSelectionFollowsAfterOneSecondAndAFadeThatSwallowsTouches) {
    // One frame first, so the logo scene is running before the clock starts.
    frames(1);
    const double start = elapsed();
    int touches = 0;
    auto* listener = kite::EventListenerTouchOneByOne::create();
    // The count is always positive after the increment, so the listener claims every touch that
    // reaches it.
    listener->onTouchBegan = [&touches](kite::Touch*, kite::Event*) { return ++touches > 0; };
    // Ahead of the scenes' own listeners, which may swallow the touch once the grid is up.
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, -1);

    double fadeAt = -1;
    double gridAt = -1;
    int touchesWhileFading = 0;
    // Stops once the level selection is up, or after 5 s of running time so that a stuck scene
    // cannot loop forever.
    while (gridAt < 0 && elapsed() - start < 5) {
        frames(1);
        kite::Scene* scene = runningScene();
        // The first frame on which the running scene is a fade marks the fade's start; a tap there
        // must not reach the listener.
        if (fadeAt < 0 && dynamic_cast<kite::TransitionFade*>(scene)) {
            fadeAt = elapsed() - start;
            tap(100, 100);
            touchesWhileFading = touches;
        } else if (fadeAt < 0) {
            // Until the fade begins, the logo layer must be the one running.
            ASSERT_NE(runningLayer<LogoScene>(), nullptr);
        } else if (runningLayer<SelectLevel>()) {
            gridAt = elapsed() - start;
        }
    }
    // At 60 frames a second the fade may start up to three frames late (0.05 s) after the one
    // second of logo.
    EXPECT_GE(fadeAt, 1.0);
    EXPECT_LE(fadeAt, 1.0 + 3.0 / 60);
    // Grid at 1 s of logo plus 1.2 s of fade, that is 2.2 s, with five frames (about 0.083 s) of
    // slack.
    EXPECT_GE(gridAt, 2.2);
    EXPECT_LE(gridAt, 2.2 + 5.0 / 60);
    EXPECT_EQ(touchesWhileFading, 0);
    // Once the fade is over the same tap gets through, so the count goes from 0 to 1.
    tap(100, 100);
    EXPECT_EQ(touches, 1);
}

// On each screen; a case runs in a process of its own when this process runs on the other.
class LogoSceneScreens : public kite_test::AppDelegateFixture,
                         public testing::WithParamInterface<const char*> {
protected:
    // The decoded picture's colour at a fraction of its width and height from its top left.
    static Pixel texel(const std::string& name, float u, float v) {
        kite::Image image;
        EXPECT_TRUE(image.initWithImageFile(name)) << name;
        const int width = image.getWidth();
        const int height = image.getHeight();
        // The channel count comes from the data length over the pixel count; for example, 1228800
        // bytes at 640 by 480 gives 4.
        const ssize_t channels = image.getDataLen() / (ssize_t(width) * height);
        // Clamping keeps u = 1 on the last column instead of one past the edge.
        const int x = std::min(width - 1, int(u * width));
        const int y = std::min(height - 1, int(v * height));
        const unsigned char* p = image.getData() + (ssize_t(y) * width + x) * channels;
        // A picture with no alpha channel is taken as fully opaque.
        return Pixel{p[0], p[1], p[2], channels == 4 ? p[3] : uint8_t(255)};
    }
    static void expectNear(const Pixel& drawn, const Pixel& expected, const char* where) {
        // Each colour channel may differ by up to 12; alpha is not compared.
        constexpr int kTolerance = 12;
        EXPECT_NEAR(drawn.r, expected.r, kTolerance) << where;
        EXPECT_NEAR(drawn.g, expected.g, kTolerance) << where;
        EXPECT_NEAR(drawn.b, expected.b, kTolerance) << where;
    }
};

// Points on the stretched background and on opaque parts of the logo, centred at 0.6 of the
// height and drawn 0.9 of the width wide at 640 pixels of picture width.
TEST_P(LogoSceneScreens, TheLogoStandsOverTheStretchedBackground) {
    if (!kite_test::OwnProcess::onScreen(GetParam())) {
        return;
    }
    frames(1);
    const kite::Size visible = Director::getInstance()->getVisibleSize();
    const float w = visible.width;
    const float h = visible.height;
    kite::Image logo;
    ASSERT_TRUE(logo.initWithImageFile("logo.png"));
    // The logo is drawn at 0.9 of the visible width for every 640 pixels of picture width, so a
    // 640-wide screen gives a scale of 0.9.
    const float scale = w * 0.9f / 640;
    const float logoW = float(logo.getWidth()) * scale;
    const float logoH = float(logo.getHeight()) * scale;
    // (u, v) on a picture, from its top left.
    struct Probe {
        const char* what;
        bool onLogo;
        float u, v;
    };
    const Probe probes[] = {
        {"background, near the bottom left", false, 0.1f, 0.95f},
        {"background, near the top right", false, 0.9f, 0.05f},
        {"background, at the middle below the logo", false, 0.5f, 0.8f},
        {"logo, the banner", true, 0.5f, 0.82f},
        {"logo, the ring", true, 0.38f, 0.15f},
    };
    std::vector<std::pair<int, int>> points;
    std::vector<Pixel> expected;
    for (const Probe& p : probes) {
        if (p.onLogo) {
            const Pixel t = texel("logo.png", p.u, p.v);
            // Only an opaque texel shows unblended over the background, so the drawn colour can
            // match it.
            ASSERT_EQ(t.a, 255) << p.what << ": the probe must stand on an opaque part";
            // Maps (u, v) around the logo's centre at (w/2, 0.6h) and flips v, since screen y
            // grows upward; u = v = 0.5 lands exactly on that centre.
            points.emplace_back(int(w / 2 + (p.u - 0.5f) * logoW),
                                int(h * 0.6f + (0.5f - p.v) * logoH));
            expected.push_back(t);
        } else {
            // The background is stretched over the whole screen, so u and v scale straight to w
            // and h, with v flipped.
            points.emplace_back(int(p.u * w), int((1 - p.v) * h));
            expected.push_back(texel("background.jpg", p.u, p.v));
        }
    }
    // Pixels come back in the order of the points, so index i matches probes[i] and expected[i].
    const std::vector<Pixel> drawn = drawnPixels(points);
    for (size_t i = 0; i < drawn.size(); ++i) {
        expectNear(drawn[i], expected[i], probes[i].what);
    }
    screenshot("logo");
}

// The screen name also names each instantiated case.
INSTANTIATE_TEST_SUITE_P(Screens, LogoSceneScreens, testing::Values("phone", "tablet"),
                         [](const auto& test) { return std::string(test.param); });

}  // namespace
