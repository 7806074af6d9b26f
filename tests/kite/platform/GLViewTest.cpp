/*
 * Tests GLView through FrameView in three areas. The first is how each resolution policy maps a
 * design size onto a frame, covering scales, viewport, visible rect and the director's window
 * size. The second is how the viewport and scissor reach real GL state. The third is how raw touch
 * events become dispatched touches. Touches go through a slot table shared by the whole process,
 * which hands out the lowest free slot, holds at most fifteen, and ignores identifiers it does not
 * know. Each case resets the engine afterwards because the director is a singleton.
 */
#include "kite/platform/GLView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kite/base/Director.h"
#include "kite/base/EventDispatcher.h"
#include "kite/base/EventListenerTouchAllAtOnce.h"
#include "kite/base/EventListenerTouchOneByOne.h"
#include "kite/base/Touch.h"
#include "tests/support/EngineReset.h"
#include "tests/support/FrameView.h"
#include "tests/support/GLTestSurface.h"

namespace {

using kite::Director;
using kite::EventTouch;
using kite::ResolutionPolicy;
using kite::Touch;

using kite_test::FrameView;

// Each of the four fields is compared within 1e-3.
void expectRect(const kite::Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.origin.x, x, 1e-3);
    EXPECT_NEAR(r.origin.y, y, 1e-3);
    EXPECT_NEAR(r.size.width, w, 1e-3);
    EXPECT_NEAR(r.size.height, h, 1e-3);
}

class GLViewTest : public ::testing::Test {
protected:
    // Resets the engine's shared state so one case's view and settings do not reach the next.
    void TearDown() override { kite_test::resetEngine(); }
};

TEST_F(GLViewTest, StartsAsTheFrameWithNoPolicy) {
    FrameView* view = FrameView::create(640, 1136);
    EXPECT_FLOAT_EQ(view->getFrameSize().width, 640);
    EXPECT_FLOAT_EQ(view->getDesignResolutionSize().height, 1136);
    EXPECT_EQ(view->getResolutionPolicy(), ResolutionPolicy::UNKNOWN);
    EXPECT_FLOAT_EQ(view->getScaleX(), 1);
    EXPECT_FLOAT_EQ(view->getScaleY(), 1);
    // Before any policy is set, the viewport rect is empty while the visible rect already covers
    // the whole frame.
    expectRect(view->getViewPortRect(), 0, 0, 0, 0);
    expectRect(view->getVisibleRect(), 0, 0, 640, 1136);
    kite::GLContextAttrs attrs = kite::GLView::getGLContextAttrs();
    // Default context attributes: 5-6-5 colour with no alpha, a 16-bit depth buffer and no
    // stencil.
    EXPECT_EQ(std::vector<int>({attrs.redBits, attrs.greenBits, attrs.blueBits, attrs.alphaBits,
                                attrs.depthBits, attrs.stencilBits}),
              std::vector<int>({5, 6, 5, 0, 16, 0}));
}

