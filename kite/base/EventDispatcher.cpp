/*
 * Holds listeners by identifier, each identifier's group split into fixed-priority listeners and
 * node-bound ones (priority 0), and offers each dispatched event to that group in priority order.
 * Registration retains a listener; while any dispatch runs, new listeners wait in
 * _toAddedListeners and removed ones are only unregistered, and updateListeners, at the end of the
 * outermost dispatch, sweeps the unregistered ones and files the waiting ones. Sorting is lazy:
 * changes set dirty flags per identifier, and a dispatch sorts only the identifier it needs,
 * ordering node-bound listeners by a walk of the running scene. Touches go to one-by-one
 * listeners, touch by touch, before all-at-once listeners get what was not swallowed.
 */
#include "kite/base/EventDispatcher.h"

#include "kite/2d/Node.h"
#include "kite/2d/Scene.h"
#include "kite/base/Director.h"
#include "kite/base/EventCustom.h"
#include "kite/base/EventListenerAcceleration.h"
#include "kite/base/EventListenerCustom.h"
#include "kite/base/EventListenerKeyboard.h"
#include "kite/base/EventListenerTouchAllAtOnce.h"
#include "kite/base/EventListenerTouchOneByOne.h"
#include "kite/base/EventTouch.h"
#include "kite/base/Log.h"
#include "kite/base/Touch.h"

#include <algorithm>

namespace kite {
namespace {

// A listener joins the dispatcher once, and only with a callback to call.
bool isRegistrable(EventListener* listener) {
    // A registered listener already sits in a group or on the waiting list; a second add would
    // list it twice.
    if (listener->isRegistered()) {
        log("EventDispatcher: listener \"%s\" is already registered",
            listener->getListenerID().c_str());
        return false;
    }
    if (!listener->checkAvailable()) {
        log("EventDispatcher: listener \"%s\" has no callback to call",
            listener->getListenerID().c_str());
        return false;
    }
    return true;
}

const EventListener::ListenerID kMouseListenerID = "__kt_mouse";
const EventListener::ListenerID kFocusListenerID = "__kt_focus_event";
const EventListener::ListenerID kControllerListenerID = "__kt_controller";
// Touches use two listener identifiers and take their own path, so TOUCH maps to this one, which
// no group is looked up by.
const EventListener::ListenerID kNoListenerID;

// Reserved once: on a group list's first push, and for the waiting list at construction and after
// each drain.
constexpr size_t kListenerListCapacity = 100;
constexpr size_t kToAddCapacity = 50;

// A listener unregistered during a dispatch stays in its list until the sweep; this test keeps it
// from being called meanwhile.
bool isOffered(const EventListener* listener) {
    return listener->isEnabled() && !listener->isPaused() && listener->isRegistered();
}

// Counts the dispatch depth for the length of one dispatchEvent, whatever road
// it takes.
class DispatchGuard {
public:
    // The destructor decrements, so the early return of the touch path still leaves the depth
    // balanced; a dispatch started from a callback raises it above 1.
    explicit DispatchGuard(int& depth) : _depth(depth) { ++_depth; }
    ~DispatchGuard() { --_depth; }
    DispatchGuard(const DispatchGuard&) = delete;
    DispatchGuard& operator=(const DispatchGuard&) = delete;

private:
    int& _depth;
};

}  // namespace

const EventListener::ListenerID& __getListenerID(Event* event) {
    switch (event->getType()) {
        case Event::Type::KEYBOARD:
            return EventListenerKeyboard::LISTENER_ID;
        case Event::Type::ACCELERATION:
            return EventListenerAcceleration::LISTENER_ID;
        case Event::Type::MOUSE:
            return kMouseListenerID;
        case Event::Type::FOCUS:
            return kFocusListenerID;
        case Event::Type::GAME_CONTROLLER:
            return kControllerListenerID;
        case Event::Type::CUSTOM:
            // A reference to the event's own name, valid only while the event lives.
            return static_cast<EventCustom*>(event)->getEventName();
        // dispatchEvent sends touch events to dispatchTouchEvent before any identifier is looked
        // up.
        case Event::Type::TOUCH:
            break;
    }
    return kNoListenerID;
}

// The listeners of one identifier: fixed-priority ones sorted by priority, with
// the index of the first above 0, and node-bound ones sorted by drawing order.
class EventDispatcher::EventListenerVector {
public:
    bool empty() const { return _fixedListeners.empty() && _sceneGraphListeners.empty(); }

    void push_back(EventListener* listener) {
        // Priority 0 routes to the node-bound list, which is why fixed registration refuses 0.
        ListenerList& list =
            listener->getFixedPriority() == 0 ? _sceneGraphListeners : _fixedListeners;
        if (list.capacity() == 0) {
            list.reserve(kListenerListCapacity);
        }
        list.push_back(listener);
    }

