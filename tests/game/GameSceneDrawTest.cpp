// What the play field draws, checked against the pictures it is made of, on the phone and on the
// tablet screen.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "kite/base/Director.h"
#include "kite/base/EventDispatcher.h"
#include "kite/base/EventListenerCustom.h"
#include "kite/base/Scheduler.h"
#include "kite/base/StringUtils.h"
#include "kite/platform/FileUtils.h"
#include "kite/platform/Image.h"
#include "tests/game/GameSceneFixture.h"
#include "tests/support/OwnProcess.h"
#include "tests/support/Screenshot.h"

namespace kite_test {
namespace {

// The colour of a picture's pixel, (u, v) from its top-left corner.
Pixel picturePixel(const std::string& file, float u, float v) {
    kite::Image picture;
    if (!picture.initWithImageFile(kite::FileUtils::getInstance()->fullPathForFilename(file))) {
        ADD_FAILURE() << "cannot read " << file;
        return {};
    }
    const int x = static_cast<int>(u);
    const int y = static_cast<int>(v);
    const int channels =
        static_cast<int>(picture.getDataLen() / (picture.getWidth() * picture.getHeight()));
    const unsigned char* p = picture.getData() + (y * picture.getWidth() + x) * channels;
    return Pixel{p[0], p[1], p[2], static_cast<unsigned char>(channels == 4 ? p[3] : 255)};
}

void expectNear(const Pixel& drawn, const Pixel& expected) {
    EXPECT_NEAR(drawn.r, expected.r, 6) << drawn << " against " << expected;
    EXPECT_NEAR(drawn.g, expected.g, 6) << drawn << " against " << expected;
    EXPECT_NEAR(drawn.b, expected.b, 6) << drawn << " against " << expected;
}

class GameSceneDraw : public GameSceneFixture {
protected:
    // Checks the background, a prize and the large picture at their places on the screen, and
    // writes the screen's picture when one is asked for.
    void checkField(float width, float height) {
        ASSERT_TRUE(play(1));
        game->unschedule(kite::scheduleSelector(&GameScene::updateTime));
        const float s = width / 640;
        const int bx = static_cast<int>(0.94f * width);
        const int by = static_cast<int>(0.53f * height);
        // The prize of slot 5060 is number 7, drawn at 0.8 s; the large picture is 600 x 250
        // at 0.9 s around (0.5 W, 0.78 H).
        const int px = static_cast<int>(0.5f * width);
        const int py = static_cast<int>(0.6f * height);
        const int gx = static_cast<int>(0.2f * width);
        const int gy = static_cast<int>(0.78f * height);
        const std::vector<Pixel> drawn = drawnPixels({{bx, by}, {px, py}, {gx, gy}});

        const std::string backdrop =
            kite::StringUtils::format("gamescene/gameBG%d.png", backgroundNumber());
        expectNear(drawn[0], picturePixel(backdrop, (bx + 0.5f - width / 2) / s + 320,
                                          568 - (by + 0.5f - height / 2) / s));
        expectNear(drawn[1], picturePixel("gamescene/7.png", 45, 45));
        expectNear(drawn[2],
                   picturePixel("gamescene/big1.png", (gx + 0.5f - width / 2) / (0.9f * s) + 300,
                                125 - (gy + 0.5f - 0.78f * height) / (0.9f * s)));
        writeScreenshot();
    }

private:
    int backgroundNumber() const {
        for (int shape = 1; shape <= 6; ++shape) {
            if (image(kite::StringUtils::format("gamescene/gameBG%d.png", shape)) ==
                game->background->getTexture()) {
                return shape;
            }
        }
        ADD_FAILURE() << "no early background";
        return 1;
    }

    void writeScreenshot() {
        const std::string path = screenshotPath("play");
        if (path.empty()) {
            return;
        }
        kite::EventDispatcher* dispatcher = kite::Director::getInstance()->getEventDispatcher();
        kite::EventListenerCustom* listener = dispatcher->addCustomEventListener(
            kite::Director::EVENT_AFTER_DRAW,
            [path](kite::EventCustom*) { EXPECT_TRUE(writeFramebufferPng(path)); });
        frames(1);
        dispatcher->removeEventListener(listener);
    }
};

TEST_F(GameSceneDraw, ShowsTheFieldOnThePhone) {
    checkField(kWidth, kHeight);
}

using GameSceneTabletDraw = GameSceneDraw;

TEST_F(GameSceneTabletDraw, ShowsTheFieldOnTheTablet) {
    if (!kite_test::OwnProcess::onScreen("tablet")) {
        return;
    }
    checkField(1536, 2048);
}

}  // namespace
}  // namespace kite_test
