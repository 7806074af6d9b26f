/*
 * Exercises the iOS GL view over a host shell view. It covers creation from a shell, the
 * conversion of context attributes into the static pixel and depth formats, and the content scale.
 * It also covers how touches, the back key and typed text travel from the host driver to the
 * director's event dispatcher and the IME dispatcher. Before each case the fixture makes a shell
 * over the main screen and makes its context current; after each case it resets the engine and
 * restores the process-wide attributes and formats. installedView puts the view into the director,
 * which the event cases need before any listener hears anything. Layout, end and the director's
 * purge are checked against the frame count, reference counts and the display link.
 */
#include "kite/platform/ios/GLViewImpl.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "host/DisplayLink.h"
#include "host/Screen.h"
#include "host/TestDriver.h"
#include "kite/2d/Scene.h"
#include "kite/base/AutoreleasePool.h"
#include "kite/base/Director.h"
#include "kite/base/EventDispatcher.h"
#include "kite/base/EventListenerKeyboard.h"
#include "kite/base/EventListenerTouchOneByOne.h"
#include "kite/base/PoolManager.h"
#include "kite/base/Touch.h"
#include "kite/platform/IMEDispatcher.h"
#include "tests/support/EngineReset.h"

namespace {

using host::TestDriver;
using host::TouchPhase;
using kite::Director;
using kite::GLViewImpl;

// A shell view over the main screen, as the launch makes it, with its context current. The
// context attributes and the formats made of them are the process's: put back after each case.
class GLViewImplTest : public ::testing::Test {
protected:
    void SetUp() override {
        attrs = kite::GLView::getGLContextAttrs();
        pixelFormat = GLViewImpl::_pixelFormat;
        depthFormat = GLViewImpl::_depthFormat;
        shell = host::GLShellView::create(host::Screen::main().bounds, host::ColorFormat::RGBA8,
                                          host::kDepth24Stencil8);
        // ASSERT stops the case here, so no later step runs without a current context.
        ASSERT_NE(shell, nullptr);
        ASSERT_TRUE(shell->makeCurrent());
    }
    void TearDown() override {
        // The engine is reset before the shell is freed, because views made over the shell hold
        // its raw pointer.
        kite_test::resetEngine();
        shell.reset();
        kite::GLView::setGLContextAttrs(attrs);
        GLViewImpl::_pixelFormat = pixelFormat;
        GLViewImpl::_depthFormat = depthFormat;
    }

    // The view installed in the director, as the launch leaves it.
    GLViewImpl* installedView() {
        // The view keeps the shell's raw pointer, while the fixture's unique_ptr still owns the
        // shell.
        GLViewImpl* view = GLViewImpl::createWithEAGLView(shell.get());
        Director::getInstance()->setOpenGLView(view);
        return view;
    }