    // Swapping with an empty list also frees the capacity, which clear would keep; the next
    // push_back reserves again.
    void clearSceneGraphListeners() { ListenerList().swap(_sceneGraphListeners); }
    void clearFixedListeners() { ListenerList().swap(_fixedListeners); }

    ListenerList& fixedListeners() { return _fixedListeners; }
    ListenerList& sceneGraphListeners() { return _sceneGraphListeners; }

    // Fixed priorities are never 0, so the first non-negative entry is the first positive one.
    size_t gt0Index() const { return _gt0Index; }
    void setGt0Index(size_t index) { _gt0Index = index; }

private:
    ListenerList _fixedListeners;
    ListenerList _sceneGraphListeners;
    size_t _gt0Index = 0;
};

EventDispatcher::EventDispatcher() {
    _toAddedListeners.reserve(kToAddCapacity);
    // These identifiers survive removeAllEventListeners.
    _internalCustomListenerIDs.insert("event_come_to_foreground");
    _internalCustomListenerIDs.insert("event_come_to_background");
    _internalCustomListenerIDs.insert("event_renderer_recreated");
}

EventDispatcher::~EventDispatcher() {
    // Emptied first, so removeAllEventListeners removes the internal groups as well and may clear
    // the map.
    _internalCustomListenerIDs.clear();
    removeAllEventListeners();
    // Listeners of an identifier that had no list yet can still be waiting.
    for (EventListener* listener : _toAddedListeners) {
        listener->release();
    }
}

// --- Registration ------------------------------------------------------------------------

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) {
        log("EventDispatcher: a node-bound listener needs a listener and a node");
        return;
    }
    if (!isRegistrable(listener)) {
        return;
    }
    // Priority 0 marks it node-bound; its paused flag is left as it was until
    // forceAddEventListener resumes it on a running node.
    listener->_node = node;
    listener->_fixedPriority = 0;
    listener->_isRegistered = true;
    addEventListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener,
                                                        int fixedPriority) {
    if (!listener) {
        log("EventDispatcher: cannot register a null listener");
        return;
    }
    // Priority 0 would file the listener among the node-bound ones without a node.
    if (fixedPriority == 0) {
        log("EventDispatcher: fixed priority 0 is kept for node-bound listeners "
            "(\"%s\")",
            listener->getListenerID().c_str());
        return;
    }
    if (!isRegistrable(listener)) {
        return;
    }
    listener->_node = nullptr;
    listener->_fixedPriority = fixedPriority;
    listener->_isRegistered = true;
    // Unlike a node-bound listener, a fixed one is unpaused on registration.
    listener->_paused = false;
    addEventListener(listener);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(
    const std::string& eventName, const std::function<void(EventCustom*)>& callback) {
    EventListenerCustom* listener = EventListenerCustom::create(eventName, callback);
    if (!listener || !listener->checkAvailable()) {
        log("EventDispatcher: custom listener \"%s\" has no callback to call", eventName.c_str());
        return nullptr;
    }
    // Priority 1 puts it after the negative fixed listeners and all node-bound ones; the
    // dispatcher takes its own reference.
    addEventListenerWithFixedPriority(listener, 1);
    return listener;
}

void EventDispatcher::addEventListener(EventListener* listener) {
    // Inside any dispatch the group lists must keep their length, so the listener waits; either
    // way the dispatcher's one reference is taken here and moves with it into its group.
    if (_inDispatch == 0) {
        forceAddEventListener(listener);
    } else {
        _toAddedListeners.push_back(listener);
    }
    listener->retain();
}

void EventDispatcher::forceAddEventListener(EventListener* listener) {
    const EventListener::ListenerID& listenerID = listener->getListenerID();
    auto it = _listenerMap.find(listenerID);
    // A group is made on an identifier's first listener.
    if (it == _listenerMap.end()) {
        it = _listenerMap.emplace(listenerID, std::make_unique<EventListenerVector>()).first;
    }
    it->second->push_back(listener);

    // A fixed listener only marks the fixed list for sorting; among equal priorities it keeps its
    // registration order.
    if (listener->getFixedPriority() != 0) {
        setDirty(listenerID, FIXED_PRIORITY);
        return;
    }
    setDirty(listenerID, SCENE_GRAPH_PRIORITY);
    Node* node = listener->getAssociatedNode();
    associateNodeAndEventListener(node, listener);
    // On a running node, resuming unpauses the listener and marks the node; on a node off the
    // stage the listener keeps its paused flag.
    if (node->isRunning()) {
        resumeEventListenersForTarget(node);
    }
}

void EventDispatcher::associateNodeAndEventListener(Node* node, EventListener* listener) {
    // Keys each node to its listeners; an entry exists only while the node has at least one, which
    // setDirtyForNode and visitTarget rely on.
    _nodeListenersMap[node].push_back(listener);
}

void EventDispatcher::dissociateNodeAndEventListener(Node* node, EventListener* listener) {
    auto it = _nodeListenersMap.find(node);
    if (it == _nodeListenersMap.end()) {
        return;
    }
    ListenerList& listeners = it->second;
    auto found = std::find(listeners.begin(), listeners.end(), listener);
    if (found != listeners.end()) {
        listeners.erase(found);
    }
    // Erasing the emptied entry keeps that rule.
    if (listeners.empty()) {
        _nodeListenersMap.erase(it);
    }
}

EventDispatcher::EventListenerVector* EventDispatcher::getListeners(
    const EventListener::ListenerID& listenerID) {
    auto it = _listenerMap.find(listenerID);
    return it == _listenerMap.end() ? nullptr : it->second.get();
}

void EventDispatcher::setDirty(const EventListener::ListenerID& listenerID, int flag) {
    // Flags combine by OR, so a fixed and a scene-graph change both last until the next sort.
    _priorityDirtyFlagMap[listenerID] |= flag;
}

// --- Removal -----------------------------------------------------------------------------

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener) {
        return;
    }
    bool isFound = false;
    // Unregisters and unbinds the listener in whichever list holds it; isFound tells the loop to
    // stop.
    auto removeFrom = [this, listener, &isFound](ListenerList& listeners) {
        auto it = std::find(listeners.begin(), listeners.end(), listener);
        if (it == listeners.end()) {
            return;
        }
        isFound = true;
        // Held until this call ends; during a dispatch the list keeps its
        // reference.
        listener->retain();
        listener->_isRegistered = false;
        if (listener->_node) {
            dissociateNodeAndEventListener(listener->_node, listener);
            listener->_node = nullptr;
        }
        // Outside a dispatch the list's reference goes now; inside one the listener stays listed,
        // unregistered, for updateListeners to release.
        if (_inDispatch == 0) {
            listeners.erase(it);
            listener->release();
        }
    };

    for (auto it = _listenerMap.begin(); it != _listenerMap.end();) {
        EventListenerVector* listeners = it->second.get();
        // The fixed list is searched only when the node-bound one misses, since push_back files a
        // listener in one list.
        removeFrom(listeners->sceneGraphListeners());
        if (isFound) {
            setDirty(it->first, SCENE_GRAPH_PRIORITY);
        } else {
            removeFrom(listeners->fixedListeners());
            if (isFound) {
                setDirty(it->first, FIXED_PRIORITY);
            }
        }
        // Any group found empty on the way is dropped with its dirty flag, not only the listener's
        // own.
        if (listeners->empty()) {
            _priorityDirtyFlagMap.erase(it->first);
            it = _listenerMap.erase(it);
        } else {
            ++it;
        }
        if (isFound) {
            // Drops the hold taken in removeFrom; outside a dispatch this can free the listener.
            listener->release();
            return;
        }
    }

    // A waiting listener was never listed; taking it off the waiting list releases the reference
    // addEventListener took.
    auto waiting = std::find(_toAddedListeners.begin(), _toAddedListeners.end(), listener);
    if (waiting != _toAddedListeners.end()) {
        _toAddedListeners.erase(waiting);
        listener->_isRegistered = false;
        listener->release();
    }
}

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive) {
    // Forgets the node's sort number and its pending dirty mark.
    _nodePriorityMap.erase(target);
    _dirtyNodes.erase(target);

    auto it = _nodeListenersMap.find(target);
    if (it != _nodeListenersMap.end()) {
        // A copy: each removeEventListener dissociates its listener and can erase this map entry
        // while the loop runs.
        const ListenerList listeners = it->second;
        for (EventListener* listener : listeners) {
            removeEventListener(listener);
        }
    }

    // Waiting listeners are not in _nodeListenersMap, so they are matched by their node here.
    for (auto waiting = _toAddedListeners.begin(); waiting != _toAddedListeners.end();) {
        EventListener* listener = *waiting;
        if (listener->_node == target) {
            listener->_node = nullptr;
            listener->_isRegistered = false;
            waiting = _toAddedListeners.erase(waiting);
            listener->release();
        } else {
            ++waiting;
        }
    }

    if (recursive) {
        for (Node* child : target->getChildren()) {
            removeEventListenersForTarget(child, true);
        }
    }
}

