/*
 * Tests RefPtr's reference bookkeeping with TrackedRef objects that log their name into gone when
 * destroyed. Building from or resetting to a pointer retains it, and resetting away or destruction
 * releases it. Copying adds one reference, moving hands it over without changing the count, and
 * adopt takes over the reference an object already has. The last test checks the order inside
 * reset: the holder already shows the new object when the old one's destructor runs.
 */
#include "kite/base/RefPtr.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/TrackedRef.h"

namespace {

using kite::RefPtr;
using kite_test::TrackedRef;

TEST(RefPtrTest, HoldsOneReferenceFromSetToResetOrDestruction) {
    std::vector<std::string> gone;
    auto* a = new TrackedRef(&gone, "a");
    auto* b = new TrackedRef(&gone, "b");
    {
        RefPtr<TrackedRef> held(a);
        EXPECT_EQ(a->getReferenceCount(), 2u);
        // Resetting to the object already held leaves its count at two.
        held.reset(a);
        EXPECT_EQ(a->getReferenceCount(), 2u) << "holding the same object again";
        held.reset(b);
        EXPECT_EQ(a->getReferenceCount(), 1u);
        EXPECT_EQ(b->getReferenceCount(), 2u);
        RefPtr<TrackedRef> copy = held;
        EXPECT_EQ(b->getReferenceCount(), 3u);
        // The move empties the source and keeps b's count at three.
        RefPtr<TrackedRef> moved = std::move(copy);
        EXPECT_EQ(b->getReferenceCount(), 3u);
        EXPECT_EQ(copy.get(), nullptr);
    }
    // Leaving the scope destroys held and moved, which both point to b and take it from three to
    // one, while copy was already emptied by the move.
    EXPECT_EQ(b->getReferenceCount(), 1u);
    EXPECT_TRUE(gone.empty());
    a->release();
    b->release();
    EXPECT_EQ(gone, (std::vector<std::string>{"a", "b"}));
}

// A holder whose object goes with the old one's release already shows the new one.
TEST(RefPtrTest, AdoptTakesTheNewObjectsReferenceAndResetReleasesLast) {
    std::vector<std::string> gone;
    // adopt takes the reference that new gave instead of adding one.
    RefPtr<TrackedRef> held = RefPtr<TrackedRef>::adopt(new TrackedRef(&gone, "old"));
    EXPECT_EQ(held->getReferenceCount(), 1u);
    TrackedRef* seen = nullptr;
    // Runs while "old" is destroyed inside reset, recording what held points to at that moment.
    held->onDestroy = [&] { seen = held.get(); };
    auto* next = new TrackedRef(&gone, "new");
    held.reset(next);
    // After this release, next is kept alive only by held's reference.
    next->release();
    EXPECT_EQ(gone, (std::vector<std::string>{"old"}));
    EXPECT_EQ(seen, next);
    held.reset();
    EXPECT_EQ(gone, (std::vector<std::string>{"old", "new"}));
}

}  // namespace
