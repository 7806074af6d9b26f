#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "host/Clock.h"
#include "kite/2d/TransitionScene.h"
#include "kite/base/Director.h"
#include "kite/base/EventDispatcher.h"
#include "tests/kite/2d/NodeTestSupport.h"
#include "tests/kite/2d/SceneTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using kite::Director;
using kite::Scene;
using kite::TransitionScene;
using kite_test::Journal;
using kite_test::JournalNode;
using kite_test::JournalScene;

// A transition with no effect of its own, which writes its lifecycle into the journal; a test
// ends it by calling finish.
class JournalTransition : public TransitionScene {
public:
    static JournalTransition* create(Journal* journal, Scene* scene) {
        auto* transition = new JournalTransition(journal);
        if (!transition->initWithDuration(1, scene)) {
            delete transition;
            return nullptr;
        }
        transition->autorelease();
        return transition;
    }
    ~JournalTransition() override { _journal->push_back("T gone"); }

    void onEnter() override {
        _journal->push_back("T enter");
        TransitionScene::onEnter();
    }
    void onExitTransitionDidStart() override {
        _journal->push_back("T exitStart");
        TransitionScene::onExitTransitionDidStart();
    }
    void onExit() override {
        _journal->push_back("T exit");
        TransitionScene::onExit();
    }
    void cleanup() override {
        _journal->push_back("T cleanup");
        TransitionScene::cleanup();
    }

private:
    explicit JournalTransition(Journal* journal) : _journal(journal) {}

    Journal* _journal;
};

// The director's loop without a view, its dispatcher switched on by hand; scene A runs.
class TransitionSceneTest : public kite_test::DirectorFixture {
protected:
    void SetUp() override {
        host::Clock::setForTest({1000, 0});
        director()->getEventDispatcher()->setEnabled(true);
        a = scene("A");
        director()->runWithScene(a);
        frame();
    }

    // Replaces A by a transition to B and runs its first frame.
    JournalTransition* startTransition() {
        b = scene("B");
        JournalTransition* transition = JournalTransition::create(&journal, b);
        director()->replaceScene(transition);
        frame();
        return transition;
    }
    // Frames until the scene runs, at most `limit`; answers how many it took.
    static int framesUntilRunning(Scene* s, int limit) {
        for (int n = 1; n <= limit; ++n) {
            host::Clock::advanceForTest(1.0 / 64);
            frame();
            if (director()->getRunningScene() == s) {
                return n;
            }
        }
        return -1;
    }
    static bool dispatcherEnabled() { return director()->getEventDispatcher()->isEnabled(); }

    JournalScene* a = nullptr;
    JournalScene* b = nullptr;
};

TEST_F(TransitionSceneTest, EntersTheIncomingSceneAtOnceAndHandsOverAfterFinish) {
    journal.clear();
    JournalTransition* transition = startTransition();
    EXPECT_EQ(journal, (Journal{"T enter", "A exitStart", "B enter"}));
    EXPECT_EQ(director()->getRunningScene(), transition);
    EXPECT_FALSE(dispatcherEnabled());

    journal.clear();
    transition->finish();
    const int frames = framesUntilRunning(b, 3);
    EXPECT_GE(frames, 1);
    EXPECT_LE(frames, 2);
    // B is not entered again; the transition goes, and A with it.
    EXPECT_EQ(journal, (Journal{"T exitStart", "T exit", "A exit", "B enterDone", "T cleanup",
                                "A cleanup", "T gone", "A gone"}));
    EXPECT_TRUE(dispatcherEnabled());
    EXPECT_TRUE(b->isRunning());
    EXPECT_TRUE(b->isVisible());
}

TEST_F(TransitionSceneTest, APushedTransitionLeavesTheOutgoingSceneOnTheStackUncleaned) {
    b = scene("B");
    journal.clear();
    director()->pushScene(JournalTransition::create(&journal, b));
    frame();
    static_cast<TransitionScene*>(director()->getRunningScene())->finish();
    ASSERT_GT(framesUntilRunning(b, 3), 0);
    EXPECT_EQ(journal, (Journal{"T enter", "A exitStart", "B enter", "T exitStart", "T exit",
                                "A exit", "B enterDone", "T cleanup", "T gone"}));

    journal.clear();
    director()->popScene();
    frame();
    EXPECT_EQ(journal,
              (Journal{"B exitStart", "B exit", "B cleanup", "B gone", "A enter", "A enterDone"}));
}

TEST_F(TransitionSceneTest, DrawsTheOutgoingSceneThenTheIncomingOneOnTop) {
    a->addChild(JournalNode::create(&journal, "A.node"));
    b = scene("B");
    b->addChild(JournalNode::create(&journal, "B.node"));
    director()->replaceScene(JournalTransition::create(&journal, b));
    frame();
    journal.clear();
    frame();
    EXPECT_EQ(journal, (Journal{"A.node draw", "B.node draw"}));

    // finish hides the outgoing scene; the hand-over shows it again for a later run.
    static_cast<TransitionScene*>(director()->getRunningScene())->finish();
    journal.clear();
    frame();
    EXPECT_EQ(journal, (Journal{"B.node draw"}));
}

