#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/Clock.h"
#include "kite/2d/LabelAtlas.h"
#include "kite/base/Console.h"
#include "kite/base/Director.h"
#include "kite/base/EventDispatcher.h"
#include "kite/base/FpsImages.h"
#include "kite/platform/Image.h"
#include "kite/renderer/Texture2D.h"
#include "kite/renderer/TextureCache.h"
#include "tests/support/FrameView.h"
#include "tests/support/SceneTestSurface.h"

namespace {

using kite::Director;
using kite::LabelAtlas;
using kite::Texture2D;
using kite_test::Pixel;

// A place inside the glyph image's "0" cell, in cell coordinates (row 0 at the top).
struct GlyphSpot {
    int x = -1;
    int row = -1;
};

// The statistics of a director drawing a running scene over the 64 x 64 test surface, under
// the test clock (1000 s at the start). Each frame "takes" swapSeconds between its start and
// the end of its swap: the clock moves on while the frame draws.
class DirectorStatsTest : public kite_test::SceneTestSurface {
protected:
    void SetUp() override {
        host::Clock::setForTest({1000, 0});
        SceneTestSurface::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            Director::EVENT_AFTER_DRAW,
            [this](kite::EventCustom*) { host::Clock::advanceForTest(swapSeconds); });
    }

    // A frame that starts `seconds` after the previous one started.
    void frameAfter(double seconds) {
        host::Clock::advanceForTest(seconds - swapSeconds);
        frame();
    }
    static Director* director() { return Director::getInstance(); }
    static std::string fpsText() { return director()->getFPSLabel()->getString(); }

    // A pixel of the "0" glyph whose neighbours above and below share its look, in the rows
    // that, over each label's own base, no other label covers: 12 to 21. The glyph's white
    // stroke is one pixel wide, so its neighbours to the sides are the black outline.
    static GlyphSpot zeroSpot(bool inked) {
        auto* image = new kite::Image();
        EXPECT_TRUE(image->initWithImageData(kt_fps_images_png, kt_fps_images_len()));
        const unsigned char* data = image->getData();
        const int cellLeft = ('0' - '.') * 12;
        auto looks = [&](int x, int row) {
            const unsigned char* p = data + (row * image->getWidth() + cellLeft + x) * 4;
            return inked ? p[0] == 255 && p[3] == 255 : p[3] == 0;
        };
        GlyphSpot found;
        for (int row = 12; row <= 21 && found.x < 0; ++row) {
            for (int x = 0; x < 12 && found.x < 0; ++x) {
                if (looks(x, row - 1) && looks(x, row) && looks(x, row + 1)) {
                    found = {x, row};
                }
            }
        }
        image->release();
        return found;
    }
    // The surface pixel of a spot of the first cell of a label standing at height base.
    Pixel labelPixel(const GlyphSpot& spot, int base) const {
        return readPixel(spot.x, base + 31 - spot.row);
    }

    double swapSeconds = 0.005;
};

TEST_F(DirectorStatsTest, LabelsAppearAtTheFirstStatsFrameInTheCornerFromTheirStartTexts) {
    const GlyphSpot ink = zeroSpot(true);
    const GlyphSpot hole = zeroSpot(false);
    ASSERT_GE(ink.x, 0);
    ASSERT_GE(hole.x, 0);

    frame();
    EXPECT_EQ(director()->getFPSLabel(), nullptr);
    EXPECT_EQ(labelPixel(ink, 0).a, 0);

    const Texture2D::PixelFormat format = Texture2D::getDefaultAlphaPixelFormat();
    director()->setDisplayStats(true);
    frameAfter(0.02);
    ASSERT_NE(director()->getFPSLabel(), nullptr);
    EXPECT_EQ(fpsText(), "00.0");
    EXPECT_EQ(director()->getDrawnBatchesLabel()->getString(), "000");
    EXPECT_EQ(director()->getDrawnVerticesLabel()->getString(), "00000");
    EXPECT_EQ(Texture2D::getDefaultAlphaPixelFormat(), format);
    Texture2D* glyphs = director()->getTextureCache()->getTextureForKey("/kt_fps_images");
    ASSERT_NE(glyphs, nullptr);
    EXPECT_EQ(glyphs->getPixelFormat(), Texture2D::PixelFormat::RGBA4444);
    EXPECT_EQ(director()->getFPSLabel()->getTexture(), glyphs);

    const std::vector<LabelAtlas*> labels = {director()->getFPSLabel(),
                                             director()->getDrawnBatchesLabel(),
                                             director()->getDrawnVerticesLabel()};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(labels[i]->getPosition(), kite::Vec2(0, 22.0f * i));
        EXPECT_EQ(labels[i]->getScale(), 1.0f);
        const Pixel inked = labelPixel(ink, 22 * i);
        EXPECT_GT(inked.r, 200);
        EXPECT_GT(inked.a, 200);
        EXPECT_LT(labelPixel(hole, 22 * i).a, 40);
    }
}