TEST_F(GLViewTest, EachPolicyMapsTheDesignOntoTheFrame) {
    struct Case {
        ResolutionPolicy policy;
        float scaleX, scaleY;
        float designW, designH;
        kite::Rect viewPort;
        kite::Rect visible;
    };
    // The frame is 1136x640 against a 960x640 design, giving a width ratio s ≈ 1.1833 and a height
    // ratio of 1. SHOW_ALL takes the smaller ratio (1) and centres 960 wide at x = (1136 - 960) /
    // 2 = 88. NO_BORDER takes the larger (s), making the viewport 640s ≈ 757.33 high at y ≈
    // -58.67.
    const float s = 1136.0f / 960.0f;
    // FIXED_HEIGHT rewrites the design width to 1136 / 1 = 1136. FIXED_WIDTH expects the design
    // height 541 for 640 / s ≈ 540.85. UNKNOWN gives the same numbers as EXACT_FIT.
    const Case cases[] = {
        {ResolutionPolicy::EXACT_FIT, s, 1, 960, 640, {0, 0, 1136, 640}, {0, 0, 960, 640}},
        {ResolutionPolicy::NO_BORDER,
         s,
         s,
         960,
         640,
         {0, (640 - 640 * s) / 2, 1136, 640 * s},
         {0, (640 - 640 / s) / 2, 960, 640 / s}},
        {ResolutionPolicy::SHOW_ALL, 1, 1, 960, 640, {88, 0, 960, 640}, {0, 0, 960, 640}},
        {ResolutionPolicy::FIXED_HEIGHT, 1, 1, 1136, 640, {0, 0, 1136, 640}, {0, 0, 1136, 640}},
        {ResolutionPolicy::FIXED_WIDTH,
         s,
         s,
         960,
         541,
         {0, (640 - 541 * s) / 2, 1136, 541 * s},
         {0, 0, 960, 541}},
        {ResolutionPolicy::UNKNOWN, s, 1, 960, 640, {0, 0, 1136, 640}, {0, 0, 960, 640}},
    };
    for (const Case& c : cases) {
        // On failure the trace shows the policy as its integer value.
        SCOPED_TRACE(static_cast<int>(c.policy));
        FrameView* view = FrameView::create(1136, 640);
        view->setDesignResolutionSize(960, 640, c.policy);
        EXPECT_EQ(view->getResolutionPolicy(), c.policy);
        EXPECT_NEAR(view->getScaleX(), c.scaleX, 1e-5);
        EXPECT_NEAR(view->getScaleY(), c.scaleY, 1e-5);
        EXPECT_FLOAT_EQ(view->getDesignResolutionSize().width, c.designW);
        EXPECT_FLOAT_EQ(view->getDesignResolutionSize().height, c.designH);
        expectRect(view->getViewPortRect(), c.viewPort.origin.x, c.viewPort.origin.y,
                   c.viewPort.size.width, c.viewPort.size.height);
        expectRect(view->getVisibleRect(), c.visible.origin.x, c.visible.origin.y,
                   c.visible.size.width, c.visible.size.height);
        // The director's window is the (rewritten) design size.
        EXPECT_FLOAT_EQ(Director::getInstance()->getWinSize().width, c.designW);
        EXPECT_FLOAT_EQ(Director::getInstance()->getWinSize().height, c.designH);
    }
}

// 960 / s ≈ 811.3 is what fits the width, yet the visible height is 640 / s ≈ 540.85, lifted by
// (640 - 540.85) / 2 ≈ 49.58.
TEST_F(GLViewTest, NoBorderShowsAboutNineHundredSixtyByFiveHundredForty) {
    FrameView* view = FrameView::create(1136, 640);
    view->setDesignResolutionSize(960, 640, ResolutionPolicy::NO_BORDER);
    EXPECT_NEAR(view->getScaleX(), 1.1833, 1e-4);
    EXPECT_NEAR(view->getVisibleSize().height, 540.85, 1e-2);
    EXPECT_NEAR(view->getVisibleOrigin().y, 49.58, 1e-2);
}

TEST_F(GLViewTest, AZeroDesignSideOrAZeroFrameChangesNothing) {
    FrameView* view = FrameView::create(1136, 640);
    view->setDesignResolutionSize(0, 640, ResolutionPolicy::SHOW_ALL);
    view->setDesignResolutionSize(960, 0, ResolutionPolicy::SHOW_ALL);
    // Either zero side leaves the view untouched: the policy stays UNKNOWN and the design stays
    // the frame size, and the director's window stays at 0.
    EXPECT_EQ(view->getResolutionPolicy(), ResolutionPolicy::UNKNOWN);
    EXPECT_FLOAT_EQ(view->getDesignResolutionSize().width, 1136);
    EXPECT_FLOAT_EQ(Director::getInstance()->getWinSize().width, 0);

    // With no frame the design size is kept but the policy is not applied.
    FrameView* empty = FrameView::create(0, 0);
    // With a zero frame the design size is kept, but the scale stays 1 and no viewport is
    // computed.
    empty->setDesignResolutionSize(960, 640, ResolutionPolicy::SHOW_ALL);
    EXPECT_FLOAT_EQ(empty->getScaleX(), 1);
    expectRect(empty->getViewPortRect(), 0, 0, 0, 0);
    EXPECT_FLOAT_EQ(Director::getInstance()->getWinSize().width, 0);
}

// --- GL boxes: the viewport and the scissor go through the scales and the viewport origin.

class GLViewBoxTest : public kite_test::GLTestSurface {
protected:
    // The engine is reset before the surface's own teardown runs.
    void TearDown() override {
        kite_test::resetEngine();
        GLTestSurface::TearDown();
    }

    static std::vector<GLint> viewport() {
        std::vector<GLint> box(4);
        // GL_VIEWPORT is read back as x, y, width and height.
        glGetIntegerv(GL_VIEWPORT, box.data());
        return box;
    }
};