void EventDispatcher::removeEventListenersForListenerID(
    const EventListener::ListenerID& listenerIDToRemove) {
    // A copy: the name may belong to a listener that this call frees.
    const EventListener::ListenerID listenerID = listenerIDToRemove;
    auto it = _listenerMap.find(listenerID);
    if (it != _listenerMap.end()) {
        EventListenerVector* listeners = it->second.get();
        // Every listener is unregistered and unbound at once; references are released only outside
        // a dispatch, otherwise by the sweep in updateListeners.
        auto removeAll = [this](ListenerList& list) {
            for (EventListener* listener : list) {
                listener->_isRegistered = false;
                if (listener->_node) {
                    dissociateNodeAndEventListener(listener->_node, listener);
                    listener->_node = nullptr;
                }
            }
            if (_inDispatch == 0) {
                // Swapped out before the releases, so the list names no listener that a release
                // frees.
                ListenerList released;
                released.swap(list);
                for (EventListener* listener : released) {
                    listener->release();
                }
            }
        };
        removeAll(listeners->sceneGraphListeners());
        removeAll(listeners->fixedListeners());
        // The dirty flag goes either way; during a dispatch the group itself stays, holding its
        // unregistered listeners for a later sweep.
        _priorityDirtyFlagMap.erase(listenerID);
        if (_inDispatch == 0) {
            _listenerMap.erase(it);
        }
    }

    // Waiting listeners of the identifier are dropped too, with their reference.
    for (auto waiting = _toAddedListeners.begin(); waiting != _toAddedListeners.end();) {
        EventListener* listener = *waiting;
        if (listener->getListenerID() == listenerID) {
            listener->_isRegistered = false;
            waiting = _toAddedListeners.erase(waiting);
            listener->release();
        } else {
            ++waiting;
        }
    }
}

