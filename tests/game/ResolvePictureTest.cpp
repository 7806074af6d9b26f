// Prize pictures on a running scene: the decoy swap waits for the next action step and always
// lands on another number of the level's range, with that number's picture.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/ResolvePicture.h"
#include "kite/base/Director.h"
#include "kite/base/StringUtils.h"
#include "kite/math/RandomHelper.h"
#include "kite/platform/FileUtils.h"
#include "kite/renderer/TextureCache.h"
#include "tests/support/HostAppFixture.h"
#include "tests/support/LogCapture.h"

namespace kite_test {
namespace {

// Points file lookups at the source tree's Resources folder and seeds the engine of RandomHelper
// with 7, so every test starts from the same engine state.
class ResolvePictureTest : public HostAppFixture {
protected:
    void SetUp() override {
        HostAppFixture::SetUp();
        kite::FileUtils::getInstance()->setSearchPaths(
            {std::string(KITE_SOURCE_DIR) + "/Resources"});
        kite::RandomHelper::getEngine().seed(7);
    }

    // A picture on the running scene, held by the scene alone.
    ResolvePicture* picture(const std::string& file, int id) {
        // After addChild the picture holds the creation reference and the scene's; release leaves
        // only the scene's, so removing it from the scene ends it and the returned pointer must
        // not outlive that.
        ResolvePicture* made = ResolvePicture::createResolvePicture();
        made->initResolvePicture(file, id);
        scene->addChild(made);
        made->release();
        return made;
    }

    static kite::Texture2D* image(const std::string& file) {
        return kite::Director::getInstance()->getTextureCache()->addImage(file);
    }
};

// setHit(true) before initResolvePicture shows that init clears the hit flag as well as setting
// the number and the picture.
TEST_F(ResolvePictureTest, StartsWithItsNumberAndNoHit) {
    ResolvePicture* made = ResolvePicture::createResolvePicture();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getId(), 0);
    EXPECT_FALSE(made->isHit());
    EXPECT_EQ(made->getReferenceCount(), 1u);
    made->setHit(true);
    made->initResolvePicture("gamescene/5.png", 5);
    EXPECT_EQ(made->getId(), 5);
    EXPECT_FALSE(made->isHit());
    EXPECT_EQ(made->getTexture(), image("gamescene/5.png"));
    made->setPicturePosition(12.5f, 40.0f);
    EXPECT_EQ(made->getPosition(), kite::Vec2(12.5f, 40.0f));
    made->release();
}

// The capture exists before the picture is made, so the load failure's message naming the file is
// caught. The two frames then draw the picture with no texture.
TEST_F(ResolvePictureTest, AMissingImageLeavesAPictureThatDrawsNothing) {
    LogCapture log;
    ResolvePicture* made = picture("gamescene/missing.png", 3);
    EXPECT_TRUE(log.contains("gamescene/missing.png"));
    EXPECT_EQ(made->getId(), 3);
    EXPECT_EQ(made->getTexture(), nullptr);
    frames(2);
}

// Each case gives the level passed to changPicture, the starting number and the inclusive range
// the new number must fall in. The third case starts outside its range, so any number from 11 to
// 16 differs from it.
TEST_F(ResolvePictureTest, TurnsIntoAnotherDecoyOfTheLevelsRangeOnTheNextStep) {
    struct Case {
        int level;
        int id;
        int first;
        int last;
    };
    const Case cases[] = {
        {18, 12, 11, 16},
        {19, 31, 31, 39},
        {1, 5, 11, 16},  // a small picture's number, outside the range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        std::set<int> seen;
        // Each round makes a fresh picture, since one swap changes its number and texture.
        for (int round = 0; round < 40; ++round) {
            ResolvePicture* made =
                picture(kite::StringUtils::format("gamescene/%d.png", c.id), c.id);
            made->setScale(0.8f);
            made->setRotation(-6.0f);
            const kite::Rect rect = made->getTextureRect();
            // Right after the call nothing has changed yet: number and texture stay as they were
            // until a frame runs.
            made->changPicture(c.level);
            EXPECT_EQ(made->getId(), c.id);
            EXPECT_EQ(made->getTexture(),
                      image(kite::StringUtils::format("gamescene/%d.png", c.id)));
            frames(1);
            const int now = made->getId();
            EXPECT_NE(now, c.id);
            EXPECT_GE(now, c.first);
            EXPECT_LE(now, c.last);
            EXPECT_EQ(made->getTexture(), image(ResolvePicture::decoyFile(now)));
            // The texture rect keeps its old size across the swap, and scale and rotation are left
            // as set.
            EXPECT_EQ(made->getTextureRect().size.width, rect.size.width);
            EXPECT_EQ(made->getTextureRect().size.height, rect.size.height);
            EXPECT_FLOAT_EQ(made->getScale(), 0.8f);
            EXPECT_FLOAT_EQ(made->getRotation(), -6.0f);
            seen.insert(now);
            made->removeFromParent();
        }
        // Forty draws reach every other number of the range.
        const size_t others =
            static_cast<size_t>(c.last - c.first + 1) - (c.id >= c.first && c.id <= c.last ? 1 : 0);
        EXPECT_EQ(seen.size(), others);
    }
}

}  // namespace
}  // namespace kite_test
