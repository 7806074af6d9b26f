/*
 * Tests the reference-counting map. Insert retains a value, while erase, clear, replacement and
 * the map's own destruction each release it, and iteration yields key and value pairs. Values are
 * TrackedRef objects that record their name in deleted when destroyed, so a test can see when the
 * map's release was the last one. Each test holds the reference that new gives and drops it
 * itself.
 */
#include "kite/base/Map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/TrackedRef.h"

namespace {

using Entry = kite_test::TrackedRef;

class MapTest : public ::testing::Test {
protected:
    // Owned by the test until it releases it.
    Entry* make(const std::string& name = "") { return new Entry(&deleted, name); }

    std::vector<std::string> deleted;
    // Declared after deleted, so it is destroyed first and any entries it still holds record
    // themselves into a vector that is still alive.
    kite::Map<std::string, Entry*> map;
};

TEST_F(MapTest, InsertRetainsAndEraseReleases) {
    Entry* entry = make();
    map.insert("a", entry);
    EXPECT_EQ(entry->getReferenceCount(), 2u);
    EXPECT_EQ(map.at("a"), entry);
    // at answers null for a missing key.
    EXPECT_EQ(map.at("missing"), nullptr);
    EXPECT_EQ(map.size(), 1);

    // erase returns how many entries it removed, which is 0 for a missing key, and leaves counts
    // alone.
    EXPECT_EQ(map.erase("missing"), 0u);
    EXPECT_EQ(entry->getReferenceCount(), 2u);
    EXPECT_EQ(map.erase("a"), 1u);
    EXPECT_EQ(entry->getReferenceCount(), 1u);
    EXPECT_TRUE(map.empty());
    entry->release();
}

TEST_F(MapTest, InsertUnderAnOccupiedKeyReleasesThePreviousValue) {
    Entry* first = make();
    Entry* second = make();
    map.insert("k", first);
    // From here the map holds first's only reference, so replacing it deletes first.
    first->release();
    map.insert("k", second);
    EXPECT_EQ(deleted.size(), 1u);
    EXPECT_EQ(map.at("k"), second);
    EXPECT_EQ(second->getReferenceCount(), 2u);
    second->release();
}

TEST_F(MapTest, InsertingTheHeldObjectAgainKeepsIt) {
    Entry* entry = make();
    map.insert("k", entry);
    entry->release();
    // The map holds the object's only reference here, and inserting the same object again leaves
    // the count at one and deletes nothing.
    map.insert("k", entry);
    EXPECT_TRUE(deleted.empty());
    EXPECT_EQ(entry->getReferenceCount(), 1u);
}

TEST_F(MapTest, ClearAndDestructionReleaseEveryValue) {
    for (const char* key : {"a", "b", "c"}) {
        Entry* entry = make();
        map.insert(key, entry);
        entry->release();
    }
    map.clear();
    EXPECT_EQ(deleted.size(), 3u);
    EXPECT_TRUE(map.empty());

    Entry* kept = make();
    {
        // A map with another key type likewise releases its value when it goes out of scope,
        // leaving kept with the test's single reference.
        kite::Map<int, Entry*> scoped;
        scoped.insert(1, kept);
    }
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
}

TEST_F(MapTest, IterationSeesEveryEntry) {
    std::vector<Entry*> made;
    for (const char* key : {"x", "y"}) {
        made.push_back(make());
        map.insert(key, made.back());
        made.back()->release();
    }
    std::vector<std::string> keys;
    // Structured bindings give each key and value, and the loop relies on no order, hence the sort
    // below.
    for (const auto& [key, value] : map) {
        keys.push_back(key);
        // The only reference left is the map's, since the test already released its own.
        EXPECT_EQ(value->getReferenceCount(), 1u);
    }
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"x", "y"}));
}

// A destructor that looks the map up again must not find the value it is releasing.
TEST_F(MapTest, ReleasedValueIsAlreadyOutOfTheMap) {
    // Three ways to take the held value off key "k", with insert replacing it by next.
    const struct {
        const char* how;
        void (*remove)(kite::Map<std::string, Entry*>&, Entry*);
    } cases[] = {
        {"erase", [](kite::Map<std::string, Entry*>& m, Entry*) { m.erase("k"); }},
        {"clear", [](kite::Map<std::string, Entry*>& m, Entry*) { m.clear(); }},
        {"insert", [](kite::Map<std::string, Entry*>& m, Entry* next) { m.insert("k", next); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        Entry* held = make("held");
        Entry* next = make("next");
        map.insert("k", held);
        held->release();
        bool stillHeld = true;
        // Runs in held's destructor, and at that point at("k") must no longer return held.
        held->onDestroy = [&] { stillHeld = map.at("k") == held; };
        c.remove(map, next);
        EXPECT_FALSE(stillHeld);
        ASSERT_FALSE(deleted.empty());
        EXPECT_EQ(deleted.back(), "held");
        // In the insert case next is in the map, so clearing drops the map's reference before the
        // test drops its own.
        map.clear();
        next->release();
    }
}

}  // namespace