void EventDispatcher::removeCustomEventListeners(const std::string& customEventName) {
    removeEventListenersForListenerID(customEventName);
}

void EventDispatcher::removeAllEventListeners() {
    // Internal identifiers are skipped; if any group has one, the map is not cleared wholesale.
    bool cleanMap = true;
    // Identifiers are gathered first because each removal can erase its group from the map being
    // walked.
    std::vector<EventListener::ListenerID> listenerIDs;
    for (const auto& entry : _listenerMap) {
        if (_internalCustomListenerIDs.count(entry.first) != 0) {
            cleanMap = false;
        } else {
            listenerIDs.push_back(entry.first);
        }
    }
    for (const auto& listenerID : listenerIDs) {
        removeEventListenersForListenerID(listenerID);
    }
    if (_inDispatch == 0 && cleanMap) {
        _listenerMap.clear();
    }
}

// --- Pause, resume, dirty marks ----------------------------------------------------------

void EventDispatcher::setPausedForTarget(Node* target, bool paused) {
    // Waiting listeners of the node get the state too, so it carries over when they are filed.
    auto it = _nodeListenersMap.find(target);
    if (it != _nodeListenersMap.end()) {
        for (EventListener* listener : it->second) {
            listener->_paused = paused;
        }
    }
    for (EventListener* listener : _toAddedListeners) {
        if (listener->_node == target) {
            listener->_paused = paused;
        }
    }
}

// Pausing leaves the sort order alone; isOffered skips paused listeners.
void EventDispatcher::pauseEventListenersForTarget(Node* target, bool recursive) {
    setPausedForTarget(target, true);
    if (recursive) {
        for (Node* child : target->getChildren()) {
            pauseEventListenersForTarget(child, true);
        }
    }
}

void EventDispatcher::resumeEventListenersForTarget(Node* target, bool recursive) {
    setPausedForTarget(target, false);
    // Resuming marks the subtree, so the next dispatch renumbers its listeners from the current
    // tree.
    setDirtyForNode(target);
    if (recursive) {
        for (Node* child : target->getChildren()) {
            resumeEventListenersForTarget(child, true);
        }
    }
}

void EventDispatcher::setDirtyForNode(Node* node) {
    // Only nodes with listeners are recorded, but the walk passes through every descendant to find
    // them.
    if (_nodeListenersMap.count(node) != 0) {
        _dirtyNodes.insert(node);
    }
    for (Node* child : node->getChildren()) {
        setDirtyForNode(child);
    }
}

// --- Sorting -----------------------------------------------------------------------------

void EventDispatcher::updateDirtyFlagForSceneGraph() {
    // Points into the last listener's own identifier; the comparison is by value, so equal
    // identifiers in a row are marked once.
    const EventListener::ListenerID* marked = nullptr;
    for (Node* node : _dirtyNodes) {
        auto it = _nodeListenersMap.find(node);
        if (it == _nodeListenersMap.end()) {
            continue;
        }
        for (EventListener* listener : it->second) {
            // The listeners of a node nearly always share one identifier: hash it once.
            const EventListener::ListenerID& listenerID = listener->getListenerID();
            if (!marked || *marked != listenerID) {
                setDirty(listenerID, SCENE_GRAPH_PRIORITY);
                marked = &listenerID;
            }
        }
    }
    // Cleared here, so each dirty node turns into identifier flags once.
    _dirtyNodes.clear();
}

