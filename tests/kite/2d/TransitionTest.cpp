/*
 * Checks how the director hands over from one scene to another through a transition scene: the
 * order of lifecycle calls on the outgoing scene, the incoming one and the transition, which
 * scenes draw, and when the event dispatcher is switched off and on again. It also covers what
 * happens when a replace, push or pop arrives while a transition still runs. Journal scenes,
 * journal nodes and JournalTransition append labelled entries to a journal that each test clears
 * and then compares with an exact list. The host clock is set and stepped by hand, 1/64 s per
 * frame, so TransitionFade's colour at a given frame can be read back from the centre pixel of the
 * GL test surface.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "host/Clock.h"
#include "kite/2d/LayerColor.h"
#include "kite/2d/TransitionFade.h"
#include "kite/2d/TransitionScene.h"
#include "kite/base/Director.h"
#include "kite/base/EventDispatcher.h"
#include "kite/base/EventListenerTouchOneByOne.h"
#include "kite/platform/GLView.h"
#include "tests/kite/2d/NodeTestSupport.h"
#include "tests/kite/2d/SceneTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SceneTestSurface.h"
#include "tests/support/TrackedRef.h"

namespace {

using kite::Director;
using kite::Scene;
using kite::TransitionScene;
using kite_test::Journal;
using kite_test::JournalNode;
using kite_test::JournalScene;

// One frame, 1/64 s of the host clock after the last, so that the fades' times add up exactly.
void step() {
    // Advancing the clock before mainLoop gives each frame exactly 1/64 s, so 64 steps make up one
    // second of fade.
    host::Clock::advanceForTest(1.0 / 64);
    Director::getInstance()->mainLoop();
}

// Frames until the scene runs, at most `limit`; answers how many it took, or -1.
int framesUntilRunning(Scene* s, int limit) {
    // Counts from 1 and checks after each step, so an answer of 1 means the scene ran after the
    // first frame.
    for (int n = 1; n <= limit; ++n) {
        step();
        if (Director::getInstance()->getRunningScene() == s) {
            return n;
        }
    }
    return -1;
}

// A transition with no effect of its own, which writes its lifecycle into the journal; a test
// ends it by calling finish.
class JournalTransition : public TransitionScene {
public:
    static JournalTransition* create(Journal* journal, Scene* scene) {
        auto* transition = new JournalTransition(journal);
        // Initialisation fails for a null or already running incoming scene, as the refusal test
        // shows, and the object is then deleted instead of autoreleased.
        if (!transition->initWithDuration(1, scene)) {
            delete transition;
            return nullptr;
        }
        transition->autorelease();
        return transition;
    }
    // Logs from the destructor, so the journal shows when the transition is destroyed.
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
        // A fixed clock start makes every test's frame times add up the same way.
        host::Clock::setForTest({1000, 0});
        // With no view the dispatcher is switched on by hand, so the tests can see the transitions
        // turn it off and back on.
        director()->getEventDispatcher()->setEnabled(true);
        a = scene("A");
        director()->runWithScene(a);
        // One frame, so A is entered and running before each test begins.
        frame();
    }

    // Replaces A by a transition to B and runs its first frame.
    JournalTransition* startTransition() {
        b = scene("B");
        JournalTransition* transition = JournalTransition::create(&journal, b);
        director()->replaceScene(transition);
        // The first frame after the replace enters the transition, which starts A's exit and
        // enters B at once.
        frame();
        return transition;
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
    // Input is off while the transition runs.
    EXPECT_FALSE(dispatcherEnabled());

    journal.clear();
    // finish asks for the hand-over, which takes effect one or two frames later, hence the range
    // checked below.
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
    // The running scene is the pushed transition itself.
    static_cast<TransitionScene*>(director()->getRunningScene())->finish();
    ASSERT_GT(framesUntilRunning(b, 3), 0);
    // Unlike a replace, A is exited but neither cleaned up nor destroyed, since it stays on the
    // stack.
    EXPECT_EQ(journal, (Journal{"T enter", "A exitStart", "B enter", "T exitStart", "T exit",
                                "A exit", "B enterDone", "T cleanup", "T gone"}));

    journal.clear();
    // The pop goes back to A with no transition, and A is entered again.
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
    // The second frame draws A's node first and B's node over it.
    frame();
    EXPECT_EQ(journal, (Journal{"A.node draw", "B.node draw"}));

    // finish hides the outgoing scene; the hand-over shows it again for a later run.
    static_cast<TransitionScene*>(director()->getRunningScene())->finish();
    journal.clear();
    frame();
    // Only B draws now, since finish hid A.
    EXPECT_EQ(journal, (Journal{"B.node draw"}));
}

TEST_F(TransitionSceneTest, FinishSettlesBothScenes) {
    JournalTransition* transition = startTransition();
    // Both scenes are moved, scaled, turned and given an additional transform, so finish must
    // reset every one of these.
    kite::Mat4 shift;
    kite::Mat4::createTranslation(7, 8, 9, &shift);
    for (Scene* s : {static_cast<Scene*>(a), static_cast<Scene*>(b)}) {
        s->setPosition(5, 6);
        s->setScale(3);
        s->setRotation(40);
        s->setAdditionalTransform(&shift);
    }
    // B is hidden by hand to check that finish shows it again.
    b->setVisible(false);
    transition->finish();
    for (Scene* s : {static_cast<Scene*>(a), static_cast<Scene*>(b)}) {
        EXPECT_EQ(s->getPosition(), kite::Vec2::ZERO);
        EXPECT_FLOAT_EQ(s->getScale(), 1);
        EXPECT_FLOAT_EQ(s->getRotation(), 0);
        const kite::Mat4& m = s->getNodeToParentTransform();
        // The matrix is compared with the identity over all 16 floats.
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
        // Both the plain transition and the fade must refuse each case, and one of them must log
        // the expected line.
        EXPECT_EQ(kite::TransitionFade::create(1, c.incoming), nullptr);
        EXPECT_TRUE(log.contains(c.logged)) << c.logged;
    }
    // The refusal leaves A running.
    EXPECT_TRUE(a->isRunning());
}

TEST_F(TransitionSceneTest, WithNothingRunningItStartsFromAnEmptyScene) {
    // purgeDirector leaves no running scene; the dispatcher is then switched on again as in SetUp.
    director()->purgeDirector();
    director()->getEventDispatcher()->setEnabled(true);
    b = scene("B");
    JournalTransition* transition = JournalTransition::create(&journal, b);
    ASSERT_NE(transition, nullptr);
    // With nothing running, the transition makes an empty scene of its own to leave.
    Scene* empty = transition->getOutScene();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getChildrenCount(), 1);  // its default camera
    journal.clear();
    director()->runWithScene(transition);
    frame();
    // No exitStart appears, since the empty outgoing scene writes no journal entries.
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
    // The replace is taken within one frame: the transition first completes its hand-over, B
    // reaching enterDone, and then B, already entered, is exited and cleaned up before C runs.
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
    // The second replace comes in the same frame, before the director has acted on the first.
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
    // The push also completes the hand-over first, then exits B, leaving the transition under C
    // with both its scenes exited.
    EXPECT_EQ(journal, (Journal{"T exitStart", "T exit", "A exit", "B enterDone", "B exitStart",
                                "B exit", "C enter", "C enterDone"}));
    EXPECT_TRUE(dispatcherEnabled());

    journal.clear();
    director()->popScene();
    frame();
    // Popping C enters the transition again, which repeats its start: A starts exiting and B is
    // entered.
    EXPECT_EQ(journal, (Journal{"C exitStart", "C exit", "C cleanup", "C gone", "T enter",
                                "A exitStart", "B enter"}));
    EXPECT_EQ(director()->getRunningScene(), transition);
    EXPECT_FALSE(dispatcherEnabled());

    transition->finish();
    ASSERT_GT(framesUntilRunning(b, 3), 0);
    EXPECT_TRUE(b->isRunning());
    EXPECT_TRUE(dispatcherEnabled());
}

using kite::Color3B;
using kite::Color4B;
using kite::LayerColor;
using kite::TransitionFade;
using kite_test::Pixel;

// The tag under which the fade's colour layer sits in the running scene; the replace test finds
// the layer by it.
constexpr int kFadeLayerTag = static_cast<int>(0xFADEFADE);

// The director's frames on the GL test surface; the fixture's scene shows red.
class TransitionFadeTest : public kite_test::SceneTestSurface {
protected:
    void SetUp() override {
        host::Clock::setForTest({1000, 0});
        SceneTestSurface::SetUp();
        // A fatal failure in the surface's setup leaves no scene to add the red layer to.
        if (HasFatalFailure()) {
            return;
        }
        red = LayerColor::create(Color4B(255, 0, 0, 255));
        scene->addChild(red);
    }

    static Director* director() { return Director::getInstance(); }
    static void steps(int count) {
        for (int i = 0; i < count; ++i) {
            step();
        }
    }
    static Scene* solid(const Color4B& colour) {
        Scene* s = Scene::create();
        s->addChild(LayerColor::create(colour));
        return s;
    }
    static Scene* green() { return solid(Color4B(0, 255, 0, 255)); }
    Pixel centre() const {
        const Pixel p = readPixel(32, 32);
        // Alpha is forced to 255, so comparisons look only at the colour.
        return Pixel{p.r, p.g, p.b, 255};
    }

    LayerColor* red = nullptr;
    Journal journal;
};

// The transition enters in the first frame; the fade's actions take their first step in the
// second, and that step only starts their clock. So the fade's half-time falls on frame
// 2 + 32 and its end on frame 2 + 64.
TEST_F(TransitionFadeTest, FadesThroughItsColourToTheIncomingSceneWhichThenRuns) {
    struct Case {
        std::function<TransitionFade*(Scene*)> create;
        Pixel middle;
    };
    // The default fade passes through black; the second case passes through the given blue.
    const Case cases[] = {
        {[](Scene* in) { return TransitionFade::create(1, in); }, Pixel{0, 0, 0, 255}},
        {[](Scene* in) { return TransitionFade::create(1, in, Color3B(0, 0, 255)); },
         Pixel{0, 0, 255, 255}},
    };
    frame();
    for (const Case& c : cases) {
        Scene* in = green();
        director()->replaceScene(c.create(in));
        steps(2);
        // After 2 steps the fade's clock has only started, so red still shows.
        EXPECT_EQ(centre(), (Pixel{255, 0, 0, 255}));
        steps(16);
        // 16 frames later the fade is a quarter through, red half faded; at 32 it reaches the
        // middle colour, at 48 green is half in, and at 64 green is full.
        EXPECT_NEAR(centre().r, 128, 1);
        steps(16);
        EXPECT_EQ(centre(), c.middle);
        steps(16);
        EXPECT_NEAR(centre().g, 128, 1);
        steps(16);
        EXPECT_EQ(centre(), (Pixel{0, 255, 0, 255}));
        // The fade is over on screen, but the hand-over takes one or two more frames.
        EXPECT_NE(director()->getRunningScene(), in);
        const int more = framesUntilRunning(in, 3);
        EXPECT_GE(more, 1);
        EXPECT_LE(more, 2);
        EXPECT_EQ(centre(), (Pixel{0, 255, 0, 255}));

        // The next case fades from this one's red again.
        director()->replaceScene(solid(Color4B(255, 0, 0, 255)));
        // One step so the red scene runs before the next case starts its fade.
        step();
    }
}

TEST_F(TransitionFadeTest, EntersTheIncomingSceneOnceAndReleasesTheOutgoingOne) {
    director()->replaceScene(kite_test::JournalScene::create(&journal, "A"));
    frame();
    auto* b = kite_test::JournalScene::create(&journal, "B");
    journal.clear();
    director()->replaceScene(TransitionFade::create(1, b));
    step();
    // After one step A has started exiting and B is entered already.
    EXPECT_EQ(journal, (Journal{"A exitStart", "B enter"}));
    journal.clear();
    // 70 frames leave room for the 64-frame fade and the hand-over after it.
    ASSERT_GT(framesUntilRunning(b, 70), 0);
    EXPECT_EQ(journal, (Journal{"A exit", "B enterDone", "A cleanup", "A gone"}));
    EXPECT_TRUE(b->isVisible());
}

TEST_F(TransitionFadeTest, TouchesDuringTheFadeReachNoScene) {
    Journal touches;
    // Records began and ended under each label, so a missing or extra touch shows as a journal
    // difference.
    auto listenOn = [&touches](kite::Node* node, const std::string& label) {
        auto* listener = kite::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [&touches, label](kite::Touch*, kite::Event*) {
            touches.push_back(label + " began");
            return true;
        };
        listener->onTouchEnded = [&touches, label](kite::Touch*, kite::Event*) {
            touches.push_back(label + " ended");
        };
        director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    };
    // A tap at the centre of the surface, sent through the GL view.
    auto tap = [] {
        const intptr_t id = 1;
        const float x = 32;
        const float y = 32;
        director()->getOpenGLView()->handleTouchesBegin(1, &id, &x, &y);
        director()->getOpenGLView()->handleTouchesEnd(1, &id, &x, &y);
    };
    listenOn(red, "A");
    frame();
    tap();
    EXPECT_EQ(touches, (Journal{"A began", "A ended"}));

    touches.clear();
    Scene* in = green();
    // Child 1 of the new scene is its colour layer, added after the default camera at index 0.
    listenOn(in->getChildren().at(1), "B");
    director()->replaceScene(TransitionFade::create(1, in));
    // Taps after frames 1, 21, 51 and 66 fall early, before the middle, after it and at the fade's
    // end; none reaches A or B while the dispatcher is off.
    for (int frames : {1, 20, 30, 15}) {
        steps(frames);
        tap();
    }
    EXPECT_TRUE(touches.empty());
    ASSERT_GT(framesUntilRunning(in, 3), 0);
    tap();
    EXPECT_EQ(touches, (Journal{"B began", "B ended"}));
}

TEST_F(TransitionFadeTest, WithNothingRunningItFadesFromAnEmptyScene) {
    Scene* in = green();
    auto* fade = TransitionFade::create(1, in);
    ASSERT_NE(fade, nullptr);
    EXPECT_NE(fade->getOutScene(), nullptr);
    director()->replaceScene(fade);
    step();
    // The empty outgoing scene under the fade's default colour gives black after the first step.
    EXPECT_EQ(centre(), (Pixel{0, 0, 0, 255}));
    ASSERT_GT(framesUntilRunning(in, 70), 0);
    EXPECT_EQ(centre(), (Pixel{0, 255, 0, 255}));
}

TEST_F(TransitionFadeTest, AReplaceDuringTheFadeShowsTheNewSceneAndFreesTheFadeLayer) {
    frame();
    director()->replaceScene(TransitionFade::create(1, green()));
    steps(10);
    Journal freed;
    // The tracker rides on the fade layer as its user object and logs when it is freed, so once
    // the test's reference is released the journal records when the layer lets go of it.
    auto* tracker = new kite_test::TrackedRef(&freed, "fade layer");
    director()->getRunningScene()->getChildByTag(kFadeLayerTag)->setUserObject(tracker);
    tracker->release();

    director()->replaceScene(solid(Color4B(0, 0, 255, 255)));
    step();
    // Replacing during the fade frees the fade layer within one step, shows the new blue scene and
    // switches input back on.
    EXPECT_EQ(freed, (Journal{"fade layer"}));
    EXPECT_EQ(centre(), (Pixel{0, 0, 255, 255}));
    EXPECT_TRUE(director()->getEventDispatcher()->isEnabled());
}

}  // namespace