TEST_F(GLViewBoxTest, TheDirectorsWindowViewportFollowsThePolicyTruncated) {
    FrameView* view = FrameView::create(1136, 640);
    Director::getInstance()->setOpenGLView(view);
    // Once the director holds the view with no policy set, the viewport covers the full frame.
    EXPECT_EQ(viewport(), (std::vector<GLint>{0, 0, 1136, 640}));

    view->setDesignResolutionSize(960, 640, ResolutionPolicy::SHOW_ALL);
    EXPECT_EQ(viewport(), (std::vector<GLint>{88, 0, 960, 640}));

    // Origin y (640 - 757.33) / 2 = -58.67 and height 757.33, each cut to an integer.
    view->setDesignResolutionSize(960, 640, ResolutionPolicy::NO_BORDER);
    EXPECT_EQ(viewport(), (std::vector<GLint>{0, -58, 1136, 757}));

    view->setViewPortInPoints(10, 30, 100, 50);
    // Each point value is scaled by s and offset by the viewport origin: x = 10s ≈ 11.83 → 11 and
    // y = 30s - 58.67 ≈ -23.17 → -23. The sizes are 100s ≈ 118.33 → 118 and 50s ≈ 59.17 → 59, each
    // truncated toward zero.
    EXPECT_EQ(viewport(), (std::vector<GLint>{11, -23, 118, 59}));
}

