/*
 * Keeps one process-wide manager that owns at most one script engine and relays node events and
 * assertion messages to it. getInstance creates the manager lazily, and destroyInstance frees it
 * along with its engine.
 */
#include "kite/base/ScriptEngineManager.h"

namespace kite {
namespace {

ScriptEngineManager* s_instance = nullptr;

ScriptEngine* installedEngine() {
    // Reads the manager without creating it, so events and assertions sent before getInstance or
    // after destroyInstance reach no engine.
    return s_instance ? s_instance->getScriptEngine() : nullptr;
}

void sendNodeEvent(ScriptEngine* engine, Node* node, ScriptNodeAction action) {
    ScriptNodeEventData data{node, action};
    engine->sendEvent(ScriptEvent{ScriptEventType::Node, &data});
}

}  // namespace

ScriptEngineManager* ScriptEngineManager::getInstance() {
    if (!s_instance) {
        s_instance = new ScriptEngineManager();
    }
    return s_instance;
}

void ScriptEngineManager::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

ScriptEngineManager::~ScriptEngineManager() {
    delete _engine;
}

void ScriptEngineManager::setScriptEngine(ScriptEngine* engine) {
    // Installing the current engine again is a no-op; without this check it would be deleted and
    // then kept.
    if (engine != _engine) {
        delete _engine;
        _engine = engine;
    }
}

void ScriptEngineManager::sendNodeEventToJS(Node* node, ScriptNodeAction action) {
    ScriptEngine* engine = installedEngine();
    // isCalledFromScript also clears the script-call mark, so it is asked once per event, and only
    // on this path.
    if (engine && !engine->isCalledFromScript()) {
        sendNodeEvent(engine, node, action);
    }
}

void ScriptEngineManager::sendNodeEventToLua(Node* node, ScriptNodeAction action) {
    if (ScriptEngine* engine = installedEngine()) {
        sendNodeEvent(engine, node, action);
    }
}

}  // namespace kite

bool kt_assert_script_compatible(const char* message) {
    kite::ScriptEngine* engine = kite::installedEngine();
    return engine && engine->handleAssert(message);
}