    std::unique_ptr<host::GLShellView> shell;
    kite::GLContextAttrs attrs{};
    host::ColorFormat pixelFormat{};
    unsigned depthFormat = 0;
};

TEST_F(GLViewImplTest, OverTheShellViewItsPixelsAreFrameAndDesign) {
    GLViewImpl* view = GLViewImpl::createWithEAGLView(shell.get());
    ASSERT_NE(view, nullptr);
    // The frame is in pixels at the content scale of 2, and the design size starts equal to the
    // frame with no resolution policy.
    EXPECT_FLOAT_EQ(view->getFrameSize().width, 640);
    EXPECT_FLOAT_EQ(view->getFrameSize().height, 1136);
    EXPECT_FLOAT_EQ(view->getDesignResolutionSize().width, 640);
    EXPECT_FLOAT_EQ(view->getDesignResolutionSize().height, 1136);
    EXPECT_EQ(view->getResolutionPolicy(), kite::ResolutionPolicy::UNKNOWN);
    EXPECT_FLOAT_EQ(view->getScaleX(), 1);
    // No viewport has been set yet, so its rectangle is empty.
    EXPECT_FLOAT_EQ(view->getViewPortRect().size.width, 0);
    EXPECT_TRUE(view->isOpenGLReady());
    EXPECT_EQ(view->getEAGLView(), shell.get());
    EXPECT_FLOAT_EQ(view->getContentScaleFactor(), 2);
    EXPECT_TRUE(view->isRetinaDisplay());

    // A null shell gives no view at all.
    EXPECT_EQ(GLViewImpl::createWithEAGLView(nullptr), nullptr);
}

TEST_F(GLViewImplTest, ConvertAttrsChangesEachFormatOnlyForItsExactBits) {
    struct Case {
        kite::GLContextAttrs attrs;
        host::ColorFormat color;
        unsigned depth;
    };
    // Each row lists red, green, blue, alpha, depth and stencil bits. Only 8 alpha bits give
    // RGBA8, and only 24 depth with 8 stencil give the packed depth-stencil format; the 8-8-8-0
    // row shows that colour bits alone do not pick RGBA8.
    const Case cases[] = {
        {{8, 8, 8, 8, 24, 8}, kite::kEAGLColorFormatRGBA8, GL_DEPTH24_STENCIL8_OES},
        {{8, 8, 8, 0, 24, 8}, kite::kEAGLColorFormatRGB565, GL_DEPTH24_STENCIL8_OES},
        {{8, 8, 8, 8, 24, 0}, kite::kEAGLColorFormatRGBA8, GL_DEPTH_COMPONENT16},
        {{5, 6, 5, 0, 16, 0}, kite::kEAGLColorFormatRGB565, GL_DEPTH_COMPONENT16},
    };
    for (const Case& c : cases) {
        // Both formats are reset to the other choice before each row, so each row shows
        // convertAttrs setting them and not a value left over from the previous row.
        GLViewImpl::_pixelFormat = kite::kEAGLColorFormatRGB565;
        GLViewImpl::_depthFormat = GL_DEPTH_COMPONENT16;
        kite::GLView::setGLContextAttrs(c.attrs);
        GLViewImpl::convertAttrs();
        EXPECT_EQ(GLViewImpl::_pixelFormat, c.color) << c.attrs.alphaBits;
        EXPECT_EQ(GLViewImpl::_depthFormat, c.depth) << c.attrs.stencilBits;
    }
}

TEST_F(GLViewImplTest, AContentScaleFactorAtOrBelowZeroIsRefused) {
    GLViewImpl* view = installedView();
    // NaN compares neither above nor at or below zero, yet it is refused as well, and the scale
    // stays at 1.
    for (float bad : {0.0f, -1.0f, std::nanf("")}) {
        EXPECT_FALSE(view->setContentScaleFactor(bad)) << bad;
        EXPECT_FLOAT_EQ(view->getScaleX(), 1) << bad;
        EXPECT_FLOAT_EQ(view->getScaleY(), 1) << bad;
    }
    EXPECT_TRUE(view->setContentScaleFactor(3));
    EXPECT_FLOAT_EQ(view->getScaleX(), 3);
    EXPECT_FLOAT_EQ(view->getScaleY(), 3);

    // Touches are divided by the new scale.
    kite::Vec2 at;
    auto* listener = kite::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&at](kite::Touch* t, kite::Event*) {
        at = t->getLocationInView();
        // Returning false claims no touch, so this listener hears only the begin.
        return false;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    intptr_t id = 1;
    float x = 30;
    float y = 60;
    // The raw point (30, 60) over scale 3 gives (10, 20).
    view->handleTouchesBegin(1, &id, &x, &y);
    EXPECT_EQ(at, kite::Vec2(10, 20));
    // Ending touch 1 closes the touch that the begin opened.
    view->handleTouchesEnd(1, &id, &x, &y);
}

TEST_F(GLViewImplTest, TheShellsTouchesAndBackKeyReachTheDirectorsListeners) {
    installedView();
    kite::EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    std::vector<std::string> seen;
    auto* touches = kite::EventListenerTouchOneByOne::create();
    auto record = [&seen](const char* phase, kite::Touch* t) {
        seen.push_back(std::string(phase) + " " + std::to_string(int(t->getLocationInView().x)) +
                       "," + std::to_string(int(t->getLocationInView().y)));
    };
    touches->onTouchBegan = [&](kite::Touch* t, kite::Event*) {
        record("began", t);
        // Returning true claims the touch, which is what lets moved and ended reach this listener.
        return true;
    };
    touches->onTouchMoved = [&](kite::Touch* t, kite::Event*) { record("moved", t); };
    touches->onTouchEnded = [&](kite::Touch* t, kite::Event*) { record("ended", t); };
    dispatcher->addEventListenerWithFixedPriority(touches, 1);
    auto* keys = kite::EventListenerKeyboard::create();
    keys->onKeyPressed = [&seen](kite::EventKeyboard::KeyCode code, kite::Event*) {
        seen.push_back("pressed " + std::to_string(int(code)));
    };
    keys->onKeyReleased = [&seen](kite::EventKeyboard::KeyCode code, kite::Event*) {
        seen.push_back("released " + std::to_string(int(code)));
    };
    dispatcher->addEventListenerWithFixedPriority(keys, 1);

    // The view's scale is 1 here, so the points reach the listener as given.
    TestDriver::mouse(*shell, TouchPhase::Began, 100, 200);
    TestDriver::mouse(*shell, TouchPhase::Moved, 300, 400);
    TestDriver::mouse(*shell, TouchPhase::Ended, 300, 400);
    TestDriver::backKey(*shell, true);
    TestDriver::backKey(*shell, false);
    // The expectations follow the pump, which delivers the driven events in the order they were
    // sent.
    TestDriver::pumpEvents();
    // 6 is the key code the back key arrives as, both pressed and released.
    EXPECT_EQ(seen, (std::vector<std::string>{"began 100,200", "moved 300,400", "ended 300,400",
                                              "pressed 6", "released 6"}));
}

// Collects what the input-method dispatcher hands it.
class TextField : public kite::IMEDelegate {
public:
    // The dispatcher is the process's: a case that stops early must not leave it this pointer.
    ~TextField() override { kite::IMEDispatcher::sharedDispatcher()->removeDelegate(this); }
    // Appends exactly length bytes, so the text need not end at a terminator and a multi-byte
    // character such as é stays whole.
    void insertText(const char* text, size_t length) override { typed.append(text, length); }
    void deleteBackward() override { typed += "<del>"; }
    std::string typed;
};

TEST_F(GLViewImplTest, TypedTextReachesTheKeyboardOwnerOnlyWhileTheKeyboardIsOpen) {
    GLViewImpl* view = installedView();
    TextField field;
    kite::IMEDispatcher* ime = kite::IMEDispatcher::sharedDispatcher();
    ime->addDelegate(&field);
    // Attaching makes the field the keyboard owner, which is the delegate insertText reaches.
    ASSERT_TRUE(ime->attachDelegateWithIME(&field));

    // This text is sent while the keyboard is closed, and it must not reach the field.
    TestDriver::text(*shell, "closed");
    TestDriver::pumpEvents();
    // Opening the keyboard makes the shell the first responder, and only then does its text reach
    // the field.
    view->setIMEKeyboardState(true);
    EXPECT_TRUE(shell->isFirstResponder());
    TestDriver::text(*shell, "héllo");
    TestDriver::pumpEvents();
    view->setIMEKeyboardState(false);
    EXPECT_FALSE(shell->isFirstResponder());
    TestDriver::text(*shell, "late");
    TestDriver::pumpEvents();
    EXPECT_EQ(field.typed, "héllo");
    ime->removeDelegate(&field);
}

TEST_F(GLViewImplTest, ANewLayoutOfTheShellDrawsAFrameUntilTheViewHasEnded) {
    GLViewImpl* view = installedView();
    Director::getInstance()->runWithScene(kite::Scene::create());
    // The application's loop lays out its window's view; this shell has no window of the
    // application, so the test lays it out itself.
    const unsigned frames = Director::getInstance()->getTotalFrames();
    // After the scale change, the first layout draws exactly one frame, and a second call with
    // nothing to lay out draws none.
    ASSERT_TRUE(view->setContentScaleFactor(2));
    shell->layoutIfNeeded();
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), frames + 1);
    shell->layoutIfNeeded();
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), frames + 1) << "no layout, no frame";

    // A second view over the same shell is ended and freed; after that, even a layout that is due
    // draws no frame.
    GLViewImpl* other = GLViewImpl::createWithEAGLView(shell.get());
    // The retain balances the one release that end makes, so only the pool's clear frees the view.
    other->retain();
    other->end();
    kite::PoolManager::getInstance()->getCurrentPool()->clear();  // frees it
    shell->setNeedsLayout();
    shell->layoutIfNeeded();
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), frames + 1);
}

