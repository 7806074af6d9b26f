// The play scene's build and its two in-place reloads, over the fixture level data: the slots
// of every shape are 745, 7, 2535, 5035, 7535, 2560, 5060, 7560 and 5080.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/DataUtil.h"
#include "game/PauseLayer.h"
#include "game/SelectLevel.h"
#include "kite/2d/LabelAtlas.h"
#include "kite/2d/ProgressTimer.h"
#include "kite/2d/Scene.h"
#include "kite/base/Director.h"
#include "kite/base/StringUtils.h"
#include "kite/base/UserDefault.h"
#include "kite/platform/ios/Application.h"
#include "kite/renderer/Texture2D.h"
#include "tests/game/GameSceneFixture.h"

namespace kite_test {
namespace {

// Tests the play scene through the fixture. play(n) builds level n and each test asserts it
// succeeded; post() sends the succeefulUI or failedUI event that rebuilds the scene in place;
// wait, frames and tap move the clock and the input along. Tests then read the scene's public
// members (prize, stand and hidden-picture lists, labels and counters) and the level saved under
// cLevel in UserDefault. idsOf flattens a picture list to its ids, so a whole layout compares as
// one vector. Tests that build a second scene in one body first remove the previous one with
// removeFromParent.
std::vector<int> idsOf(const kite::Vector<ResolvePicture*>& pictures) {
    std::vector<int> ids;
    for (ResolvePicture* picture : pictures) {
        ids.push_back(picture->getId());
    }
    return ids;
}

int savedLevel() {
    return kite::UserDefault::getInstance()->getIntegerForKey("cLevel");
}

using GameSceneBuild = GameSceneFixture;

TEST_F(GameSceneBuild, LaysOutTheLevelFromItsData) {
    ASSERT_TRUE(play(1));
    EXPECT_EQ(savedLevel(), 1);
    const float w = kWidth;
    const float h = kHeight;

    // There are nine slots, so level 1 gets nine prizes and nine stands, paired by index.
    ASSERT_EQ(game->prizes.size(), 9);
    ASSERT_EQ(game->foundations.size(), 9);
    EXPECT_EQ(idsOf(game->prizes), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // 745 is (7 %, 45 %); 7 is (0, 7 %).
    EXPECT_FLOAT_EQ(game->prizes.at(0)->getPosition().x, 0.07f * w);
    EXPECT_FLOAT_EQ(game->prizes.at(0)->getPosition().y, 0.45f * h);
    EXPECT_FLOAT_EQ(game->prizes.at(1)->getPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(game->prizes.at(1)->getPosition().y, 0.07f * h);
    // The stand sits 16 % of the height below its prize: 0.45h - 0.16h = 0.29h. The two float
    // products differ in rounding, so the check uses a tolerance.
    EXPECT_NEAR(game->foundations.at(0)->getPosition().y, 0.45f * h - 0.16f * h, 1e-3);
    EXPECT_FLOAT_EQ(game->prizes.at(0)->getScale(), 0.8f);
    // Level 1's first prize shows the picture named by its own id.
    EXPECT_EQ(game->prizes.at(0)->getTexture(), image("gamescene/1.png"));

    // Hidden pictures are per mille and stay off the layer; the large picture is per cent.
    ASSERT_EQ(idsOf(game->hiddenPictures), (std::vector<int>{5, 7}));
    // Index 1 is id 7. The checks below show positionX 420 per mille giving 0.42 of the width.
    ResolvePicture* hidden = game->hiddenPictures.at(1);
    EXPECT_EQ(hidden->getParent(), nullptr);
    EXPECT_FLOAT_EQ(hidden->getPosition().x, 0.42f * w);
    EXPECT_FLOAT_EQ(hidden->getPosition().y, 0.7f * h);
    EXPECT_FLOAT_EQ(hidden->getRotation(), -6.0f);
    // The scale is derived from the ring's content width, so a wider ring texture gives a smaller
    // hidden picture. The expected value is computed the same way rather than written as a number.
    EXPECT_FLOAT_EQ(hidden->getScale(), w * 0.08f / game->ring->getContentSize().width * 4);
    ASSERT_TRUE(game->bigPicture);
    EXPECT_EQ(game->bigPicture->getTexture(), image("gamescene/big1.png"));
    EXPECT_FLOAT_EQ(game->bigPicture->getPosition().x, 0.5f * w);
    EXPECT_FLOAT_EQ(game->bigPicture->getPosition().y, 0.78f * h);

    // The time text puts the separator after the seconds; the ring and help counts put it before
    // the number.
    EXPECT_EQ(game->timeLabel->getString(), "60:");
    EXPECT_EQ(game->ringsLabel->getString(), ":10");
    EXPECT_EQ(game->helpLabel->getString(), ":10");
    EXPECT_EQ(game->ring->getTexture(), image("gamescene/quan.png"));
    EXPECT_EQ(game->ring->getPosition(), game->homePoint());
    EXPECT_FALSE(game->dottedLine->isVisible());
    EXPECT_FALSE(game->powerBar->isVisible());
    EXPECT_FALSE(game->aimBar->isVisible());
    EXPECT_EQ(game->powerBar->getType(), kite::ProgressTimer::Type::BAR);
    // The background may be any of the six shape backgrounds, so the test collects all six
    // textures and accepts whichever one is used.
    std::set<kite::Texture2D*> backgrounds;
    for (int shape = 1; shape <= 6; ++shape) {
        backgrounds.insert(image(kite::StringUtils::format("gamescene/gameBG%d.png", shape)));
    }
    EXPECT_EQ(backgrounds.count(game->background->getTexture()), 1u);
}

// Records fill the prizes in order; the slots beyond them get decoys; records past the ninth are
// left out.
TEST_F(GameSceneBuild, TakesAtMostNinePrizeRecordsAndFillsTheRestWithDecoys) {
    ASSERT_TRUE(play(3));
    const std::vector<int> ids = idsOf(game->prizes);
    // Level 3 has four prize records, so only slots 0 to 3 carry record ids.
    EXPECT_EQ(std::vector<int>(ids.begin(), ids.begin() + 4), (std::vector<int>{1, 2, 3, 4}));
    // Every slot past the records gets a decoy with an id from 11 to 16, shown with that decoy's
    // own file.
    for (size_t slot = 4; slot < ids.size(); ++slot) {
        EXPECT_GE(ids[slot], 11);
        EXPECT_LE(ids[slot], 16);
        EXPECT_EQ(game->prizes.at(slot)->getTexture(), image(ResolvePicture::decoyFile(ids[slot])));
    }
    game->removeFromParent();

    // Level 4 has more than nine records, so this shows only the first nine.
    ASSERT_TRUE(play(4));
    EXPECT_EQ(idsOf(game->prizes), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

// 999 is hidden in both, 1000 is the large picture at the first build but hidden on a reload,
// 1001 is the large picture in both.
TEST_F(GameSceneBuild, CountsInttagThousandAsHiddenOnlyOnAReload) {
    ASSERT_TRUE(play(3));
    EXPECT_EQ(idsOf(game->hiddenPictures), (std::vector<int>{999}));
    EXPECT_EQ(game->bigPicture->getTexture(), image("gamescene/big4.png"));
    const kite::Vec2 bigAt = game->bigPicture->getPosition();

    // failedUI rebuilds the same level, and now 1000 also lands among the hidden pictures. The
    // large picture keeps its texture and position.
    post("failedUI");
    EXPECT_EQ(idsOf(game->hiddenPictures), (std::vector<int>{999, 1000}));
    EXPECT_EQ(game->bigPicture->getTexture(), image("gamescene/big4.png"));
    EXPECT_EQ(game->bigPicture->getPosition(), bigAt);
}

TEST_F(GameSceneBuild, NextLevelTakesTheRingCountOfTheEvent) {
    ASSERT_TRUE(play(1));
    // The director is paused first, so the check below shows that the reload resumes it.
    kite::Director::getInstance()->pause();
    std::string rings = "12";
    // The ring count travels as a C string; the std::string keeps the buffer alive during the
    // post.
    post("succeefulUI", rings.data());

    EXPECT_FALSE(kite::Director::getInstance()->isPaused());
    EXPECT_EQ(game->ringsLeft, 12);
    EXPECT_EQ(game->ringsLabel->getString(), ":12");
    // Winning level 1 saves level 2 as the current level.
    EXPECT_EQ(savedLevel(), 2);
    EXPECT_EQ(idsOf(game->hiddenPictures), (std::vector<int>{3}));
    // On a reload every prize shows the picture of its number.
    for (ResolvePicture* prize : game->prizes) {
        EXPECT_EQ(prize->getTexture(), image(ResolvePicture::decoyFile(prize->getId())));
    }
}

// A count the next level cannot read gives no rings, never fewer than none.
TEST_F(GameSceneBuild, NextLevelReadsOnlyADecimalRingCount) {
    struct Case {
        const char* text;
        int rings;
        const char* logged;
    };
    const Case cases[] = {
        {"7", 7, nullptr},
        {nullptr, 0, "圆环数量缺失"},
        {"-3", 0, "圆环数量无效：-3"},
        {"many", 0, "圆环数量无效：many"},
    };
    ASSERT_TRUE(play(1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rings);
        // The copy keeps the pointer valid while posting. A null text posts no data at all, which
        // gives 0 rings and the missing-count log line.
        std::string text = c.text ? c.text : "";
        post("succeefulUI", c.text ? text.data() : nullptr);
        EXPECT_EQ(game->ringsLeft, c.rings);
        EXPECT_EQ(game->ringsLabel->getString(), kite::StringUtils::format(":%d", c.rings));
        if (c.logged) {
            EXPECT_TRUE(logged(c.logged));
        }
    }
}

TEST_F(GameSceneBuild, RestartTakesTheRingCountFromTheDatabase) {
    ASSERT_TRUE(play(2));
    // The stored circleProp of 7 is what the restart reads, not the count the scene held before.
    DataUtil::updatePropData("circleProp", 7);
    // Both counters are zeroed so the checks below can only pass if the restart resets them: time
    // back to 60, rings from the database.
    game->timeLeft = 0;
    game->ringsLeft = 0;
    kite::Director::getInstance()->pause();
    post("failedUI");

    EXPECT_FALSE(kite::Director::getInstance()->isPaused());
    EXPECT_EQ(game->ringsLeft, 7);
    EXPECT_EQ(game->ringsLabel->getString(), ":7");
    EXPECT_EQ(game->timeLeft, 60);
    // A failure keeps the level; it is not advanced.
    EXPECT_EQ(savedLevel(), 2);
    EXPECT_EQ(idsOf(game->hiddenPictures), (std::vector<int>{3}));
}

// Counts as another program may write them come into the play scene within 0..999999999, at
// the build and at a restart.
TEST_F(GameSceneBuild, CountsFromTheFileAreBroughtIntoRange) {
    const struct {
        const char* stored;  // helpProp and circleProp, as SQL
        int help;
        int rings;
    } cases[] = {{"helpProp=-2147483648, circleProp=99999999999", 0, 999999999},
                 {"helpProp='-99999999999', circleProp=-2147483648", 0, 0},
                 {"helpProp=99999999999, circleProp='-99999999999'", 999999999, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Raw SQL can store values beyond 32 bits and quoted text, which the scene must still
        // bring into 0..999999999.
        DataUtil::insertData(std::string("update Prop set ") + c.stored);
        ASSERT_TRUE(play(2));
        EXPECT_EQ(game->helpCount, c.help);
        EXPECT_EQ(game->helpLabel->getString(), kite::StringUtils::format(":%d", c.help));
        EXPECT_EQ(game->ringsLeft, c.rings);
        // The rings are zeroed, so the restart has to read and clamp circleProp again by itself.
        game->ringsLeft = 0;
        post("failedUI");
        EXPECT_EQ(game->ringsLeft, c.rings);
        EXPECT_EQ(game->ringsLabel->getString(), kite::StringUtils::format(":%d", c.rings));
        game->removeFromParent();
    }
}

// Levels up to 18 use quan.png and foundation.png. From 19 on, the ring, background and stands
// switch, and prize ids start at 21.
TEST_F(GameSceneBuild, SwitchesToTheLateArtworkFromLevelNineteen) {
    ASSERT_TRUE(play(18));
    EXPECT_EQ(game->ring->getTexture(), image("gamescene/quan.png"));
    EXPECT_EQ(game->foundations.at(0)->getTexture(), image("gamescene/foundation.png"));

    std::string rings = "10";
    post("succeefulUI", rings.data());
    EXPECT_EQ(savedLevel(), 19);
    EXPECT_EQ(game->ring->getTexture(), image("gamescene/quan3.png"));
    EXPECT_EQ(game->background->getTexture(), image("gamescene/gameBG.png"));
    for (kite::Sprite* stand : game->foundations) {
        EXPECT_EQ(stand->getTexture(), image("gamescene/foundation5.png"));
    }
    EXPECT_EQ(idsOf(game->prizes), (std::vector<int>{21, 22, 23, 24, 25, 26, 27, 28, 29}));

    // A restart at level 19 keeps the late ring texture.
    post("failedUI");
    EXPECT_EQ(game->ring->getTexture(), image("gamescene/quan3.png"));
}

TEST_F(GameSceneBuild, LateLevelsDrawDecoysFromTheirOwnRange) {
    // Level 30 has no layout data, yet its decoys still come from 31..39 and nothing is hidden.
    ASSERT_TRUE(play(30));  // no data at all
    EXPECT_TRUE(logged("关卡数据缺少数组：30"));
    EXPECT_EQ(game->ring->getTexture(), image("gamescene/quan3.png"));
    for (int id : idsOf(game->prizes)) {
        EXPECT_GE(id, 31);
        EXPECT_LE(id, 39);
    }
    EXPECT_TRUE(game->hiddenPictures.empty());
}

TEST_F(GameSceneBuild, AReloadLeavesAimingHelpAndTheClockTextAlone) {
    ASSERT_TRUE(play(1));
    // Turning help on uses one of the ten helps (10 to 9) and shows the dotted line. The reload
    // must keep both.
    game->menuHelpCallback(nullptr);
    game->ringAtHome = false;
    // 2.1 s of play leaves 58 on the clock.
    wait(2.1f);
    ASSERT_EQ(game->timeLabel->getString(), "58:");
    std::string rings = "10";
    post("succeefulUI", rings.data());
    // The reload resets timeLeft to 60, but the label keeps "58:" until the next tick. After one
    // more second it reads "59:".
    EXPECT_EQ(game->timeLeft, 60);
    EXPECT_EQ(game->timeLabel->getString(), "58:");
    EXPECT_TRUE(game->dottedLine->isVisible());
    EXPECT_TRUE(game->helpActive);
    EXPECT_EQ(game->helpCount, 9);
    EXPECT_EQ(game->helpLabel->getString(), ":9");
    EXPECT_FALSE(game->ringAtHome);
    EXPECT_EQ(game->throwTarget, kite::Vec2::ZERO);

    wait(1.0f);
    EXPECT_EQ(game->timeLabel->getString(), "59:");
}

// Level 36 is the last level with data: winning it leads back to the grid, and the scene that
// is gone no longer answers the events.
TEST_F(GameSceneBuild, AfterTheLastLevelGoesBackToTheLevelGrid) {
    // Level 36 has no next level, so the saved level stays 36.
    ASSERT_TRUE(play(36));
    kite::Director::getInstance()->pause();
    std::string rings = "10";
    post("succeefulUI", rings.data());
    EXPECT_EQ(savedLevel(), 36);
    // Two frames let the director switch from the play scene to the level grid.
    frames(2);

    ASSERT_NE(kite::Director::getInstance()->getRunningScene(), scene);
    EXPECT_TRUE(running<SelectLevel>());
    // Events posted after the switch leave the saved level unchanged.
    post("succeefulUI", rings.data());
    post("failedUI");
    EXPECT_EQ(savedLevel(), 36);
}

// A picture that cannot be loaded, a hidden picture that no prize can reveal and a level that
// has no data all leave a level that the pause button and the clock can still end.
TEST_F(GameSceneBuild, BadLevelDataStillGivesALevelThatCanBeLeft) {
    struct Case {
        int level;
        std::vector<std::string> logged;
    };
    const Case cases[] = {
        {4, {"图片加载失败: gamescene/nothere.png", "隐藏图片没有对应的奖品：42"}},
        {30, {"关卡数据缺少数组：30", "关卡数据缺少数组：pic30"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        ASSERT_TRUE(play(c.level));
        for (const std::string& line : c.logged) {
            EXPECT_TRUE(logged(line)) << line;
        }
        // Taps the pause button at 90 % of the width and 94 % of the height.
        tap(0.9f * kWidth, 0.94f * kHeight);
        bool paused = false;
        // The pause layer is found by type among the scene's children.
        for (kite::Node* child : game->getChildren()) {
            paused = paused || dynamic_cast<PauseLayer*>(child);
        }
        EXPECT_TRUE(paused);
        EXPECT_TRUE(kite::Director::getInstance()->isPaused());

        // Resuming lets the clock run; with timeLeft at 0, 1.7 s is enough for the failed layer to
        // show.
        kite::Director::getInstance()->resume();
        game->timeLeft = 0;
        wait(1.7f);
        EXPECT_TRUE(shows("failedLayer"));
        // The director is resumed again before removal, so the next case starts unpaused.
        kite::Director::getInstance()->resume();
        game->removeFromParent();
    }
}

}  // namespace
}  // namespace kite_test
