#pragma once

namespace kite {

class Node;

// The node events a script engine is told about, by number.
enum ScriptNodeAction {
    kScriptNodeEnter = 0,
    kScriptNodeExit = 1,
    kScriptNodeEnterTransitionFinished = 2,
    kScriptNodeExitTransitionStarted = 3,
};

enum class ScriptEventType {
    Node,
};

// What a node event carries to the engine.
struct ScriptNodeEventData {
    Node* node;
    ScriptNodeAction action;
};

struct ScriptEvent {
    ScriptEventType type;
    void* data;
};

// A scripting language bound to the engine. None is built in; the manager holds one when an
// application installs it.
class ScriptEngine {
public:
    virtual ~ScriptEngine() = default;

    // Answers whether the script side handled the event.
    virtual bool sendEvent(const ScriptEvent& event) = 0;

    // Answers whether the current native call was made from a script, and clears that mark.
    virtual bool isCalledFromScript() = 0;

    // Answers true when the engine took the assertion message and reported it itself.
    virtual bool handleAssert(const char* message) = 0;
};

// Holds the script engine, if any.
class ScriptEngineManager {
public:
    // Creates the manager, with no engine, on first use.
    static ScriptEngineManager* getInstance();
    // Deletes the engine, if any, then the manager. Never creates one.
    static void destroyInstance();

    ScriptEngine* getScriptEngine() const { return _engine; }
    // Takes ownership of the engine; the previous one is deleted.
    void setScriptEngine(ScriptEngine* engine);

    // Forward a node event to the engine; without an engine they do nothing. Events that a
    // script's own call caused are not echoed back to a JavaScript engine.
    static void sendNodeEventToJS(Node* node, ScriptNodeAction action);
    static void sendNodeEventToLua(Node* node, ScriptNodeAction action);

    ScriptEngineManager(const ScriptEngineManager&) = delete;
    ScriptEngineManager& operator=(const ScriptEngineManager&) = delete;

private:
    ScriptEngineManager() = default;
    ~ScriptEngineManager();

    ScriptEngine* _engine = nullptr;
};

}  // namespace kite

// True when a script engine exists and took the assertion message.
bool kt_assert_script_compatible(const char* message);