TEST_F(GLViewImplTest, EndStopsTheDisplayLinkTakesTheShellOutAndReleasesOnce) {
    GLViewImpl* view = GLViewImpl::createWithEAGLView(shell.get());
    // Asking for the shared display link makes sure one exists for end to stop.
    host::DisplayLink::shared();
    view->retain();
    // This count includes the retain above and the autorelease reference still pending.
    const auto count = view->getReferenceCount();
    view->end();
    EXPECT_EQ(view->getReferenceCount(), count - 1);
    // existing() reports without creating, so a null here shows that end stopped and dropped the
    // link.
    EXPECT_EQ(host::DisplayLink::existing(), nullptr);
    EXPECT_FALSE(shell->isInWindow());
}

TEST_F(GLViewImplTest, ThePurgeEndsTheInstalledViewWithItsOneRelease) {
    GLViewImpl* view = installedView();
    view->retain();
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    // After the pool clear, only the director's reference and the test's retain remain.
    ASSERT_EQ(view->getReferenceCount(), 2u);  // the director's and this test's
    host::DisplayLink::shared();
    Director::getInstance()->purgeDirector();
    // The purge ends the view and releases it exactly once, which also drops the display link; the
    // test's retain keeps the view alive to check it, and the release at the end frees it.
    EXPECT_EQ(view->getReferenceCount(), 1u);
    EXPECT_EQ(host::DisplayLink::existing(), nullptr);
    EXPECT_EQ(Director::getInstance()->getOpenGLView(), nullptr);
    view->release();
}

TEST_F(GLViewImplTest, CreateMakesItsOwnShellViewWithTheConvertedFormats) {
    kite::GLView::setGLContextAttrs({8, 8, 8, 8, 24, 8});
    // create makes its own shell view from the formats that convertAttrs derives from the
    // attributes set just before.
    GLViewImpl* view = GLViewImpl::create("My Game");
    ASSERT_NE(view, nullptr);
    auto* own = static_cast<host::GLShellView*>(view->getEAGLView());
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, shell.get());
    // The view's own shell takes multiple touches, and its pixel size gives both the frame and the
    // design size.
    EXPECT_TRUE(own->isMultipleTouchEnabled());
    EXPECT_EQ(GLViewImpl::_pixelFormat, kite::kEAGLColorFormatRGBA8);
    EXPECT_EQ(GLViewImpl::_depthFormat, unsigned(GL_DEPTH24_STENCIL8_OES));
    EXPECT_FLOAT_EQ(view->getFrameSize().width, float(own->pixelWidth()));
    EXPECT_FLOAT_EQ(view->getDesignResolutionSize().height, float(own->pixelHeight()));
    // The name passed to create is not what getViewName reads back.
    EXPECT_EQ(view->getViewName(), "");
}

}  // namespace