void EventDispatcher::sortEventListeners(const EventListener::ListenerID& listenerID) {
    auto it = _priorityDirtyFlagMap.find(listenerID);
    // Nothing to do for an identifier never marked or already sorted.
    if (it == _priorityDirtyFlagMap.end() || it->second == NONE) {
        return;
    }
    const int dirtyFlag = it->second;
    // Reset before sorting; the scene-graph branch may set it back.
    it->second = NONE;
    if (dirtyFlag & FIXED_PRIORITY) {
        sortEventListenersOfFixedPriority(listenerID);
    }
    if (dirtyFlag & SCENE_GRAPH_PRIORITY) {
        // Example: with no running scene a dirty fixed list is still sorted, and only
        // SCENE_GRAPH_PRIORITY stays set for the next dispatch.
        Node* rootNode = Director::getInstance()->getRunningScene();
        if (rootNode) {
            sortEventListenersOfSceneGraphPriority(listenerID, rootNode);
        } else {
            // Drawing order is known only once a scene runs.
            _priorityDirtyFlagMap[listenerID] = SCENE_GRAPH_PRIORITY;
        }
    }
}

void EventDispatcher::sortEventListenersOfFixedPriority(
    const EventListener::ListenerID& listenerID) {
    EventListenerVector* listeners = getListeners(listenerID);
    if (!listeners || listeners->fixedListeners().empty()) {
        return;
    }
    ListenerList& fixed = listeners->fixedListeners();
    // Stable, so equal priorities keep registration order. Example: priorities -5, 3, -1 sort to
    // -5, -1, 3, and the scan below stops at index 2, where the positive ones begin.
    std::stable_sort(fixed.begin(), fixed.end(), [](EventListener* a, EventListener* b) {
        return a->getFixedPriority() < b->getFixedPriority();
    });
    size_t gt0Index = 0;
    while (gt0Index < fixed.size() && fixed[gt0Index]->getFixedPriority() < 0) {
        ++gt0Index;
    }
    listeners->setGt0Index(gt0Index);
}

void EventDispatcher::sortEventListenersOfSceneGraphPriority(
    const EventListener::ListenerID& listenerID, Node* rootNode) {
    EventListenerVector* listeners = getListeners(listenerID);
    if (!listeners || listeners->sceneGraphListeners().empty()) {
        return;
    }
    // Numbering restarts and pre-increments, so listening nodes get 1, 2, … and 0 means not
    // reached.
    _nodePriorityIndex = 0;
    // The entries are kept and zeroed rather than erased: the walk then renumbers the
    // listening nodes without allocating. A node the walk does not reach keeps 0.
    for (auto& entry : _nodePriorityMap) {
        entry.second = 0;
    }
    // Visiting the root numbers every listening node at the end of the walk.
    visitTarget(rootNode, true);

    // Each listener's key is looked up once, not at every comparison; the original place
    // breaks ties, so the in-place sort keeps equal keys in their order, as a stable one.
    ListenerList& sceneGraph = listeners->sceneGraphListeners();
    // A member reused across sorts.
    _sortScratch.clear();
    for (size_t i = 0; i < sceneGraph.size(); ++i) {
        auto it = _nodePriorityMap.find(sceneGraph[i]->getAssociatedNode());
        // A node with no entry, or one the walk did not reach, gets key 0 and sorts after every
        // numbered node.
        _sortScratch.push_back({it == _nodePriorityMap.end() ? 0 : it->second, i, sceneGraph[i]});
    }
    std::sort(_sortScratch.begin(), _sortScratch.end(), [](const SortEntry& a, const SortEntry& b) {
        // Higher numbers first: a node later in drawing order hears the event first. Example: A
        // numbered 1 and B numbered 2 put B's listener before A's.
        return a.priority != b.priority ? a.priority > b.priority : a.place < b.place;
    });
    for (size_t i = 0; i < sceneGraph.size(); ++i) {
        sceneGraph[i] = _sortScratch[i].listener;
    }
}

void EventDispatcher::visitTarget(Node* node, bool isRootNode) {
    const auto& children = node->getChildren();
    const ssize_t childrenCount = children.size();
    const bool hasListeners = _nodeListenersMap.count(node) != 0;

    ssize_t i = 0;
    // Leading children with negative local z come before the node; the loop stops at the first
    // child that is null or not negative, and the second loop takes the rest.
    for (; i < childrenCount; ++i) {
        Node* child = children.at(i);
        if (child && child->getLocalZOrder() < 0) {
            visitTarget(child, false);
        } else {
            break;
        }
    }
    // The node joins at its place in drawing order; nodes without listeners are walked but not
    // collected.
    if (hasListeners) {
        _listeningNodes.push_back(node);
    }
    for (; i < childrenCount; ++i) {
        if (Node* child = children.at(i)) {
            visitTarget(child, false);
        }
    }

    // Only the outermost call numbers, once every listening node is collected.
    if (isRootNode) {
        numberListeningNodes();
    }
}

