/*
 * Tests the scene-graph node. Areas covered are draw order from local z and arrival, lookup by
 * tag, name and path pattern, lifecycle calls on add, remove and reparent, and misuse refused with
 * a log line. Also covered are actions and timers held paused until the node runs, components, and
 * user objects. Most checks read the journal that JournalNode writes. drawOrder reduces that
 * journal to the labels that drew, in order. Each case ends with NodeTest's engine reset.
 */
#include "kite/2d/ActionInterval.h"
#include "kite/2d/Component.h"
#include "kite/base/Scheduler.h"

#include "NodeTestSupport.h"
#include "tests/support/LogCapture.h"

#include <functional>

namespace {

using kite::Node;
using kite_test::JournalNode;
using kite_test::NodeTest;
using Journal = std::vector<std::string>;

// This keeps the lines ending in " draw" and strips that suffix, so "parent draw" becomes
// "parent". The size test skips a bare " draw" with an empty label.
std::vector<std::string> drawOrder(const Journal& journal) {
    std::vector<std::string> order;
    for (const std::string& line : journal) {
        if (line.size() > 5 && line.compare(line.size() - 5, 5, " draw") == 0) {
            order.push_back(line.substr(0, line.size() - 5));
        }
    }
    return order;
}

TEST_F(NodeTest, EqualZDrawsInArrivalOrderAndAReorderGoesLast) {
    Node* parent = Node::create();
    JournalNode* a = make("a");
    parent->addChild(a);
    parent->addChild(make("b"));
    parent->addChild(make("c"));
    parent->visit(nullptr, kite::Mat4::IDENTITY, 0);
    EXPECT_EQ(drawOrder(journal), (std::vector<std::string>{"a", "b", "c"}));

    journal.clear();
    // Reordering to the same z 0 still moves a behind b and c, as if it had just arrived.
    parent->reorderChild(a, 0);
    parent->visit(nullptr, kite::Mat4::IDENTITY, 0);
    EXPECT_EQ(drawOrder(journal), (std::vector<std::string>{"b", "c", "a"}));
}

// getChildren keeps insertion order, so the z 1 child is first until a visit sorts the list.
// During the visit, negative-z children draw before the parent's own draw, and z 0 and above draw
// after it.
TEST_F(NodeTest, ChildrenKeepArrivalOrderUntilTheVisitSortsThemAroundTheParent) {
    JournalNode* parent = make("parent");
    parent->addChild(make("1"), 1);
    parent->addChild(make("0"), 0);
    parent->addChild(make("-1"), -1);
    EXPECT_EQ(parent->getChildren().at(0)->getLocalZOrder(), 1);
    parent->visit(nullptr, kite::Mat4::IDENTITY, 0);
    EXPECT_EQ(drawOrder(journal), (std::vector<std::string>{"-1", "parent", "0", "1"}));
    EXPECT_EQ(parent->getChildren().at(0)->getLocalZOrder(), -1);
}

TEST_F(NodeTest, SetLocalZOrderReordersAmongSiblings) {
    Node* parent = Node::create();
    JournalNode* a = make("a");
    parent->addChild(a);
    parent->addChild(make("b"));
    // With z 3 against b's 0, a draws after b despite arriving first. setZOrder and getZOrder are
    // then checked to set and read the same value.
    a->setLocalZOrder(3);
    parent->visit(nullptr, kite::Mat4::IDENTITY, 0);
    EXPECT_EQ(drawOrder(journal), (std::vector<std::string>{"b", "a"}));
    a->setZOrder(-3);
    EXPECT_EQ(a->getZOrder(), -3);
}

// Both lookups return the first match in current order, so the duplicate tag 7 yields first. Names
// must match whole, so "ite" finds nothing. An empty name never matches, even though second and
// unnamed have no name. Adding with a name leaves the tag at its default of -1.
TEST_F(NodeTest, LookupByTagAndNameFindsTheFirstInCurrentOrder) {
    Node* parent = Node::create();
    Node* first = Node::create();
    Node* second = Node::create();
    Node* unnamed = Node::create();
    parent->addChild(first, 0, 7);
    parent->addChild(second, 0, 7);
    parent->addChild(unnamed);
    first->setName("item");
    EXPECT_EQ(parent->getChildByTag(7), first);
    EXPECT_EQ(parent->getChildByTag(8), nullptr);
    EXPECT_EQ(parent->getChildByName("item"), first);
    EXPECT_EQ(parent->getChildByName("ite"), nullptr);
    EXPECT_EQ(parent->getChildByName(""), nullptr);

    Node* named = Node::create();
    parent->addChild(named, 2, "named");
    EXPECT_EQ(named->getTag(), -1);
    EXPECT_EQ(parent->getChildByName("named"), named);
    EXPECT_EQ(parent->getChildrenCount(), 4);
}

// A tree for the path search: root has a0, item1 (with item7 and item7b below a0 and b below
// item1), and a0 has children b and item7.
class EnumerateTest : public NodeTest {
protected:
    void SetUp() override {
        root = Node::create();
        Node* a0 = add(root, "a");
        add(root, "item1");
        add(a0, "item7");
        add(a0, "item7b");
        add(a0, "b");
        add(root->getChildByName("item1"), "b");
        add(root->getChildByName("item1"), "item2");
    }
    // Tags count up from 1 in the order add is called, which the test's tag table relies on.
    Node* add(Node* parent, const std::string& name) {
        Node* node = Node::create();
        parent->addChild(node, 0, name);
        node->setTag(++tags);
        return node;
    }
    // This collects tags in the order the search visits nodes. The callback returns true to stop
    // once stopAfter tags are found. The default of 100 exceeds this tree's seven nodes.
    std::vector<int> found(const std::string& path, size_t stopAfter = 100) {
        std::vector<int> tagsFound;
        root->enumerateChildren(path, [&](Node* node) {
            tagsFound.push_back(node->getTag());
            return tagsFound.size() >= stopAfter;
        });
        return tagsFound;
    }

