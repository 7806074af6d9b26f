/*
 * Tests the engine's iOS-platform Application: that it is the shared instance only while alive,
 * that run starts a display link only after a successful launch, how the language comes from the
 * locale environment variables, which URLs openURL refuses, and the target platform chosen from
 * KITE_SCREEN. TestApplication records its lifecycle callbacks in order, and Tracked sets a
 * caller's flag when it is deleted, which lets the tests see when autoreleased objects are freed.
 */
#include "kite/platform/ios/Application.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "host/DisplayLink.h"
#include "kite/base/Director.h"
#include "kite/base/PoolManager.h"
#include "kite/base/Ref.h"
#include "tests/support/OwnProcess.h"
#include "tests/support/ScopedEnv.h"

namespace {

using kite::Application;
using kite::LanguageType;
using kite_test::ScopedEnv;
using Platform = kite::ApplicationProtocol::Platform;

class TestApplication : public Application {
public:
    // launches sets what applicationDidFinishLaunching returns, so one class can cover both a
    // failed and a successful launch.
    explicit TestApplication(bool launches = true) : _launches(launches) {}
    bool applicationDidFinishLaunching() override {
        log.push_back("didFinishLaunching");
        return _launches;
    }
    void applicationDidEnterBackground() override { log.push_back("background"); }
    void applicationWillEnterForeground() override { log.push_back("foreground"); }

    std::vector<std::string> log;

private:
    bool _launches;
};

// Says when it is freed.
class Tracked : public kite::Ref {
public:
    // The flag is held by reference, so it must outlive the object.
    explicit Tracked(bool& freed) : _freed(freed) {}
    ~Tracked() override { _freed = true; }

private:
    bool& _freed;
};

// The destructor clears the shared instance and drains the autorelease pool, so the object
// autoreleased inside the scope is freed once the app goes.
TEST(EngineApplication, IsTheSharedApplicationWhileItLivesAndDrainsThePoolsWhenItGoes) {
    EXPECT_EQ(Application::getInstance(), nullptr);
    bool freed = false;
    {
        TestApplication app;
        EXPECT_EQ(Application::getInstance(), &app);
        (new Tracked(freed))->autorelease();
    }
    EXPECT_EQ(Application::getInstance(), nullptr);
    EXPECT_TRUE(freed);
}

TEST(EngineApplication, RunStartsTheDisplayLinkOnlyWhenLaunchingSucceeds) {
    {
        TestApplication app(false);
        // Even a failed launch makes run return 0, and it logs only the launch callback without
        // starting a link.
        EXPECT_EQ(app.run(), 0);
        EXPECT_EQ(app.log, (std::vector<std::string>{"didFinishLaunching"}));
        host::DisplayLink* link = host::DisplayLink::existing();
        EXPECT_TRUE(link == nullptr || !link->isRunning());
    }
    TestApplication app;
    EXPECT_EQ(app.run(), 0);
    ASSERT_NE(host::DisplayLink::existing(), nullptr);
    EXPECT_TRUE(host::DisplayLink::existing()->isRunning());

    // Each refresh is a turn of the director's main loop, which drains the pool.
    bool freed = false;
    (new Tracked(freed))->autorelease();
    // A single tick is enough to free the autoreleased object.
    host::DisplayLink::existing()->tick();
    EXPECT_TRUE(freed);

    // The animation interval is forwarded to the display link.
    app.setAnimationInterval(0.25);
    EXPECT_DOUBLE_EQ(host::DisplayLink::existing()->interval(), 0.25);
    // The director and the shared link started here are torn down, so later tests see no existing
    // link.
    kite::Director::getInstance()->purgeDirector();
    host::DisplayLink::destroy();
}

// From the cases: LANGUAGE, taken up to its first colon, comes first, then LC_ALL, LC_MESSAGES and
// LANG. Empty values are skipped, and C or POSIX count as no language. The code is the leading
// letters before _, - or a dot. A language with no LanguageType still reports its own code but the
// ENGLISH type.
TEST(EngineApplication, TheLanguageIsTheFirstPreferredOne) {
    struct Case {
        const char* language;
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        LanguageType type;
        const char* code;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, "zh_CN.UTF-8", LanguageType::CHINESE, "zh"},
        {nullptr, nullptr, nullptr, "zh-Hans", LanguageType::CHINESE, "zh"},
        {nullptr, nullptr, nullptr, "pt-BR", LanguageType::PORTUGUESE, "pt"},
        {nullptr, nullptr, nullptr, "sv_SE.UTF-8", LanguageType::ENGLISH, "sv"},
        {nullptr, nullptr, nullptr, "bg_BG", LanguageType::BULGARIAN, "bg"},
        {nullptr, nullptr, nullptr, "nb_NO.UTF-8@latin", LanguageType::NORWEGIAN, "nb"},
        {"de:fr", "ja_JP", "ko_KR", "ru_RU", LanguageType::GERMAN, "de"},
        {"", "ja_JP.UTF-8", "ko_KR", "ru_RU", LanguageType::JAPANESE, "ja"},
        {nullptr, "", "uk_UA", "ru_RU", LanguageType::UKRAINIAN, "uk"},
        {nullptr, nullptr, nullptr, "ar_EG", LanguageType::ARABIC, "ar"},
        // A three-letter code is cut to the two the buffer holds.
        {nullptr, nullptr, nullptr, "fil_PH", LanguageType::ENGLISH, "fi"},
        // Nothing usable: English.
        {nullptr, nullptr, nullptr, nullptr, LanguageType::ENGLISH, "en"},
        {"", "", "", "", LanguageType::ENGLISH, "en"},
        {nullptr, "C", "POSIX", "C.UTF-8", LanguageType::ENGLISH, "en"},
        {nullptr, nullptr, nullptr, "x", LanguageType::ENGLISH, "en"},
        {nullptr, nullptr, nullptr, "12_34", LanguageType::ENGLISH, "en"},
        {nullptr, nullptr, nullptr, "toolongcode_XX", LanguageType::ENGLISH, "en"},
    };
    TestApplication app;
    for (const Case& c : cases) {
        ScopedEnv language("LANGUAGE", c.language);
        ScopedEnv lcAll("LC_ALL", c.lcAll);
        ScopedEnv lcMessages("LC_MESSAGES", c.lcMessages);
        ScopedEnv lang("LANG", c.lang);
        std::string name = c.lang ? c.lang : "(unset)";
        EXPECT_EQ(app.getCurrentLanguage(), c.type) << name;
        const char* code = app.getCurrentLanguageCode();
        EXPECT_STREQ(code, c.code) << name;
        // Repeated calls return the same pointer, so a later call overwrites what an earlier
        // caller holds.
        EXPECT_EQ(code, app.getCurrentLanguageCode()) << "one shared buffer";
    }
}