void EventDispatcher::numberListeningNodes() {
    // Fast path: when every listening node has one global z, as in most scenes, the walk's
    // order is the drawing order and the buckets by global z are not needed.
    const bool oneGlobalZ =
        std::all_of(_listeningNodes.begin(), _listeningNodes.end(), [this](Node* node) {
            return node->getGlobalZOrder() == _listeningNodes.front()->getGlobalZOrder();
        });
    if (oneGlobalZ) {
        for (Node* listening : _listeningNodes) {
            // One global z: the walk's order is the numbering order.
            _nodePriorityMap[listening] = ++_nodePriorityIndex;
        }
    } else {
        for (Node* listening : _listeningNodes) {
            // Mixed global z: nodes are bucketed by it and numbered in the bucket map's order,
            // keeping walk order inside each bucket.
            _globalZOrderNodeMap[listening->getGlobalZOrder()].push_back(listening);
        }
        for (const auto& bucket : _globalZOrderNodeMap) {
            for (Node* listening : bucket.second) {
                _nodePriorityMap[listening] = ++_nodePriorityIndex;
            }
        }
        // Emptied after use, like _listeningNodes below, so each sort starts afresh.
        _globalZOrderNodeMap.clear();
    }
    _listeningNodes.clear();
}

// --- Dispatch ----------------------------------------------------------------------------

// Offers the event to the negative fixed priorities, the node-bound listeners
// and the positive fixed priorities, in that order, until the action answers
// true. Only enabled, unpaused, registered listeners reach the action. The
// action may run updateListeners only when it answers true, so nothing is read
// after that.
template <class Action>
void EventDispatcher::dispatchEventToListeners(EventListenerVector* listeners,
                                               const Action& onEvent) {
    ListenerList& fixed = listeners->fixedListeners();
    ListenerList& sceneGraph = listeners->sceneGraphListeners();

    size_t i = 0;
    // Example: gt0Index 2 over priorities -5, -1, 3 offers -5 and -1, then the node-bound
    // listeners, then 3.
    const size_t negativeEnd = std::min(listeners->gt0Index(), fixed.size());
    for (; i < negativeEnd; ++i) {
        EventListener* listener = fixed[i];
        if (isOffered(listener) && onEvent(listener)) {
            return;
        }
    }
    // Lengths are read before each walk; during a dispatch additions wait and removals only
    // unregister, so the lists keep their length.
    const size_t sceneGraphEnd = sceneGraph.size();
    for (size_t j = 0; j < sceneGraphEnd; ++j) {
        EventListener* listener = sceneGraph[j];
        if (isOffered(listener) && onEvent(listener)) {
            return;
        }
    }
    const size_t fixedEnd = fixed.size();
    // i continues from negativeEnd into the positive fixed listeners.
    for (; i < fixedEnd; ++i) {
        EventListener* listener = fixed[i];
        if (isOffered(listener) && onEvent(listener)) {
            return;
        }
    }
}

void EventDispatcher::dispatchEvent(Event* event) {
    if (!_isEnabled) {
        return;
    }
    // Before the guard: pending node changes become identifier flags ahead of sorting.
    updateDirtyFlagForSceneGraph();
    // The guard spans the rest, updateListeners included, which thus sees depth 1 in an outermost
    // dispatch.
    DispatchGuard guard(_inDispatch);

    if (event->getType() == Event::Type::TOUCH) {
        dispatchTouchEvent(static_cast<EventTouch*>(event));
        return;
    }

    const EventListener::ListenerID& listenerID = __getListenerID(event);
    sortEventListeners(listenerID);
    if (EventListenerVector* listeners = getListeners(listenerID)) {
        dispatchEventToListeners(listeners, [event](EventListener* listener) {
            // Fixed listeners have no node, so the target is null for them.
            event->setCurrentTarget(listener->getAssociatedNode());
            if (listener->_onEvent) {
                listener->_onEvent(event);
            }
            // A stop ends the walk; the listeners after it are not offered the event.
            return event->isStopped();
        });
    }
    updateListeners(event);
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* optionalUserData) {
    // Built on the stack, so the event lives only for this call.
    EventCustom event(eventName);
    event.setUserData(optionalUserData);
    dispatchEvent(&event);
}