TEST_F(DirectorStatsTest, TheFrameRateTextIsRewrittenAfterATenthOfASecondWithTheFilteredTimes) {
    director()->setDisplayStats(true);
    // Frame 1 follows the scene's start and has no delta time; then 0.03 s a frame.
    frame();
    std::vector<std::string> texts = {fpsText()};
    for (int i = 2; i <= 9; ++i) {
        frameAfter(0.03);
        texts.push_back(fpsText());
    }
    // dt filtered from 0.016 through 0, 0.03, ...: 1 / 0.019765 at frame 5, 1 / 0.023285 at
    // frame 9. Seconds per frame filtered from 0 through 0.005 a frame, as of the frame before.
    EXPECT_EQ(texts, (std::vector<std::string>{"00.0", "00.0", "00.0", "00.0", "50.6 / 0.002",
                                               "50.6 / 0.002", "50.6 / 0.002", "50.6 / 0.002",
                                               "42.9 / 0.003"}));
}

TEST_F(DirectorStatsTest, AtASteadySixtyFramesASecondTheRateSettlesAtSixty) {
    director()->setDisplayStats(true);
    frame();
    for (int i = 0; i < 120; ++i) {
        frameAfter(1.0 / 60);
    }
    EXPECT_EQ(fpsText(), "60.0 / 0.005");
}

TEST_F(DirectorStatsTest, APausedDirectorStillRefreshesTheStatistics) {
    director()->setDisplayStats(true);
    director()->pause();
    frame();
    frameAfter(0.25);
    // The filtered delta time: 0.1 x 0.25 + 0.9 x (0.9 x 0.016) = 0.03796.
    EXPECT_EQ(fpsText(), "26.3 / 0.001");
}

TEST_F(DirectorStatsTest, TheCountersShowEachFramesDrawCallsAndVerticesAsSoonAsTheyChange) {
    auto* image = new kite::Image();
    const std::vector<unsigned char> white(4 * 40 * 4, 255);
    image->initWithRawData(white.data(), static_cast<ssize_t>(white.size()), 40, 4, 8, true);
    Texture2D* map = director()->getTextureCache()->addImage(image, "map");
    image->release();
    scene->addChild(LabelAtlas::create());
    LabelAtlas* digits = LabelAtlas::create();
    ASSERT_TRUE(digits->initWithString("305", map, 4, 4, '0'));
    scene->addChild(digits);

    director()->setDisplayStats(true);
    frame();
    EXPECT_EQ(director()->getDrawnBatchesLabel()->getString(), "GL calls:     1");
    EXPECT_EQ(director()->getDrawnVerticesLabel()->getString(), "GL verts:    18");
    digits->setString("30");
    frameAfter(0.01);
    EXPECT_EQ(director()->getDrawnBatchesLabel()->getString(), "GL calls:     1");
    EXPECT_EQ(director()->getDrawnVerticesLabel()->getString(), "GL verts:    12");
    digits->setVisible(false);
    frameAfter(0.01);
    EXPECT_EQ(director()->getDrawnBatchesLabel()->getString(), "GL calls:     0");
    EXPECT_EQ(director()->getDrawnVerticesLabel()->getString(), "GL verts:     0");
}

TEST_F(DirectorStatsTest, TheConsoleFpsCommandShowsAndHidesTheStatisticsAtTheNextFrame) {
    const GlyphSpot ink = zeroSpot(true);
    ASSERT_GE(ink.x, 0);
    const kite::Console::Command& fps = director()->getConsole()->getCommands().at("fps");
    fps.callback(-1, "on");
    frame();
    EXPECT_TRUE(director()->isDisplayStats());
    EXPECT_GT(labelPixel(ink, 0).a, 200);
    fps.callback(-1, "off");
    frameAfter(0.01);
    EXPECT_EQ(labelPixel(ink, 0).a, 0);
}

TEST_F(DirectorStatsTest, ANewViewRemakesTheLabelsWithTheirTextsAndResetReleasesThem) {
    director()->setDisplayStats(true);
    frame();
    for (int i = 0; i < 5; ++i) {
        frameAfter(0.03);
    }
    LabelAtlas* before = director()->getFPSLabel();
    before->retain();
    const std::string text = before->getString();
    ASSERT_NE(text, "00.0");

    director()->setOpenGLView(kite_test::FrameView::create(kWidth, kHeight));
    frameAfter(0.01);
    ASSERT_NE(director()->getFPSLabel(), nullptr);
    EXPECT_EQ(before->getReferenceCount(), 1u);
    EXPECT_EQ(director()->getFPSLabel()->getString(), text);
    EXPECT_EQ(director()->getDrawnBatchesLabel()->getString(), "000");
    before->release();

    LabelAtlas* made = director()->getDrawnVerticesLabel();
    made->retain();
    director()->reset();
    EXPECT_EQ(made->getReferenceCount(), 1u);
    EXPECT_EQ(director()->getFPSLabel(), nullptr);
    made->release();
}

}  // namespace