TEST_F(GLViewBoxTest, TheScissorRectReadsBackInDesignPoints) {
    FrameView* view = FrameView::create(1136, 640);
    view->setDesignResolutionSize(480, 320, ResolutionPolicy::SHOW_ALL);
    // SHOW_ALL takes min(1136 / 480, 640 / 320) = 2, centring a 960-wide viewport at x = 88.
    ASSERT_FLOAT_EQ(view->getScaleX(), 2);
    EXPECT_FALSE(view->isScissorEnabled());
    glEnable(GL_SCISSOR_TEST);
    EXPECT_TRUE(view->isScissorEnabled());

    view->setScissorInPoints(10, 20, 100, 50);
    GLint box[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    // The scissor box is x = 10 × 2 + 88 = 108, y = 20 × 2 = 40, with size 200 × 100.
    // getScissorRect undoes the same mapping back to design points.
    EXPECT_EQ(std::vector<GLint>(box, box + 4), (std::vector<GLint>{108, 40, 200, 100}));
    expectRect(view->getScissorRect(), 10, 20, 100, 50);
    // Turning the scissor test off keeps this GL state from reaching later cases.
    glDisable(GL_SCISSOR_TEST);
}

// --- Touches

// What one touch carried in an event.
struct Seen {
    // The code holds the event's type as an integer, and the tests below read 0 as began, 1 as
    // moved, 2 as ended and 3 as cancelled. The id is the touch's slot, not the raw identifier
    // that was sent.
    int code;
    int id;
    float x, y;
    // Coordinates compare within 1e-3 so float results of the policy mapping can match written
    // values.
    bool operator==(const Seen& o) const {
        return code == o.code && id == o.id && std::fabs(x - o.x) < 1e-3f &&
               std::fabs(y - o.y) < 1e-3f;
    }
};

// Lets gtest print a mismatched Seen in readable form.
std::ostream& operator<<(std::ostream& out, const Seen& s) {
    return out << "{" << s.code << ", id " << s.id << ", " << s.x << ", " << s.y << "}";
}

// A view with the director's dispatcher on, and an all-at-once listener that records every
// touch of every event.
class GLViewTouchTest : public GLViewTest {
protected:
    void SetUp() override {
        // GLViewTest has no SetUp of its own, so none is chained here.
        view = FrameView::create(1136, 640);
        dispatcher()->setEnabled(true);
        auto* listener = kite::EventListenerTouchAllAtOnce::create();
        // Each dispatched event adds one batch to `events`, with its touches in the order the
        // listener received them.
        auto record = [this](const std::vector<Touch*>& touches, kite::Event* event) {
            int code = static_cast<int>(static_cast<EventTouch*>(event)->getEventCode());
            std::vector<Seen> batch;
            for (Touch* t : touches) {
                batch.push_back(
                    {code, t->getId(), t->getLocationInView().x, t->getLocationInView().y});
            }
            events.push_back(batch);
        };
        listener->onTouchesBegan = record;
        listener->onTouchesMoved = record;
        listener->onTouchesEnded = record;
        listener->onTouchesCancelled = record;
        dispatcher()->addEventListenerWithFixedPriority(listener, 1);
    }

    static kite::EventDispatcher* dispatcher() {
        return Director::getInstance()->getEventDispatcher();
    }

    // The touch table is the process's: what a case leaves open would take slots from the next.
    void TearDown() override {
        // Ids the case already ended are unknown by now and are ignored, so only touches still
        // open are cancelled.
        cancel(began);
        GLViewTest::TearDown();
    }

    void begin(std::vector<intptr_t> ids, float x = 0, float y = 0) {
        // Ids are recorded before the send, so TearDown cancels them even when the table ignored
        // them.
        began.insert(began.end(), ids.begin(), ids.end());
        send(&kite::GLView::handleTouchesBegin, ids, x, y);
    }
    void move(std::vector<intptr_t> ids, float x = 0, float y = 0) {
        send(&kite::GLView::handleTouchesMove, ids, x, y);
    }
    void end(std::vector<intptr_t> ids, float x = 0, float y = 0) {
        send(&kite::GLView::handleTouchesEnd, ids, x, y);
    }
    void cancel(std::vector<intptr_t> ids, float x = 0, float y = 0) {
        send(&kite::GLView::handleTouchesCancel, ids, x, y);
    }

    // The slots of the touches in the last event; none, with a failure, when there was none.
    std::vector<int> lastIds() const {
        std::vector<int> ids;
        for (const Seen& s : lastEvent()) {
            ids.push_back(s.id);
        }
        return ids;
    }
    // The code of the last event's first touch, or -1 with a failure.
    int lastCode() const {
        const std::vector<Seen>& last = lastEvent();
        return last.empty() ? -1 : last.front().code;
    }
    const std::vector<Seen>& lastEvent() const {
        static const std::vector<Seen> none;
        if (events.empty()) {
            ADD_FAILURE() << "no touch event was dispatched";
            return none;
        }
        return events.back();
    }

    FrameView* view = nullptr;
    std::vector<std::vector<Seen>> events;
    // Every identifier a case began; those it did not end are cancelled after it.
    std::vector<intptr_t> began;

private:
    using Handler = void (kite::GLView::*)(int, const intptr_t[], const float[], const float[]);
    void send(Handler handler, const std::vector<intptr_t>& ids, float x, float y) {
        // Every touch in one call shares the same x and y.
        std::vector<float> xs(ids.size(), x);
        std::vector<float> ys(ids.size(), y);
        (view->*handler)(int(ids.size()), ids.data(), xs.data(), ys.data());
    }
};

TEST_F(GLViewTouchTest, RawPixelsBecomeViewCoordinatesThroughThePolicy) {
    view->setDesignResolutionSize(960, 640, ResolutionPolicy::SHOW_ALL);
    begin({7}, 100, 50);
    move({7}, 1048, 640);
    const float s = 1136.0f / 960.0f;
    view->setDesignResolutionSize(960, 640, ResolutionPolicy::NO_BORDER);
    end({7}, 1136, 0);
    ASSERT_EQ(events.size(), 3u);
    // Under SHOW_ALL at scale 1 the raw x of 100 loses the viewport's 88, giving 12.
    EXPECT_EQ(events[0], (std::vector<Seen>{{0, 0, 12, 50}}));
    EXPECT_EQ(events[1], (std::vector<Seen>{{1, 0, 960, 640}}));
    // The policy changes mid-touch, and the end uses the new mapping: x = 1136 / s = 960 and y =
    // (0 + 58.67) / s ≈ 49.58.
    EXPECT_EQ(events[2], (std::vector<Seen>{{2, 0, 960, (640 * s - 640) / 2 / s}}));
}

TEST_F(GLViewTouchTest, SlotsAreTheLowestFreeAndComeBackWhenATouchEnds) {
    begin({100, 200});
    EXPECT_EQ(lastIds(), (std::vector<int>{0, 1}));
    end({100});
    begin({300});
    EXPECT_EQ(lastIds(), (std::vector<int>{0}));
    cancel({200, 300});
    EXPECT_EQ(lastCode(), 3);
    // Cancelled touches are reported in the order given, 200 in slot 1 and then 300 in slot 0,
    // after which slot 0 is free again for 400.
    EXPECT_EQ(lastIds(), (std::vector<int>{1, 0}));
    begin({400});
    EXPECT_EQ(lastIds(), (std::vector<int>{0}));
}

TEST_F(GLViewTouchTest, FifteenTouchesAtOnceAndTheSixteenthIgnoredUntilOneEnds) {
    std::vector<intptr_t> ids;
    for (intptr_t i = 0; i < 16; ++i) {
        ids.push_back(1000 + i);
    }
    begin(ids);
    ASSERT_EQ(events.size(), 1u);
    // Sixteen began together but only slots 0 to 14 exist, so the sixteenth is dropped without an
    // error.
    ASSERT_EQ(events[0].size(), 15u);
    EXPECT_EQ(events[0].back().id, 14);

    begin({2000});  // no free slot: nothing is dispatched
    move({1015});   // the ignored sixteenth is unknown
    ASSERT_EQ(events.size(), 1u);

    end({1003});
    begin({2000});
    // Ending 1003 frees slot 3, which is now the lowest free one.
    EXPECT_EQ(lastIds(), (std::vector<int>{3}));
}

TEST_F(GLViewTouchTest, UnknownAndRepeatedIdentifiersAreIgnored) {
    move({5});
    end({5});
    cancel({5});
    EXPECT_TRUE(events.empty());

    begin({5}, 10, 10);
    begin({5}, 20, 20);  // still active: ignored, nothing dispatched
    EXPECT_EQ(events.size(), 1u);

    move({6, 5, 7}, 30, 30);  // only the known one is carried
    // Of the three ids only 5 is active, and it is carried in slot 0.
    EXPECT_EQ(lastEvent(), (std::vector<Seen>{{1, 0, 30, 30}}));
}

TEST_F(GLViewTouchTest, ATouchKeepsItsObjectFromBeganToEnded) {
    std::vector<Touch*> seen;
    auto* listener = kite::EventListenerTouchAllAtOnce::create();
    auto keep = [&seen](const std::vector<Touch*>& touches, kite::Event*) {
        seen.push_back(touches.front());
    };
    listener->onTouchesBegan = keep;
    listener->onTouchesMoved = keep;
    listener->onTouchesEnded = keep;
    // A second recorder at priority 2 keeps the Touch pointers so their identity can be compared
    // across events.
    dispatcher()->addEventListenerWithFixedPriority(listener, 2);
    begin({9}, 1, 2);
    move({9}, 3, 4);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0]->getStartLocationInView(), kite::Vec2(1, 2));
    // After the move, both the start and the previous location are still the point where the touch
    // began.
    EXPECT_EQ(seen[0]->getPreviousLocationInView(), kite::Vec2(1, 2));
    end({9}, 5, 6);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[1], seen[2]);
}