TEST(EngineApplication, OnlyWebURLsAreOpened) {
    TestApplication app;
    for (const char* url :
         {"", "file:///etc/passwd", "mailto:someone@example.com", "javascript:alert(1)",
          "-x http://example.com", "ftp://example.com", "httpx://example.com"}) {
        // Each of these is refused, including a scheme that only begins like http and text in
        // front of a web URL.
        EXPECT_FALSE(app.openURL(url)) << url;
    }
}

TEST(EngineApplication, APhoneByDefault) {
    // With KITE_SCREEN unset, the platform is OS_IPHONE, whose enum value is 4.
    ScopedEnv screen("KITE_SCREEN", nullptr);
    TestApplication app;
    EXPECT_EQ(app.getTargetPlatform(), Platform::OS_IPHONE);
    EXPECT_EQ(static_cast<int>(app.getTargetPlatform()), 4);
}

TEST(EngineApplication, ATabletWhenTheScreenIsOne) {
    // Outside a tablet screen the test returns early and passes without checking anything.
    if (!kite_test::OwnProcess::onScreen("tablet")) {
        return;
    }
    TestApplication app;
    EXPECT_EQ(static_cast<int>(app.getTargetPlatform()), 5);
}

TEST(EngineApplication, AnUnknownScreenIsAPhone) {
    ScopedEnv screen("KITE_SCREEN", "watch");
    TestApplication app;
    // An unrecognised KITE_SCREEN value falls back to the phone.
    EXPECT_EQ(app.getTargetPlatform(), Platform::OS_IPHONE);
}

}  // namespace
