/*
 * Tests the singleton manager that passes node events and assert messages on to an installed
 * script engine. RecordingEngine writes each event's action and each assert message into an
 * EngineLog that outlives it, and marks when it is destroyed, so each case can check what reached
 * the engine and when the engine was deleted. Every case ends with destroyInstance, which deletes
 * whatever engine is installed at that point.
 */
#include "kite/base/ScriptEngineManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each case owns this log on its stack, so it can still be read after the manager has deleted the
// engine; destroyed shows that the engine's destructor ran.
struct EngineLog {
    std::vector<int> actions;
    std::vector<std::string> asserts;
    bool destroyed = false;
};

class RecordingEngine : public kite::ScriptEngine {
public:
    RecordingEngine(EngineLog& log, bool fromScript) : _log(log), _fromScript(fromScript) {}
    ~RecordingEngine() override { _log.destroyed = true; }

    bool sendEvent(const kite::ScriptEvent& event) override {
        EXPECT_EQ(event.type, kite::ScriptEventType::Node);
        // The cast assumes that Node events carry ScriptNodeEventData; the EXPECT above reports a
        // wrong type but does not stop the cast.
        auto* data = static_cast<kite::ScriptNodeEventData*>(event.data);
        _log.actions.push_back(data->action);
        return true;
    }
    // Returns the constructor's flag once and then clears it, so at most one call ever answers
    // true.
    bool isCalledFromScript() override {
        bool was = _fromScript;
        _fromScript = false;
        return was;
    }
    // Returning true makes kt_assert_script_compatible report true, as the second case expects.
    bool handleAssert(const char* message) override {
        _log.asserts.push_back(message);
        return true;
    }

private:
    EngineLog& _log;
    bool _fromScript;
};

// With no engine installed, events for a null node must be dropped without a crash, the assert
// helper gives false, and getScriptEngine gives null.
TEST(ScriptEngineManagerTest, WithoutAnEngineNothingIsForwarded) {
    EXPECT_FALSE(kt_assert_script_compatible("index out of range"));
    kite::ScriptEngineManager::sendNodeEventToJS(nullptr, kite::kScriptNodeEnter);
    kite::ScriptEngineManager::sendNodeEventToLua(nullptr, kite::kScriptNodeExit);
    EXPECT_EQ(kite::ScriptEngineManager::getInstance()->getScriptEngine(), nullptr);
    EXPECT_FALSE(kt_assert_script_compatible("index out of range"));
    kite::ScriptEngineManager::destroyInstance();
    kite::ScriptEngineManager::destroyInstance();  // a second call finds nothing to delete
}

TEST(ScriptEngineManagerTest, AnInstalledEngineReceivesEventsAndIsDeletedWithTheManager) {
    EngineLog log;
    // The manager takes ownership of this engine, and destroyInstance deletes it, as log.destroyed
    // shows.
    kite::ScriptEngineManager::getInstance()->setScriptEngine(new RecordingEngine(log, true));

    // The first call is marked as coming from a script, so JS does not hear it back.
    kite::ScriptEngineManager::sendNodeEventToJS(nullptr, kite::kScriptNodeEnter);
    kite::ScriptEngineManager::sendNodeEventToJS(nullptr, kite::kScriptNodeExit);
    kite::ScriptEngineManager::sendNodeEventToLua(nullptr, kite::kScriptNodeExitTransitionStarted);
    // The Enter event was consumed as coming from a script, so only the actions of the JS Exit
    // event and the Lua event arrive, in the order they were sent.
    EXPECT_EQ(log.actions, (std::vector<int>{1, 3}));

    EXPECT_TRUE(kt_assert_script_compatible("object != nullptr"));
    EXPECT_EQ(log.asserts, (std::vector<std::string>{"object != nullptr"}));

    kite::ScriptEngineManager::destroyInstance();
    EXPECT_TRUE(log.destroyed);
    // Once the manager is destroyed no engine is reachable, so the helper gives false again.
    EXPECT_FALSE(kt_assert_script_compatible("after"));
}

// setScriptEngine deletes the engine it replaces straight away, while the new one lives until
// destroyInstance.
TEST(ScriptEngineManagerTest, ReplacingTheEngineDeletesTheOldOne) {
    EngineLog first, second;
    auto* manager = kite::ScriptEngineManager::getInstance();
    manager->setScriptEngine(new RecordingEngine(first, false));
    manager->setScriptEngine(new RecordingEngine(second, false));
    EXPECT_TRUE(first.destroyed);
    EXPECT_FALSE(second.destroyed);
    kite::ScriptEngineManager::destroyInstance();
    EXPECT_TRUE(second.destroyed);
}

}  // namespace