TEST_F(TransitionSceneTest, FinishSettlesBothScenes) {
    JournalTransition* transition = startTransition();
    kite::Mat4 shift;
    kite::Mat4::createTranslation(7, 8, 9, &shift);
    for (Scene* s : {static_cast<Scene*>(a), static_cast<Scene*>(b)}) {
        s->setPosition(5, 6);
        s->setScale(3);
        s->setRotation(40);
        s->setAdditionalTransform(&shift);
    }
    b->setVisible(false);
    transition->finish();
    for (Scene* s : {static_cast<Scene*>(a), static_cast<Scene*>(b)}) {
        EXPECT_EQ(s->getPosition(), kite::Vec2::ZERO);
        EXPECT_FLOAT_EQ(s->getScale(), 1);
        EXPECT_FLOAT_EQ(s->getRotation(), 0);
        const kite::Mat4& m = s->getNodeToParentTransform();
        EXPECT_TRUE(std::equal(m.m, m.m + 16, kite::Mat4::IDENTITY.m));
    }
    EXPECT_TRUE(b->isVisible());
    EXPECT_FALSE(a->isVisible());
}

TEST_F(TransitionSceneTest, RefusesANullOrRunningIncomingSceneWithALogLine) {
    struct Case {
        const char* logged;
        Scene* incoming;
    };
    for (const Case& c : {Case{"refused a null incoming scene", nullptr},
                          Case{"refused the running scene as the incoming scene", a}}) {
        kite_test::LogCapture log;
        EXPECT_EQ(JournalTransition::create(&journal, c.incoming), nullptr);
        EXPECT_TRUE(log.contains(c.logged)) << c.logged;
    }
    EXPECT_TRUE(a->isRunning());
}

TEST_F(TransitionSceneTest, WithNothingRunningItStartsFromAnEmptyScene) {
    director()->purgeDirector();
    director()->getEventDispatcher()->setEnabled(true);
    b = scene("B");
    JournalTransition* transition = JournalTransition::create(&journal, b);
    ASSERT_NE(transition, nullptr);
    Scene* empty = transition->getOutScene();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getChildrenCount(), 1);  // its default camera
    journal.clear();
    director()->runWithScene(transition);
    frame();
    EXPECT_EQ(journal, (Journal{"T enter", "B enter"}));
    transition->finish();
    ASSERT_GT(framesUntilRunning(b, 3), 0);
    EXPECT_TRUE(dispatcherEnabled());
}

// --- Scene changes asked for while a transition runs -----------------------------------------

TEST_F(TransitionSceneTest, AReplaceDuringTheTransitionRunsTheNewSceneAndDropsTheIncomingOne) {
    startTransition();
    journal.clear();
    director()->replaceScene(scene("C"));
    frame();
    EXPECT_EQ(journal, (Journal{"T exitStart", "T exit", "A exit", "B enterDone", "T cleanup",
                                "B exitStart", "B exit", "B cleanup", "T gone", "B gone", "A gone",
                                "C enter", "C enterDone"}));
    EXPECT_TRUE(dispatcherEnabled());
}

// The hand-over names B as the next scene, while the transition still runs; a replace in the
// same frame exits B, which the transition had entered, and the transition does not again.
TEST_F(TransitionSceneTest, AReplaceAfterTheHandOverInTheSameFrameExitsTheIncomingSceneOnce) {
    startTransition();
    journal.clear();
    director()->replaceScene(b);
    director()->replaceScene(scene("C"));
    frame();
    EXPECT_EQ(journal,
              (Journal{"B exit", "B cleanup", "T exitStart", "T exit", "A exit", "B enterDone",
                       "T cleanup", "T gone", "B gone", "A gone", "C enter", "C enterDone"}));
}

// The transition waits under the pushed scene with both its scenes exited, and goes on when
// the pushed scene is popped.
TEST_F(TransitionSceneTest, APushDuringTheTransitionRunsThePushedSceneAndThePopResumesIt) {
    JournalTransition* transition = startTransition();
    journal.clear();
    director()->pushScene(scene("C"));
    frame();
    EXPECT_EQ(journal, (Journal{"T exitStart", "T exit", "A exit", "B enterDone", "B exitStart",
                                "B exit", "C enter", "C enterDone"}));
    EXPECT_TRUE(dispatcherEnabled());

    journal.clear();
    director()->popScene();
    frame();
    EXPECT_EQ(journal, (Journal{"C exitStart", "C exit", "C cleanup", "C gone", "T enter",
                                "A exitStart", "B enter"}));
    EXPECT_EQ(director()->getRunningScene(), transition);
    EXPECT_FALSE(dispatcherEnabled());

    transition->finish();
    ASSERT_GT(framesUntilRunning(b, 3), 0);
    EXPECT_TRUE(b->isRunning());
    EXPECT_TRUE(dispatcherEnabled());
}

}  // namespace
