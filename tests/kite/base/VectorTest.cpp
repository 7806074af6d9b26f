/*
 * Checks kite::Vector holding reference-counted items. The fixture's items are expected to add
 * their names to deleted when destroyed, so each test can see both the element order and the
 * moment the vector drops the last reference. Insertion retains; removal by index, by object and
 * by clear releases; lookups leave counts alone; null or out-of-range arguments stop the process.
 */
#include "kite/base/Vector.h"

#include "tests/kite/base/StderrLog.h"
#include "tests/support/TrackedRef.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Item = kite_test::TrackedRef;

// Each item starts owned by the vector alone.
class VectorTest : public ::testing::Test {
protected:
    // The item leaves with one reference, the vector's: pushBack retains before release drops the
    // creator's. In the reverse order the item would be destroyed before it is stored.
    Item* add(const std::string& name) {
        auto* item = new Item(&deleted, name);
        items.pushBack(item);
        item->release();
        return item;
    }

    // Declared before items, so it outlives them and can still record the names that the vector's
    // destructor releases.
    std::vector<std::string> deleted;
    kite::Vector<Item*> items;
};

TEST_F(VectorTest, PushingTheSameObjectTwiceHoldsTwoReferences) {
    Item* a = add("a");
    items.pushBack(a);
    EXPECT_EQ(a->getReferenceCount(), 2u);

    // With false only one slot goes: the count of 2 becomes 1 and one entry stays.
    items.eraseObject(a, false);
    EXPECT_EQ(a->getReferenceCount(), 1u);
    EXPECT_EQ(items.size(), 1);

    items.pushBack(a);
    items.eraseObject(a, true);
    EXPECT_EQ(items.size(), 0);
    EXPECT_EQ(deleted, std::vector<std::string>{"a"});
}

TEST_F(VectorTest, EraseObjectRemovesAdjacentAndScatteredOccurrences) {
    Item* a = add("a");
    Item* b = add("b");
    items.pushBack(a);
    items.pushBack(b);
    items.pushBack(a);
    // The vector holds a, b, a, b, a, so this extra retain makes a's count 4. Removing every a
    // must bring it to exactly 1.
    a->retain();
    items.eraseObject(a, true);
    EXPECT_EQ(a->getReferenceCount(), 1u);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items.at(0), b);
    EXPECT_EQ(items.at(1), b);
    a->release();
}

TEST_F(VectorTest, EraseObjectOfAnAbsentObjectChangesNothing) {
    add("a");
    Item outsider(&deleted, "outsider");
    items.eraseObject(&outsider, true);
    items.eraseObject(&outsider, false);
    EXPECT_EQ(items.size(), 1);
    EXPECT_EQ(outsider.getReferenceCount(), 1u);
}

TEST_F(VectorTest, EraseAtIndexReleasesAndAnswersTheFollowingPosition) {
    add("a");
    Item* b = add("b");
    add("c");
    // From a, b, c, erasing index 0 releases a and answers b's position. Erasing index 1 of b, c
    // then answers end().
    auto next = items.erase(0);
    EXPECT_EQ(*next, b);
    EXPECT_EQ(deleted, std::vector<std::string>{"a"});
    auto last = items.erase(1);
    EXPECT_EQ(last, items.end());
    EXPECT_EQ(deleted, (std::vector<std::string>{"a", "c"}));
}

TEST_F(VectorTest, ClearReleasesFirstToLastAndKeepsTheCapacity) {
    items.clear();
    EXPECT_EQ(items.size(), 0);
    items.reserve(10);
    add("a");
    add("b");
    add("c");
    items.clear();
    EXPECT_EQ(deleted, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(items.size(), 0);
    // clear releases the elements but keeps the reserved storage.
    EXPECT_GE(items.capacity(), 10);
}

TEST_F(VectorTest, ReservingConstructorAndLookup) {
    kite::Vector<Item*> reserved(15);
    EXPECT_GE(reserved.capacity(), 15);
    EXPECT_TRUE(reserved.empty());

    add("a");
    Item* b = add("b");
    EXPECT_EQ(items.getIndex(b), 1);
    EXPECT_TRUE(items.contains(b));
    Item outsider(&deleted, "outsider");
    EXPECT_EQ(items.getIndex(&outsider), -1);
    EXPECT_EQ(b->getReferenceCount(), 1u);
}

TEST_F(VectorTest, DestructorReleasesEachElementOnce) {
    std::vector<std::string> log;
    auto* kept = new Item(&log, "kept");
    {
        kite::Vector<Item*> scoped;
        scoped.pushBack(kept);
        scoped.pushBack(kept);
        // One reference from new plus one for each slot.
        EXPECT_EQ(kept->getReferenceCount(), 3u);
    }
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
}

TEST_F(VectorTest, ReleasedElementIsAlreadyOutOfTheVector) {
    for (int mode = 0; mode < 3; ++mode) {
        Item* a = add("a");
        bool stillHeld = true;
        // Runs while the item is being destroyed and asks the vector whether it still holds the
        // item. In all three removal paths it must already be gone.
        a->onDestroy = [&] { stillHeld = items.contains(a); };
        if (mode == 0) {
            items.erase(0);
        } else if (mode == 1) {
            items.eraseObject(a, true);
        } else {
            items.clear();
        }
        EXPECT_FALSE(stillHeld) << "mode " << mode;
    }
}

TEST(VectorDeathTest, BrokenPreconditionsStop) {
    // Death-test patterns are matched on stderr, so the assertion log has to be sent there.
    kite_test::logToStderr();
    kite::Vector<kite::Ref*> refs;
    EXPECT_DEATH(refs.pushBack(nullptr),
                 "Assert failed: The object should not be nullptr(.|\n)*object != nullptr");
    EXPECT_DEATH(refs.eraseObject(nullptr), "Assert failed: The object should not be nullptr");
    EXPECT_DEATH(refs.at(0),
                 "Assert failed: index out of range in getObjectAtIndex\\(\\)(.|\n)*"
                 "kite/base/Vector.h:[0-9]+: Assertion `index >= 0 && index < size\\(\\)'");
    EXPECT_DEATH(refs.at(-1), "index out of range");
}

}  // namespace
