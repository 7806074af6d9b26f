/*
 * Tests Ref counting, object identifiers and the autorelease pool. Retain and release move the
 * count, and the release to zero deletes the object. Autorelease defers one release to the next
 * clear of the current pool, clears run oldest first, and objects autoreleased during a clear wait
 * for the next one. A nested AutoreleasePool is current for its lifetime, and RefTest destroys the
 * pool manager after each test so the next one starts with a fresh default pool. Debug-only death
 * tests check the assertions for releasing at zero and for autoreleasing off the main thread.
 */
#include "kite/base/AutoreleasePool.h"
#include "kite/base/PoolManager.h"
#include "kite/base/Ref.h"
#include "tests/support/OwnProcess.h"
#include "tests/support/TrackedRef.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <thread>
#include <vector>

namespace {

using Tracked = kite_test::TrackedRef;

// A second Ref subclass, used to show that identifiers are shared across classes.
class OtherKind : public kite::Ref {};

class RefTest : public ::testing::Test {
protected:
    void TearDown() override { kite::PoolManager::destroyInstance(); }
    void clearPool() { kite::PoolManager::getInstance()->getCurrentPool()->clear(); }

    std::vector<std::string> deleted;
};

// A plain TEST, so no TearDown runs. The identifiers are 1, 2 and 3 only if these are the first
// Ref objects of the process, so the body is skipped when enter returns false.
TEST(RefIdentifier, CountsFromOneAcrossClasses) {
    // In a process of its own these are the first objects made.
    if (!kite_test::OwnProcess::enter()) {
        return;
    }
    std::vector<std::string> log;
    auto* first = new Tracked(&log);
    auto* second = new OtherKind();
    auto* third = new Tracked(&log);
    EXPECT_EQ(first->getObjectId(), 1u);
    EXPECT_EQ(second->getObjectId(), 2u);
    EXPECT_EQ(third->getObjectId(), 3u);
    first->release();
    second->release();
    third->release();
}

TEST_F(RefTest, RetainAndReleaseCountAndReleaseToZeroDeletes) {
    auto* object = new Tracked(&deleted);
    EXPECT_EQ(object->getReferenceCount(), 1u);
    object->retain();
    EXPECT_EQ(object->getReferenceCount(), 2u);
    object->release();
    EXPECT_TRUE(deleted.empty());
    object->release();
    EXPECT_EQ(deleted.size(), 1u);
}

TEST_F(RefTest, AutoreleasedObjectLivesUntilTheNextClear) {
    auto* object = new Tracked(&deleted);
    // autorelease returns the object itself and leaves the count unchanged, because the release
    // waits for the clear.
    EXPECT_EQ(object->autorelease(), object);
    EXPECT_EQ(object->getReferenceCount(), 1u);
    EXPECT_TRUE(deleted.empty());
    clearPool();
    EXPECT_EQ(deleted.size(), 1u);
}

TEST_F(RefTest, RetainedObjectSurvivesTheClearWithItsOwnersReference) {
    auto* object = new Tracked(&deleted);
    object->autorelease();
    object->retain();
    clearPool();
    EXPECT_TRUE(deleted.empty());
    EXPECT_EQ(object->getReferenceCount(), 1u);
    // The second clear has nothing queued for the object, since the first clear consumed its one
    // release.
    clearPool();
    EXPECT_EQ(object->getReferenceCount(), 1u);
    object->release();
    EXPECT_EQ(deleted.size(), 1u);
}

// Two autoreleases queue two releases: the count reaches 3 with the retains, and the clear brings
// it to 1.
TEST_F(RefTest, EachAutoreleaseIsOneReleaseAtTheClear) {
    auto* object = new Tracked(&deleted);
    object->autorelease();
    object->retain();
    object->autorelease();
    object->retain();
    clearPool();
    EXPECT_EQ(object->getReferenceCount(), 1u);
    object->release();
}

// Releases run in autorelease order, so the log reads a, b, c.
TEST_F(RefTest, ClearReleasesOldestFirst) {
    for (const char* name : {"a", "b", "c"}) {
        (new Tracked(&deleted, name))->autorelease();
    }
    clearPool();
    EXPECT_EQ(deleted, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(RefTest, ObjectAutoreleasedDuringAClearWaitsForTheNextOne) {
    auto* late = new Tracked(&deleted, "late");
    auto* trigger = new Tracked(&deleted, "trigger");
    // The hook autoreleases late from inside the running clear, and that release waits for the
    // following clear.
    trigger->onDestroy = [late] { late->autorelease(); };
    trigger->autorelease();
    clearPool();
    EXPECT_EQ(deleted, std::vector<std::string>{"trigger"});
    clearPool();
    EXPECT_EQ(deleted, (std::vector<std::string>{"trigger", "late"}));
}

TEST_F(RefTest, FirstUseMakesTheNamedPool) {
    auto* manager = kite::PoolManager::getInstance();
    EXPECT_EQ(manager, kite::PoolManager::getInstance());
    EXPECT_EQ(manager->getCurrentPool()->getName(), "kite autorelease pool");
}

TEST_F(RefTest, NestedPoolIsCurrentUntilDestroyed) {
    auto* outer = kite::PoolManager::getInstance()->getCurrentPool();
    auto* kept = new Tracked(&deleted, "outer");
    kept->autorelease();
    {
        // Constructing the pool makes it current, and its destruction releases what it holds and
        // makes the outer pool current again, while the outer object stays queued.
        kite::AutoreleasePool inner("inner");
        EXPECT_EQ(kite::PoolManager::getInstance()->getCurrentPool(), &inner);
        (new Tracked(&deleted, "inner"))->autorelease();
    }
    EXPECT_EQ(deleted, std::vector<std::string>{"inner"});
    EXPECT_EQ(kite::PoolManager::getInstance()->getCurrentPool(), outer);
}

TEST_F(RefTest, DestroyInstanceReleasesEverythingStillWaiting) {
    auto* late = new Tracked(&deleted, "late");
    auto* trigger = new Tracked(&deleted, "trigger");
    trigger->onDestroy = [late] { late->autorelease(); };
    trigger->autorelease();
    // The queued release of trigger runs, and then so does the release that its hook queued during
    // that clearing.
    kite::PoolManager::destroyInstance();
    EXPECT_EQ(deleted, (std::vector<std::string>{"trigger", "late"}));

    // A later use starts a fresh manager.
    EXPECT_EQ(kite::PoolManager::getInstance()->getCurrentPool()->getName(),
              "kite autorelease pool");
}

#ifndef NDEBUG
// Lives in a static buffer that its deleting destructor leaves alone, so a release after the
// count reached 0 reaches the check instead of freed memory.
class Undeletable : public kite::Ref {
public:
    static void* operator new(size_t) { return storage; }
    static void operator delete(void*) {}

private:
    alignas(std::max_align_t) static inline unsigned char storage[64];
};

// Under the sanitizers the type check reports the destroyed object before the count is read.
#ifdef __SANITIZE_ADDRESS__
constexpr const char* kReleaseAtZeroMessage = "does not point to an object of type 'Ref'";
#else
// The text of the debug assertion that fires when the count is already zero.
constexpr const char* kReleaseAtZeroMessage = "reference count should be greater than 0";
#endif

TEST_F(RefTest, ReleaseAtCountZeroAssertsInDebugBuilds) {
    // The object must fit the 64-byte buffer that operator new hands out.
    static_assert(sizeof(Undeletable) <= 64);
    // The first release takes the count from one to zero and runs the destructor, and the second
    // reaches the check. EXPECT_DEATH runs the block in a child process.
    EXPECT_DEATH(
        {
            kite::Ref* object = new Undeletable();
            object->release();
            object->release();
        },
        kReleaseAtZeroMessage);
}

// The object is created and autoreleased on a worker thread, which must abort with this message.
TEST_F(RefTest, AutoreleaseOffTheMainThreadAssertsInDebugBuilds) {
    EXPECT_DEATH(
        {
            std::thread worker([] { (new OtherKind())->autorelease(); });
            worker.join();
        },
        "autorelease off the main thread");
}
#endif

}  // namespace
