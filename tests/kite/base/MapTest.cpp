#include "kite/base/Map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class Entry : public kite::Ref {
public:
    explicit Entry(int* destroyed) : _destroyed(destroyed) {}
    ~Entry() override { ++*_destroyed; }

private:
    int* _destroyed;
};

class MapTest : public ::testing::Test {
protected:
    // Owned by the test until it releases it.
    Entry* make() { return new Entry(&destroyed); }

    int destroyed = 0;
    kite::Map<std::string, Entry*> map;
};

TEST_F(MapTest, InsertRetainsAndEraseReleases) {
    Entry* entry = make();
    map.insert("a", entry);
    EXPECT_EQ(entry->getReferenceCount(), 2u);
    EXPECT_EQ(map.at("a"), entry);
    EXPECT_EQ(map.at("missing"), nullptr);
    EXPECT_EQ(map.size(), 1);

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
    first->release();
    map.insert("k", second);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(map.at("k"), second);
    EXPECT_EQ(second->getReferenceCount(), 2u);
    second->release();
}

TEST_F(MapTest, InsertingTheHeldObjectAgainKeepsIt) {
    Entry* entry = make();
    map.insert("k", entry);
    entry->release();
    map.insert("k", entry);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(entry->getReferenceCount(), 1u);
}

TEST_F(MapTest, ClearAndDestructionReleaseEveryValue) {
    for (const char* key : {"a", "b", "c"}) {
        Entry* entry = make();
        map.insert(key, entry);
        entry->release();
    }
    map.clear();
    EXPECT_EQ(destroyed, 3);
    EXPECT_TRUE(map.empty());

    Entry* kept = make();
    {
        kite::Map<int*, Entry*> scoped;
        scoped.insert(&destroyed, kept);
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
    for (const auto& [key, value] : map) {
        keys.push_back(key);
        EXPECT_EQ(value->getReferenceCount(), 1u);
    }
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"x", "y"}));
}

}  // namespace
