#pragma once

#include "kite/base/EventListener.h"
#include "kite/base/EventListenerTouchAllAtOnce.h"
#include "kite/base/EventTouch.h"
#include "kite/base/Ref.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace kite {

class Event;
class EventCustom;
class EventListenerCustom;
class EventListenerTouchOneByOne;
class Node;
class Touch;

// The listener identifier of an event: the custom event's name, or the
// identifier of the built-in listener kind. Touch events (dispatched by both
// touch identifiers) give "". The reference lives as long as the event.
const EventListener::ListenerID& __getListenerID(Event* event);

// The registry of event listeners and the only route for events. Each event is
// offered to the listeners of its identifier: fixed priorities below 0
// (ascending), then listeners bound to nodes from the node drawn last to the
// node drawn first, then fixed priorities above 0.
//
// Callbacks may dispatch, add and remove listeners: while a dispatch runs, new
// listeners wait and removed ones stay in their list, unregistered, until the
// outermost dispatch ends.
class EventDispatcher : public Ref {
public:
    EventDispatcher();
    ~EventDispatcher() override;

    // Binds the listener to the node; it stays paused until the node runs and
    // follows the node's pause and resume. Refused with a log line for a null
    // node, a listener that is already registered, or one that is not available.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // Refused with a log line for priority 0 (the mark of node-bound listeners),
    // a listener that is already registered, or one that is not available.
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    // A custom listener at fixed priority 1; null, with a log line, when it is
    // refused.
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                const std::function<void(EventCustom*)>& callback);

    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* target, bool recursive = false);
    void removeEventListenersForListenerID(const EventListener::ListenerID& listenerID);
    void removeCustomEventListeners(const std::string& customEventName);
    // Keeps the listeners of the engine's internal custom events.
    void removeAllEventListeners();

    void pauseEventListenersForTarget(Node* target, bool recursive = false);
    void resumeEventListenersForTarget(Node* target, bool recursive = false);

    // The node's listeners (and those of its descendants) are re-sorted before
    // their next dispatch. Called when a node's z order changes.
    void setDirtyForNode(Node* node);

    // While disabled, dispatchEvent does nothing.
    void setEnabled(bool isEnabled) { _isEnabled = isEnabled; }
    bool isEnabled() const { return _isEnabled; }

    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const std::string& eventName, void* optionalUserData = nullptr);

    // Drops an ended or cancelled touch from every claiming listener, so that no
    // claim outlives its touch. The GL view calls it after every end or cancel,
    // even while disabled.
    void dropClaimedTouch(Touch* touch);

private:
    enum DirtyFlag : int {
        NONE = 0,
        FIXED_PRIORITY = 1 << 0,
        SCENE_GRAPH_PRIORITY = 1 << 1,
    };

    class EventListenerVector;
    using ListenerList = std::vector<EventListener*>;

    void addEventListener(EventListener* listener);
    void forceAddEventListener(EventListener* listener);
    void associateNodeAndEventListener(Node* node, EventListener* listener);
    void dissociateNodeAndEventListener(Node* node, EventListener* listener);
    EventListenerVector* getListeners(const EventListener::ListenerID& listenerID);
    void setDirty(const EventListener::ListenerID& listenerID, int flag);
    void setPausedForTarget(Node* target, bool paused);

    void updateDirtyFlagForSceneGraph();
    void sortEventListeners(const EventListener::ListenerID& listenerID);
    void sortEventListenersOfFixedPriority(const EventListener::ListenerID& listenerID);
    void sortEventListenersOfSceneGraphPriority(const EventListener::ListenerID& listenerID,
                                                Node* rootNode);
    void visitTarget(Node* node, bool isRootNode);
    // Gives the nodes the walk found their places in drawing order, from 1.
    void numberListeningNodes();

    template <class Action>
    void dispatchEventToListeners(EventListenerVector* listeners, const Action& onEvent);
    void dispatchTouchEvent(EventTouch* event);
    // Each touch in turn through the one-by-one listeners, which claim it at its beginning
    // and may swallow it (taking it out of unswallowed, when given). False when a callback
    // stopped the event.
    bool dispatchTouchesOneByOne(EventListenerVector* listeners, EventTouch* event,
                                 EventTouch::EventCode code, const std::vector<Touch*>& touches,
                                 std::vector<Touch*>* unswallowed);
    // Calls the listener's callback for the code; answers whether the listener holds the
    // touch: it claimed it now, at its beginning, or before.
    static bool offerTouch(EventListenerTouchOneByOne* listener, Touch* touch, EventTouch* event,
                           EventTouch::EventCode code);
    // All the touches at once through the all-at-once listeners. False when a callback
    // stopped the event.
    bool dispatchTouchesAllAtOnce(EventListenerVector* listeners, EventTouch* event,
                                  EventTouch::EventCode code, std::vector<Touch*>& touches);
    static const EventListenerTouchAllAtOnce::TouchesCallback* touchesCallback(
        EventListenerTouchAllAtOnce* listener, EventTouch::EventCode code);
    void updateListeners(Event* event);
    void removeUnregisteredListeners(const EventListener::ListenerID& listenerID);

    // Standard containers stand in for the hash tables: lookups by key, and no
    // walk of a map survives its own erasure except through the iterator that
    // erase returns.
    std::unordered_map<EventListener::ListenerID, std::unique_ptr<EventListenerVector>>
        _listenerMap;
    std::unordered_map<EventListener::ListenerID, int> _priorityDirtyFlagMap;
    std::unordered_map<Node*, ListenerList> _nodeListenersMap;
    std::unordered_map<Node*, int> _nodePriorityMap;
    // Scratch space of the scene-graph walk, ordered by global z; empty between
    // walks.
    std::map<float, std::vector<Node*>> _globalZOrderNodeMap;
    // More scratch space of the walk and the sort, kept to keep its capacity: the listening
    // nodes in the walk's order, and the listeners with their keys and places.
    std::vector<Node*> _listeningNodes;
    struct SortEntry {
        int priority;
        size_t place;
        EventListener* listener;
    };
    std::vector<SortEntry> _sortScratch;
    // Listeners registered while a dispatch runs; each holds the dispatcher's
    // reference.
    ListenerList _toAddedListeners;
    std::set<Node*> _dirtyNodes;
    int _inDispatch = 0;
    bool _isEnabled = false;
    int _nodePriorityIndex = 0;
    std::set<std::string> _internalCustomListenerIDs;
};

}  // namespace kite