    Node* root = nullptr;
    int tags = 0;
};

TEST_F(EnumerateTest, PathFormsReachTheNodesTheyName) {
    // Tags: a 1, item1 2, a/item7 3, a/item7b 4, a/b 5, item1/b 6, item1/item2 7.
    struct Case {
        const char* path;
        std::vector<int> tags;
    };
    // "//" searches at any depth and a pattern must match the whole name. So "//item[0-9]+" finds
    // item1, a/item7 and item1/item2 but not item7b. Here item1 comes before a's deeper item7.
    // "[[:alnum:]]+/b" matches b under both a and item1.
    const Case cases[] = {
        {"//item[0-9]+", {2, 3, 7}},
        {"a/b", {5}},
        {"[[:alnum:]]+/b", {5, 6}},
        {"item1", {2}},
        {"it", {}},
        {"//", {}},
        {"//b/..", {5, 6}},
        {"b/..", {5, 6}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(found(c.path), c.tags) << c.path;
    }
}

TEST_F(EnumerateTest, TheCallbackStopsTheSearch) {
    // The second match makes the callback return true, so item2 with tag 7 is never reported.
    EXPECT_EQ(found("//item[0-9]+", 2), (std::vector<int>{2, 3}));
}

TEST_F(EnumerateTest, ABadPatternIsALogLineAndMatchesNothing) {
    kite_test::LogCapture log;
    EXPECT_TRUE(found("//item[").empty());
    // The logged pattern is the part after the leading "//".
    EXPECT_TRUE(log.contains("\"item[\" is not a valid name pattern")) << log.text();
}

TEST_F(NodeTest, AddingToARunningParentEntersAndRemovingExitsThenCleansUp) {
    JournalNode* parent = make("parent");
    // The retain keeps the autoreleased parent alive while the test calls its lifecycle hooks
    // directly. The release at the end balances it.
    parent->retain();
    parent->onEnter();
    JournalNode* child = make("child");
    child->addChild(make("grandchild"));
    journal.clear();

    parent->addChild(child);
    // Adding to a running parent enters the child, then its subtree.
    EXPECT_EQ(journal, (Journal{"child enter", "grandchild enter"}));
    EXPECT_TRUE(child->isRunning());

    journal.clear();
    parent->onEnterTransitionDidFinish();
    JournalNode* late = make("late");
    parent->addChild(late);
    // Once the parent's enter transition has finished, a newly added child gets enter and
    // enterDone at once.
    EXPECT_EQ(journal, (Journal{"parent enterDone", "child enterDone", "grandchild enterDone",
                                "late enter", "late enterDone"}));

    journal.clear();
    parent->removeChild(child, true);
    // Removal with cleanup runs three passes over the subtree: exitStart, then exit, then cleanup.
    // Each pass handles the node before its child.
    EXPECT_EQ(journal, (Journal{"child exitStart", "grandchild exitStart", "child exit",
                                "grandchild exit", "child cleanup", "grandchild cleanup"}));
    EXPECT_FALSE(child->isRunning());
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 1);

    journal.clear();
    parent->onExit();
    // JournalNode records before calling the base, so the parent's line precedes its remaining
    // child's.
    EXPECT_EQ(journal, (Journal{"parent exit", "late exit"}));
    parent->release();
}

TEST_F(NodeTest, ReparentingExitsTheOldRunningParentAndEntersTheNewOne) {
    JournalNode* first = make("first");
    JournalNode* second = make("second");
    first->onEnter();
    second->onEnter();
    JournalNode* child = make("child");
    first->addChild(child);
    // The retain keeps the child alive between removal and re-adding. Removal without cleanup
    // gives no cleanup line. second never finished an enter transition, so the child gets enter
    // but no enterDone.
    child->retain();
    journal.clear();
    child->removeFromParentAndCleanup(false);
    second->addChild(child);
    EXPECT_EQ(journal, (Journal{"child exitStart", "child exit", "child enter"}));
    EXPECT_EQ(child->getParent(), second);
    child->release();
    first->onExit();
    second->onExit();
}

TEST_F(NodeTest, ChildrenEnterBeforeTheirParentCountsAsRunning) {
    JournalNode* parent = make("parent");
    std::vector<bool> parentRunningSeen;
    struct Probe : Node {
        std::function<void()> onEnterCallback;
        void onEnter() override {
            onEnterCallback();
            Node::onEnter();
        }
    };
    // Probe records the parent's running flag before its own base onEnter. Releasing after
    // addChild leaves the parent as the holder.
    auto* probe = new Probe();
    probe->onEnterCallback = [&] { parentRunningSeen.push_back(parent->isRunning()); };
    parent->addChild(probe);
    probe->release();
    parent->onEnter();
    // The parent is not yet marked running when its children enter.
    EXPECT_EQ(parentRunningSeen, (std::vector<bool>{false}));
    EXPECT_TRUE(parent->isRunning());
    parent->onExit();
}

TEST_F(NodeTest, RemoveAllChildrenExitsEachAndRemovesThem) {
    JournalNode* parent = make("parent");
    parent->onEnter();
    parent->addChild(make("a"));
    parent->addChild(make("b"));
    journal.clear();
    // Passing false exits each child in order without cleanup lines.
    parent->removeAllChildrenWithCleanup(false);
    EXPECT_EQ(journal, (Journal{"a exitStart", "a exit", "b exitStart", "b exit"}));
    EXPECT_EQ(parent->getChildrenCount(), 0);
    parent->onExit();
}

TEST_F(NodeTest, AChildThatRemovesItsSiblingDuringExitIsSafe) {
    JournalNode* parent = make("parent");
    parent->onEnter();
    // Remover removes its sibling from inside its own onExit, so the child list changes while
    // removeAllChildren is running. The sibling must still exit once and be cleaned up once.
    // Remover writes nothing to the journal.
    struct Remover : Node {
        Node* sibling = nullptr;
        void onExit() override {
            Node::onExit();
            if (sibling) {
                sibling->removeFromParent();
            }
        }
    };
    auto* remover = new Remover();
    JournalNode* sibling = make("sibling");
    remover->sibling = sibling;
    parent->addChild(remover);
    parent->addChild(sibling);
    remover->release();
    journal.clear();
    parent->removeAllChildren();
    EXPECT_EQ(journal, (Journal{"sibling exitStart", "sibling exit", "sibling cleanup"}));
    EXPECT_EQ(parent->getChildrenCount(), 0);
    parent->onExit();
}

TEST_F(NodeTest, TreeMisuseIsRefusedWithALogLine) {
    Node* grandparent = Node::create();
    Node* parent = Node::create();
    Node* child = Node::create();
    grandparent->addChild(parent);
    parent->addChild(child);
    Node* other = Node::create();

    struct Case {
        const char* what;
        Node* to;
        Node* added;
        const char* logged;
    };
    // Each misuse must be refused with its log line: re-adding an attached node, adding a node to
    // itself, adding an ancestor below its descendant, and adding null. The checks after the loop
    // show the tree is unchanged.
    const Case cases[] = {
        {"an attached node", other, child, "already has a parent"},
        {"the node itself", other, other, "to itself or to one of its descendants"},
        {"an ancestor", child, grandparent, "to itself or to one of its descendants"},
        {"a null node", parent, nullptr, "cannot add a null child"},
    };
    for (const Case& c : cases) {
        kite_test::LogCapture log;
        c.to->addChild(c.added);
        EXPECT_TRUE(log.contains(c.logged)) << c.what << ": " << log.text();
    }
    EXPECT_EQ(other->getChildrenCount(), 0);
    EXPECT_EQ(child->getChildrenCount(), 0);
    EXPECT_EQ(child->getParent(), parent);
    EXPECT_EQ(parent->getChildrenCount(), 1);

    // Removing or reordering a node that is not a child changes nothing.
    other->removeChild(child);
    // child's parent is parent, not other, so both calls must leave child where it is and at z 0.
    other->reorderChild(child, 5);
    EXPECT_EQ(child->getParent(), parent);
    EXPECT_EQ(child->getLocalZOrder(), 0);
}

// An action that counts its updates.
class CountingAction : public kite::ActionInterval {
public:
    // Tests run this with a duration of 100, far past any time they step, so it keeps getting
    // updates.
    static CountingAction* create(float duration) {
        auto* action = new CountingAction();
        action->initWithDuration(duration);
        action->autorelease();
        return action;
    }
    void update(float) override { ++updates; }
    int updates = 0;
};

// Actions, update and timer are registered while the node is not running, so two steps do nothing.
// Once the node joins a running parent they run. In two steps the action updates twice, update
// runs twice, and the tick fires only on the second step. Removal without cleanup pauses all
// three, and joining another running parent resumes them. Removal with cleanup drops them for
// good, even after re-adding.
TEST_F(NodeTest, ActionsAndTimersWaitPausedUntilTheNodeRunsAndFollowItAcrossParents) {
    kite::Scheduler* scheduler = kite::Director::getInstance()->getScheduler();
    JournalNode* node = make("node");
    node->retain();
    CountingAction* action = CountingAction::create(100);
    node->runAction(action);
    node->scheduleUpdate();
    node->schedule(kite::scheduleSelector(&JournalNode::tick));
    scheduler->update(0.1f);
    scheduler->update(0.1f);
    EXPECT_EQ(action->updates, 0);
    EXPECT_TRUE(journal.empty());

    Node* first = Node::create();
    first->onEnter();
    first->addChild(node);
    journal.clear();
    scheduler->update(0.1f);
    scheduler->update(0.1f);
    EXPECT_EQ(action->updates, 2);
    EXPECT_EQ(journal, (Journal{"node update", "node update", "node tick"}));

    first->removeChild(node, false);
    journal.clear();
    scheduler->update(0.1f);
    EXPECT_EQ(action->updates, 2);
    EXPECT_TRUE(journal.empty());

    Node* second = Node::create();
    second->onEnter();
    second->addChild(node);
    journal.clear();
    scheduler->update(0.1f);
    EXPECT_EQ(action->updates, 3);
    EXPECT_EQ(journal, (Journal{"node update", "node tick"}));

    second->removeChild(node, true);
    second->addChild(node);
    journal.clear();
    scheduler->update(0.1f);
    EXPECT_EQ(action->updates, 3) << "cleanup dropped the action";
    EXPECT_TRUE(journal.empty()) << "cleanup dropped the update and the timer";
    first->onExit();
    second->onExit();
    node->release();
}

TEST_F(NodeTest, ScheduleOnceFiresOnceAfterItsDelayAndUnscheduleStopsATimer) {
    kite::Scheduler* scheduler = kite::Director::getInstance()->getScheduler();
    JournalNode* node = make("node");
    node->onEnter();
    journal.clear();
    // The delay is 0.25 and each step is 0.1, so over six steps (0.6) the tick fires only once.
    node->scheduleOnce(kite::scheduleSelector(&JournalNode::tick), 0.25f);
    for (int i = 0; i < 6; ++i) {
        scheduler->update(0.1f);
    }
    EXPECT_EQ(journal, (Journal{"node tick"}));

    journal.clear();
    node->schedule(kite::scheduleSelector(&JournalNode::tick), 0.1f);
    scheduler->update(0.1f);
    scheduler->update(0.1f);
    // Two 0.1 steps at interval 0.1 give one tick. After unscheduling by selector, unscheduling
    // null must not fail. The third step then adds no tick.
    node->unschedule(kite::scheduleSelector(&JournalNode::tick));
    node->unschedule(nullptr);
    scheduler->update(0.1f);
    EXPECT_EQ(journal, (Journal{"node tick"}));
    node->onExit();
}

TEST_F(NodeTest, ANullActionIsALogLine) {
    Node* node = Node::create();
    kite_test::LogCapture log;
    // A null action returns null and logs instead of being run.
    EXPECT_EQ(node->runAction(nullptr), nullptr);
    EXPECT_TRUE(log.contains("cannot run a null action")) << log.text();
}

// This component writes "name add", "name remove" and "name update" into a journal it does not
// own.
class RecordingComponent : public kite::Component {
public:
    static RecordingComponent* create(const std::string& name, std::vector<std::string>* log) {
        auto* component = new RecordingComponent();
        component->setName(name);
        component->_log = log;
        component->autorelease();
        return component;
    }
    void onAdd() override { _log->push_back(getName() + " add"); }
    void onRemove() override { _log->push_back(getName() + " remove"); }
    void update(float) override { _log->push_back(getName() + " update"); }

private:
    std::vector<std::string>* _log = nullptr;
};

TEST_F(NodeTest, ComponentsAreHeldByNameAndUpdatedWithTheirNode) {
    Node* node = Node::create();
    // Removing an absent name returns false. A second component with the same name is refused. The
    // node's update forwards to the attached component.
    EXPECT_FALSE(node->removeComponent("none"));
    auto* a = RecordingComponent::create("a", &journal);
    EXPECT_TRUE(node->addComponent(a));
    EXPECT_EQ(a->getOwner(), node);
    EXPECT_FALSE(node->addComponent(RecordingComponent::create("a", &journal)));
    node->update(0.1f);
    EXPECT_TRUE(node->removeComponent(RecordingComponent::create("never", &journal)));
    EXPECT_TRUE(node->removeComponent("a"));
    EXPECT_EQ(a->getOwner(), nullptr);
    EXPECT_FALSE(node->removeComponent("a"));
    EXPECT_EQ(journal, (Journal{"a add", "a update", "a remove"}));
}

TEST_F(NodeTest, DescriptionAndUserObject) {
    Node* node = Node::create();
    node->setTag(42);
    EXPECT_EQ(node->getDescription(), "<Node | Tag = 42");
    Node* object = Node::create();
    node->setUserObject(object);
    // The new node holds one reference from create and one from the user-object hold. Clearing
    // drops the hold.
    EXPECT_EQ(object->getReferenceCount(), 2u);
    node->setUserObject(nullptr);
    EXPECT_EQ(object->getReferenceCount(), 1u);
}

// A node that never had a name, user data or user object keeps no block for them; one whose
// name and user data were set and cleared does. Both must answer the same.
TEST_F(NodeTest, ANameAndUserDataClearedAnswerAsIfNeverSet) {
    Node* parent = Node::create();
    Node* never = Node::create();
    Node* cleared = Node::create();
    int datum = 0;
    cleared->setName("gone");
    cleared->setUserData(&datum);
    cleared->setUserObject(Node::create());
    cleared->setName("");
    cleared->setUserData(nullptr);
    cleared->setUserObject(nullptr);
    parent->addChild(never);
    parent->addChild(cleared);
    for (Node* node : {never, cleared}) {
        EXPECT_EQ(node->getName(), "");
        EXPECT_EQ(node->getUserData(), nullptr);
        EXPECT_EQ(node->getUserObject(), nullptr);
    }
    EXPECT_EQ(parent->getChildByName(""), nullptr);
    EXPECT_EQ(parent->getChildByName("gone"), nullptr);
    std::vector<Node*> matched;
    // Both nodes must be visited, in arrival order. The callback returns false so the search goes
    // on past the first match.
    parent->enumerateChildren(".*", [&](Node* node) {
        matched.push_back(node);
        return false;
    });
    EXPECT_EQ(matched, (std::vector<Node*>{never, cleared}));
}

}  // namespace
