// The play loop: charging, the throw along the pointer, landing and hits, reveals, the clock,
// the ends of a level with their database rows, help, and the back key; and what the field
// draws on the phone and the tablet.

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "game/DataUtil.h"
#include "game/ShoppingMall.h"
#include "host/Clock.h"
#include "host/TestDriver.h"
#include "kite/2d/LabelAtlas.h"
#include "kite/2d/ProgressTimer.h"
#include "kite/2d/Scene.h"
#include "kite/base/Director.h"
#include "kite/base/EventDispatcher.h"
#include "kite/base/EventListenerCustom.h"
#include "kite/base/Scheduler.h"
#include "kite/platform/FileUtils.h"
#include "kite/platform/GLView.h"
#include "kite/platform/Image.h"
#include "tests/game/GameSceneFixture.h"
#include "tests/game/SqliteFile.h"
#include "tests/support/Screenshot.h"

namespace kite_test {
namespace {

kite::Director* director() {
    return kite::Director::getInstance();
}

using GameScenePlay = GameSceneFixture;

// At 640 x 960 the reach R is sqrt(320^2 + 864^2) = 921.3555 and home is (320, 96).
TEST_F(GameScenePlay, ThrowsAlongThePointerAndLandsAfterTheFlightTime) {
    director()->getOpenGLView()->setFrameSize(640, 960);
    ASSERT_TRUE(play(1));
    struct Case {
        float degrees;
        float percent;
        float x;
        float y;
    };
    const Case cases[] = {
        {30, 50, 550.34f, 494.96f},
        {-30, 50, 89.66f, 494.96f},
        {0, 100, 320.0f, 1017.36f},
    };
    int rings = game->ringsLeft;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        release(c.degrees, c.percent);
        EXPECT_NEAR(game->throwTarget.x, c.x, 0.01);
        EXPECT_NEAR(game->throwTarget.y, c.y, 0.01);
        EXPECT_FALSE(game->canThrow);
        const double flight = std::hypot(game->throwTarget.x, game->throwTarget.y) / (1.4 * 640);
        int flown = 0;
        while (!game->canThrow && flown < 200) {
            frames(1);
            ++flown;
        }
        // The first step of an action drops its frame time.
        EXPECT_NEAR(flown, flight * 60 + 1, 2);
        EXPECT_EQ(game->ring->getPosition(), game->homePoint());
        EXPECT_EQ(game->throwTarget, kite::Vec2::ZERO);
        EXPECT_EQ(game->ringsLeft, --rings);
    }
}

// A release at 0 % targets the home point, where the ring already stands: it lands on the next
// frame. A prize at exactly 33 from the target is hit, at 33.01 it is not.
TEST_F(GameScenePlay, HitsPrizesWithinThirtyThreeOfTheLanding) {
    ASSERT_TRUE(play(1));
    // Along x, where home is a whole number, the distances are exact.
    ResolvePicture* inReach = prizeAtHome(1, 33.0f, 0.0f);
    ResolvePicture* outOfReach = prizeAtHome(2, -33.01f, 0.0f);
    game->ringAtHome = false;
    release(20, 0);
    frames(1);
    EXPECT_TRUE(game->canThrow);
    EXPECT_EQ(game->ringsLeft, 9);
    EXPECT_TRUE(inReach->isHit());
    EXPECT_FALSE(outOfReach->isHit());

    // A prize that reveals nothing blinks, keeps its picture and runs the blink-end check.
    wait(0.1f);
    EXPECT_FALSE(inReach->isVisible());
    wait(1.0f);
    EXPECT_TRUE(inReach->isVisible());
    EXPECT_EQ(inReach->getId(), 1);
    EXPECT_EQ(inReach->getTexture(), image("gamescene/1.png"));
    EXPECT_TRUE(game->ringAtHome);
    EXPECT_FALSE(shows("succeedLayer"));
}

TEST_F(GameScenePlay, RevealsEveryPictureInReachAndWinsAtTheBlinkEnd) {
    ASSERT_TRUE(play(1));
    ResolvePicture* five = prizeAtHome(5, -20.0f, 0.0f);
    ResolvePicture* seven = prizeAtHome(7, 20.0f, 0.0f);
    release(0, 0);
    frames(1);
    ASSERT_EQ(game->foundPictures.size(), 2);
    EXPECT_TRUE(game->hiddenPictures.empty());
    for (ResolvePicture* found : game->foundPictures) {
        EXPECT_EQ(found->getParent(), game);
        EXPECT_EQ(found->getLocalZOrder(), 3);
    }
    // The decoys come on the next action step, one per revealing prize.
    frames(1);
    for (ResolvePicture* prize : {five, seven}) {
        EXPECT_GE(prize->getId(), 11);
        EXPECT_LE(prize->getId(), 16);
        EXPECT_EQ(prize->getTexture(), image(ResolvePicture::decoyFile(prize->getId())));
    }
    EXPECT_FALSE(shows("succeedLayer"));

    wait(1.1f);
    EXPECT_TRUE(shows("succeedLayer"));
    EXPECT_TRUE(director()->isPaused());
    for (ResolvePicture* found : game->foundPictures) {
        EXPECT_EQ(found->getParent(), nullptr);
    }
    EXPECT_TRUE(logged("%%%%%%"));
}

TEST_F(GameScenePlay, OneHitRevealsOnlyTheFirstOfTwoPicturesWithItsNumber) {
    ASSERT_TRUE(play(5));
    prizeAtHome(4);
    release(0, 0);
    frames(1);
    ASSERT_EQ(game->foundPictures.size(), 1);
    EXPECT_EQ(game->foundPictures.at(0)->getTexture(), image("gamescene/hide4.png"));
    ASSERT_EQ(game->hiddenPictures.size(), 1);
    EXPECT_EQ(game->hiddenPictures.at(0)->getTexture(), image("gamescene/hide5.png"));
}

// The failure overlay: at once when the last ring reveals nothing, 1.0 s after a last ring that
// revealed a picture while others remain, 1.5 s after the clock ran out with rings left.
TEST_F(GameScenePlay, FailsWhenRingsOrTimeAreSpent) {
    struct Case {
        const char* name;
        int rings;
        int revealing;  // the prize placed at home, 0 for none
        bool throws;
        float before;
        float after;
    };
    const Case cases[] = {
        {"last ring reveals nothing", 1, 0, true, 0.0f, 0.0f},
        {"last ring reveals one of two", 1, 5, true, 0.9f, 0.2f},
        {"clock out", 5, 0, false, 1.4f, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(play(1));
        game->ringsLeft = c.rings;
        if (c.revealing) {
            prizeAtHome(c.revealing);
        }
        if (c.throws) {
            release(0, 0);
        } else {
            game->timeLeft = 0;
        }
        frames(1);
        wait(c.before);
        EXPECT_EQ(shows("failedLayer"), c.before == 0.0f);
        wait(c.after);
        EXPECT_TRUE(shows("failedLayer"));
        EXPECT_TRUE(director()->isPaused());
        EXPECT_EQ(game->ring->getPosition(), game->homePoint());
        for (ResolvePicture* found : game->foundPictures) {
            EXPECT_EQ(found->getParent(), nullptr);
        }
        director()->resume();
        game->removeFromParent();
    }
}

TEST_F(GameScenePlay, TheLastRingRevealingTheLastPictureWins) {
    ASSERT_TRUE(play(2));
    game->ringsLeft = 1;
    prizeAtHome(3);
    release(0, 0);
    frames(1);
    EXPECT_TRUE(game->lastRingRevealed);
    EXPECT_EQ(game->ringsLeft, 0);
    wait(1.5f);
    EXPECT_FALSE(shows("failedLayer"));
    EXPECT_TRUE(shows("succeedLayer"));
}

TEST_F(GameScenePlay, StoresTheTimeUsedAndTheStarsOfAWin) {
    struct Case {
        int timeLeft;
        const char* stars;
    };
    const Case cases[] = {{40, "3"}, {39, "2"}, {20, "2"}, {19, "1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeLeft);
        ASSERT_TRUE(play(2));
        game->unschedule(kite::scheduleSelector(&GameScene::updateTime));
        game->timeLeft = c.timeLeft;
        prizeAtHome(3);
        release(0, 0);
        wait(1.2f);
        ASSERT_TRUE(shows("succeedLayer"));
        const kite::ValueMap row = userRow(2);
        EXPECT_EQ(row.at("starNum").asString(), c.stars);
        EXPECT_EQ(row.at("useTime").asInt(), 60 - c.timeLeft);
        EXPECT_EQ(userRow(3).at("isSuo").asString(), "0");
        director()->resume();
        game->removeFromParent();
    }
}

// Another program at the file while a win is saved: a brief lock is waited out; a lock that
// outlasts the wait, or a statement refused, leaves the win unsaved rather than half saved.
TEST_F(GameScenePlay, AWinIsSavedWholeOrNotAtAll) {
    struct Case {
        const char* name;
        const char* hold;     // run by the other connection before the win
        const char* release;  // and after it, or half a second into it
        bool releasedDuringTheWin;
        const char* logged;  // nullptr: saved
    };
    const Case cases[] = {
        {"a brief exclusive lock", "begin exclusive", "commit", true, nullptr},
        {"a writer past the wait", "begin immediate", "commit", false, "开始事务失败"},
        {"a reader past the wait", "begin; select count(*) from User", "commit", false,
         "提交事务失败"},
        {"the stars refused",
         "create trigger refuse before update of starNum on User begin select raise(abort, "
         "'refused'); end",
         "drop trigger refuse", false, "错误原因:refused"},
    };
    SqliteFile other(documents.at("ok.db"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        other.rows("update User set starNum=0, useTime=0 where level=2");
        other.rows("update User set isSuo='true' where level=3");
        ASSERT_TRUE(play(2));
        game->timeLeft = 45;
        game->hiddenPictures.clear();
        other.rows(c.hold);
        std::optional<kite_test::DelayedStatement> releaser;
        if (c.releasedDuringTheWin) {
            releaser.emplace(other, std::chrono::milliseconds(500), c.release);
        }
        game->enterIntoSucceedUI();
        if (releaser) {
            releaser->join();
        } else {
            other.rows(c.release);
        }
        ASSERT_TRUE(shows("succeedLayer"));
        const bool saved = !c.logged;
        EXPECT_EQ(other.rows("select starNum, useTime from User where level=2"),
                  (SqliteFile::Rows{{saved ? "3" : "0", saved ? "15" : "0"}}));
        EXPECT_EQ(other.text("select isSuo from User where level=3"), saved ? "0" : "true");
        if (saved) {
            EXPECT_FALSE(logged("插入记录失败"));
            EXPECT_FALSE(logged("事务已回滚"));
        } else {
            EXPECT_TRUE(logged(c.logged));
        }
        director()->resume();
        game->removeFromParent();
    }
}

// The failure writes nothing; a restart, whatever save points the player holds, plays the same
// level again with the rings on record.
TEST_F(GameScenePlay, ARestartAfterAFailureKeepsTheSavedRows) {
    for (int saves : {0, 3}) {
        SCOPED_TRACE(saves);
        DataUtil::updatePropData("fileProp", saves);
        ASSERT_TRUE(play(2));
        game->ringsLeft = 1;
        release(0, 0);
        frames(1);
        ASSERT_TRUE(shows("failedLayer"));
        post("failedUI");
        const kite::ValueMap row = userRow(2);
        EXPECT_EQ(row.at("starNum").asString(), "0");
        EXPECT_EQ(row.at("useTime").asString(), "0");
        EXPECT_EQ(userRow(3).at("isSuo").asString(), "true");
        EXPECT_EQ(propRow().at("fileProp").asInt(), saves);
        EXPECT_EQ(game->ringsLeft, 10);
        EXPECT_FALSE(director()->isPaused());
        game->removeFromParent();
    }
}

// A win needs the ring at home when a blink ends: a ring in flight then puts it off until the
// next hit's blink ends.
TEST_F(GameScenePlay, AWinWaitsForARingInFlight) {
    ASSERT_TRUE(play(2));
    prizeAtHome(3);
    release(0, 0);
    wait(0.5f);
    ASSERT_TRUE(game->hiddenPictures.empty());
    release(0, 100);
    ResolvePicture* far = prizeAtHome(1);
    far->setPosition(game->throwTarget);
    wait(0.7f);
    EXPECT_FALSE(game->ringAtHome);
    EXPECT_FALSE(shows("succeedLayer"));
    ASSERT_TRUE(land());
    EXPECT_TRUE(far->isHit());
    wait(1.1f);
    EXPECT_TRUE(shows("succeedLayer"));
}

// The sine ease-out reaches exactly 1 a little before the flight's time is up (from about
// 99.985 % of it in single precision), so a frame that ends there lands the ring while its flight
// still runs. The flight must end with the landing: the ring stays exactly home, and the level
// that landing wins ends at the blink end.
TEST_F(GameScenePlay, ARingThatLandsBeforeItsFlightIsUpStaysHome) {
    ASSERT_TRUE(play(2));
    release(0, 50);
    prizeAtHome(3)->setPosition(game->throwTarget);
    const kite::Vec2 flown = game->throwTarget - director()->getVisibleOrigin();
    const double flight = std::hypot(flown.x, flown.y) / (1.4 * game->visibleSize.width);
    // The flight's first step drops its frame time; the next frame ends inside the window.
    frames(1);
    host::Clock::advanceForTest(0.99993 * flight);
    host::TestDriver::stepFrame();
    ASSERT_TRUE(game->canThrow) << "the ring did not land before its flight was up";
    frames(1);
    EXPECT_EQ(game->ring->getPosition(), game->homePoint());
    wait(1.1f);
    EXPECT_TRUE(shows("succeedLayer"));
}

// An overlay that opens while a ring is in flight ends the flight: after a restart the ring
// stands at home, and the next throw lands on its own target.
TEST_F(GameScenePlay, AFailureDuringAFlightEndsIt) {
    ASSERT_TRUE(play(1));
    release(0, 50);
    frames(10);
    game->timeLeft = 0;
    game->enterIntoFailedUI();
    ASSERT_TRUE(shows("failedLayer"));
    // What the overlay's restart button does.
    game->getChildByName("failedLayer")->removeFromParent();
    post("failedUI");
    frames(60);
    EXPECT_EQ(game->ring->getPosition(), game->homePoint());
    release(-20, 30);
    ASSERT_FALSE(game->canThrow);
    EXPECT_TRUE(land());
    EXPECT_EQ(game->ring->getPosition(), game->homePoint());
}

TEST_F(GameScenePlay, RingsNeverGoBelowZero) {
    ASSERT_TRUE(play(1));
    game->ringsLeft = 1;
    prizeAtHome(5);
    release(0, 0);
    frames(1);
    ASSERT_EQ(game->ringsLeft, 0);
    // While the failure waits, a release throws nothing.
    release(10, 50);
    EXPECT_EQ(game->throwTarget, kite::Vec2::ZERO);
    frames(1);
    EXPECT_EQ(game->ringsLeft, 0);
    EXPECT_EQ(game->ringsLabel->getString(), ":0");
    wait(1.0f);
    EXPECT_TRUE(shows("failedLayer"));
    director()->resume();
    game->removeFromParent();

    // No rings on record: the clock still ends the level.
    DataUtil::updatePropData("circleProp", 0);
    ASSERT_TRUE(play(1));
    EXPECT_EQ(game->ringsLeft, 0);
    game->timeLeft = 0;
    wait(1.6f);
    EXPECT_TRUE(shows("failedLayer"));
}

TEST_F(GameScenePlay, AHeldTouchFreezesThePointerAndChargesThePowerBarFromZero) {
    ASSERT_TRUE(play(1));
    touch(host::TouchPhase::Began, 320, 600);
    const float frozen = game->pointer->getRotation();
    wait(0.5f);
    EXPECT_EQ(game->pointer->getRotation(), frozen);
    EXPECT_TRUE(game->powerBar->isVisible());
    EXPECT_FALSE(game->aimBar->isVisible());
    EXPECT_NEAR(game->powerBar->getPercentage(), 50, 5);
    EXPECT_NEAR(game->powerBar->getRotation(), frozen, 1e-3);
    touch(host::TouchPhase::Ended, 320, 600);
    EXPECT_FALSE(game->powerBar->isVisible());
    ASSERT_TRUE(land());
    EXPECT_NE(game->pointer->getRotation(), frozen);

    // After a help prop the next charge alone shows the aim bar, and each starts from 0 %.
    game->menuHelpCallback(nullptr);
    touch(host::TouchPhase::Began, 320, 600);
    frames(2);
    EXPECT_TRUE(game->aimBar->isVisible());
    EXPECT_FALSE(game->dottedLine->isVisible());
    EXPECT_FALSE(game->helpActive);
    EXPECT_LT(game->powerBar->getPercentage(), 5);
    touch(host::TouchPhase::Ended, 320, 600);
    ASSERT_TRUE(land());
    touch(host::TouchPhase::Began, 320, 600);
    EXPECT_FALSE(game->aimBar->isVisible());
    touch(host::TouchPhase::Ended, 320, 600);
}

TEST_F(GameScenePlay, TheHelpButtonSpendsAPropOrOpensTheShop) {
    DataUtil::updatePropData("helpProp", 1);
    ASSERT_TRUE(play(1));
    tap(0.1f * kWidth, 0.94f * kHeight);
    EXPECT_EQ(game->helpCount, 0);
    EXPECT_TRUE(game->dottedLine->isVisible());
    EXPECT_EQ(game->helpLabel->getString(), ":0");
    EXPECT_EQ(propRow().at("helpProp").asInt(), 0);
    // While the guide shows, the button does nothing.
    tap(0.1f * kWidth, 0.94f * kHeight);
    EXPECT_FALSE(director()->isPaused());
    EXPECT_FALSE(logged("帮助道具数量不足"));

    game->dottedLine->setVisible(false);
    tap(0.1f * kWidth, 0.94f * kHeight);
    EXPECT_TRUE(logged("帮助道具数量不足"));
    EXPECT_TRUE(director()->isPaused());
    frames(1);
    EXPECT_TRUE(running<ShoppingMall>());
    // As the shop does when it closes.
    director()->popScene();
    director()->resume();
    frames(1);
}

TEST_F(GameScenePlay, TheClockTicksDownToZeroAndStops) {
    ASSERT_TRUE(play(1));
    wait(1.05f);
    EXPECT_EQ(game->timeLabel->getString(), "59:");
    EXPECT_TRUE(logged("关卡数： 1"));
    game->timeLeft = 1;
    wait(2.0f);
    EXPECT_EQ(game->timeLeft, 0);
    EXPECT_EQ(game->timeLabel->getString(), "0:");
}

TEST_F(GameScenePlay, TheBackKeyIsForgottenAfterFiveSeconds) {
    ASSERT_TRUE(play(1));
    backKey();
    EXPECT_TRUE(game->exitSign.isArmed());
    wait(6.0f);
    EXPECT_FALSE(game->exitSign.isArmed());
    backKey();
    EXPECT_TRUE(game->exitSign.isArmed());
}

using GameScenePlayDeathTest = GameSceneFixture;

TEST_F(GameScenePlayDeathTest, TheBackKeyPressedTwiceWithinFiveSecondsQuits) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            play(1);
            backKey();
            wait(4.0f);
            backKey();
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace kite_test