void EventDispatcher::dispatchTouchEvent(EventTouch* event) {
    sortEventListeners(EventListenerTouchOneByOne::LISTENER_ID);
    sortEventListeners(EventListenerTouchAllAtOnce::LISTENER_ID);
    EventListenerVector* oneByOneListeners = getListeners(EventListenerTouchOneByOne::LISTENER_ID);
    EventListenerVector* allAtOnceListeners =
        getListeners(EventListenerTouchAllAtOnce::LISTENER_ID);
    // The return also skips updateListeners; waiting listeners stay waiting until a later
    // dispatch.
    if (!oneByOneListeners && !allAtOnceListeners) {
        return;
    }

    // Callbacks may change the event's own list, so both walks use copies. The touches a
    // one-by-one listener swallows are withheld from the all-at-once listeners.
    const std::vector<Touch*> touches = event->getTouches();
    // Example: touches 1 and 2, with a swallowing listener that claims 1, leave only touch 2 for
    // the all-at-once listeners.
    std::vector<Touch*> unswallowed = touches;
    const EventTouch::EventCode code = event->getEventCode();
    if (oneByOneListeners &&
        !dispatchTouchesOneByOne(oneByOneListeners, event, code, touches,
                                 allAtOnceListeners ? &unswallowed : nullptr)) {
        // false means a listener stopped the event, and updateListeners has run already.
        return;
    }
    // All-at-once listeners are skipped when every touch was swallowed.
    if (allAtOnceListeners && !unswallowed.empty() &&
        !dispatchTouchesAllAtOnce(allAtOnceListeners, event, code, unswallowed)) {
        return;
    }
    updateListeners(event);
}

bool EventDispatcher::dispatchTouchesOneByOne(EventListenerVector* listeners, EventTouch* event,
                                              EventTouch::EventCode code,
                                              const std::vector<Touch*>& touches,
                                              std::vector<Touch*>* unswallowed) {
    // Each touch walks the listeners from the start, in the sorted order.
    for (Touch* touch : touches) {
        dispatchEventToListeners(listeners, [&](EventListener* listener) {
            auto* oneByOne = static_cast<EventListenerTouchOneByOne*>(listener);
            event->setCurrentTarget(oneByOne->getAssociatedNode());
            const bool claimed = offerTouch(oneByOne, touch, event, code);
            // A stop sweeps at once and ends the walk; the false return below keeps the caller
            // from sweeping again.
            if (event->isStopped()) {
                updateListeners(event);
                return true;
            }
            // The touch moves on to the next listener unless this one claimed it, is still
            // registered and swallows.
            if (!claimed || !oneByOne->isRegistered() || !oneByOne->isSwallowTouches()) {
                return false;
            }
            if (unswallowed) {
                auto it = std::find(unswallowed->begin(), unswallowed->end(), touch);
                if (it != unswallowed->end()) {
                    unswallowed->erase(it);
                }
            }
            return true;
        });
        // A stop also ends the remaining touches.
        if (event->isStopped()) {
            return false;
        }
    }
    return true;
}

bool EventDispatcher::offerTouch(EventListenerTouchOneByOne* listener, Touch* touch,
                                 EventTouch* event, EventTouch::EventCode code) {
    // Only BEGAN asks for a claim; each later phase reaches only the listeners that hold one.
    if (code == EventTouch::EventCode::BEGAN) {
        if (!listener->onTouchBegan) {
            return false;
        }
        const bool claimed = listener->onTouchBegan(touch, event);
        // A listener that unregistered itself inside onTouchBegan takes no claim.
        if (claimed && listener->isRegistered()) {
            listener->claimTouch(touch);
        }
        return claimed;
    }
    if (!listener->hasClaimed(touch)) {
        return false;
    }
    // MOVED keeps the claim; answering true lets a swallowing claimant keep the touch from later
    // listeners.
    if (code == EventTouch::EventCode::MOVED) {
        if (listener->onTouchMoved) {
            listener->onTouchMoved(touch, event);
        }
        return true;
    }
    // Any code other than BEGAN, MOVED and ENDED is handled as a cancel.
    const auto& callback =
        code == EventTouch::EventCode::ENDED ? listener->onTouchEnded : listener->onTouchCancelled;
    if (callback) {
        callback(touch, event);
    }
    // The claim ends with the touch, unless the callback unregistered the listener.
    if (listener->isRegistered()) {
        listener->releaseTouch(touch);
    }
    return true;
}