TEST_F(GLViewTouchTest, AnEndedTouchLeavesEveryClaimEvenWhereTheListenerMissedTheEnd) {
    auto* claimer = kite::EventListenerTouchOneByOne::create();
    // At priority -1 this listener claims every touch that begins.
    claimer->onTouchBegan = [](Touch*, kite::Event*) { return true; };
    int ends = 0;
    claimer->onTouchEnded = [&ends](Touch*, kite::Event*) { ++ends; };
    dispatcher()->addEventListenerWithFixedPriority(claimer, -1);

    begin({1});
    ASSERT_EQ(claimer->getClaimedTouches().size(), 1u);
    claimer->setEnabled(false);
    end({1});
    EXPECT_EQ(ends, 0);
    // The claim is dropped even though the disabled listener never saw the end.
    EXPECT_TRUE(claimer->getClaimedTouches().empty());

    // The same while the whole dispatcher is off.
    claimer->setEnabled(true);
    begin({2});
    ASSERT_EQ(claimer->getClaimedTouches().size(), 1u);
    dispatcher()->setEnabled(false);
    cancel({2});
    EXPECT_TRUE(claimer->getClaimedTouches().empty());
}

TEST_F(GLViewTouchTest, TheTableIsSharedByEveryView) {
    FrameView* other = FrameView::create(1136, 640);
    begin({42});
    intptr_t id = 42;
    float x = 0;
    // Ending through a different view still finds the touch in the shared table, dispatches an
    // ended event and frees slot 0.
    other->handleTouchesEnd(1, &id, &x, &x);
    EXPECT_EQ(lastCode(), 2);
    begin({43});
    EXPECT_EQ(lastIds(), (std::vector<int>{0}));
}

}  // namespace