bool EventDispatcher::dispatchTouchesAllAtOnce(EventListenerVector* listeners, EventTouch* event,
                                               EventTouch::EventCode code,
                                               std::vector<Touch*>& touches) {
    dispatchEventToListeners(listeners, [&](EventListener* listener) {
        auto* allAtOnce = static_cast<EventListenerTouchAllAtOnce*>(listener);
        event->setCurrentTarget(allAtOnce->getAssociatedNode());
        // All-at-once listeners receive the whole unswallowed set in every phase.
        const EventListenerTouchAllAtOnce::TouchesCallback* callback =
            touchesCallback(allAtOnce, code);
        if (callback && *callback) {
            (*callback)(touches, event);
        }
        // A stop sweeps here; the false return tells dispatchTouchEvent not to sweep again.
        if (event->isStopped()) {
            updateListeners(event);
            return true;
        }
        return false;
    });
    return !event->isStopped();
}

const EventListenerTouchAllAtOnce::TouchesCallback* EventDispatcher::touchesCallback(
    EventListenerTouchAllAtOnce* listener, EventTouch::EventCode code) {
    switch (code) {
        case EventTouch::EventCode::BEGAN:
            return &listener->onTouchesBegan;
        case EventTouch::EventCode::MOVED:
            return &listener->onTouchesMoved;
        case EventTouch::EventCode::ENDED:
            return &listener->onTouchesEnded;
        case EventTouch::EventCode::CANCELLED:
            return &listener->onTouchesCancelled;
    }
    // Reached only for a code outside the four; the caller checks for null.
    return nullptr;
}

void EventDispatcher::dropClaimedTouch(Touch* touch) {
    // Ends a touch's claim in every one-by-one listener, listed or waiting.
    auto drop = [touch](EventListener* listener) {
        static_cast<EventListenerTouchOneByOne*>(listener)->releaseTouch(touch);
    };
    if (EventListenerVector* listeners = getListeners(EventListenerTouchOneByOne::LISTENER_ID)) {
        std::for_each(listeners->fixedListeners().begin(), listeners->fixedListeners().end(), drop);
        std::for_each(listeners->sceneGraphListeners().begin(),
                      listeners->sceneGraphListeners().end(), drop);
    }
    for (EventListener* listener : _toAddedListeners) {
        // The waiting list mixes identifiers, so its entries are checked by type.
        if (listener->getType() == EventListener::Type::TOUCH_ONE_BY_ONE) {
            drop(listener);
        }
    }
}

// --- Deferred changes --------------------------------------------------------------------

void EventDispatcher::removeUnregisteredListeners(const EventListener::ListenerID& listenerID) {
    EventListenerVector* listeners = getListeners(listenerID);
    if (!listeners) {
        return;
    }
    // Compacts in place, keeping order, and releases each unregistered listener's reference.
    // Example: registered A, unregistered B, registered C leave A, C.
    auto sweep = [](ListenerList& list) {
        size_t kept = 0;
        for (EventListener* listener : list) {
            if (listener->isRegistered()) {
                list[kept++] = listener;
            } else {
                listener->release();
            }
        }
        list.resize(kept);
    };
    sweep(listeners->sceneGraphListeners());
    // An emptied list also gives back its capacity.
    if (listeners->sceneGraphListeners().empty()) {
        listeners->clearSceneGraphListeners();
    }
    sweep(listeners->fixedListeners());
    if (listeners->fixedListeners().empty()) {
        listeners->clearFixedListeners();
    }
}

void EventDispatcher::updateListeners(Event* event) {
    // Only the outermost dispatch changes the lists; a nested one would disturb the walks still
    // running below it.
    if (_inDispatch > 1) {
        return;
    }
    // Only the dispatched identifiers are swept; listeners unregistered under other identifiers
    // stay listed, skipped by isOffered, until a later sweep of their identifier or a removal
    // outside a dispatch.
    if (event->getType() == Event::Type::TOUCH) {
        removeUnregisteredListeners(EventListenerTouchOneByOne::LISTENER_ID);
        removeUnregisteredListeners(EventListenerTouchAllAtOnce::LISTENER_ID);
    } else {
        removeUnregisteredListeners(__getListenerID(event));
    }

    // Groups emptied by the sweeps or by a removal during the dispatch are dropped with their
    // dirty flags.
    for (auto it = _listenerMap.begin(); it != _listenerMap.end();) {
        if (it->second->empty()) {
            _priorityDirtyFlagMap.erase(it->first);
            it = _listenerMap.erase(it);
        } else {
            ++it;
        }
    }

    if (!_toAddedListeners.empty()) {
        ListenerList waiting;
        // Swapped out first; the swap hands the member an unreserved list, so it reserves again.
        // Each listener keeps the reference addEventListener took.
        waiting.swap(_toAddedListeners);
        _toAddedListeners.reserve(kToAddCapacity);
        for (EventListener* listener : waiting) {
            // forceAddEventListener files it and marks its identifier dirty, so the next dispatch
            // sorts it in.
            forceAddEventListener(listener);
        }
    }
}

}  // namespace kite
