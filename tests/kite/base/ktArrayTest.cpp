/*
 * Tests the kite _ktArray helpers: a fixed-capacity array of reference-counted pointers that grows
 * only when asked, whose appends retain and whose removals release on request. Elements are
 * expected to record their names in destroyed when they die, and TearDown frees whatever array is
 * left.
 */
#include "kite/base/ktArray.h"

#include "tests/kite/base/StderrLog.h"
#include "tests/support/TrackedRef.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Element = kite_test::TrackedRef;
using Names = std::vector<std::string>;

class KtArrayTest : public ::testing::Test {
protected:
    // ktArrayFree sets the pointer to null and ignores a null one, so this is a no-op after a test
    // has already freed array.
    void TearDown() override { kite::ktArrayFree(array); }

    // Appends a fresh element that the array alone owns.
    Element* append(const std::string& name) {
        auto* element = new Element(&destroyed, name);
        // Appending does not grow the array, so room has to be made first.
        kite::ktArrayEnsureExtraCapacity(array, 1);
        kite::ktArrayAppendObject(array, element);
        element->release();
        return element;
    }

    Names destroyed;
    kite::_ktArray* array = kite::ktArrayNew(0);
};

TEST_F(KtArrayTest, ZeroCapacityBecomesSevenAndGrowsByDoubling) {
    EXPECT_EQ(array->max, 7);
    EXPECT_EQ(array->num, 0);
    for (int i = 0; i < 7; ++i) {
        append(std::to_string(i));
    }
    kite::ktArrayEnsureExtraCapacity(array, 0);
    EXPECT_EQ(array->max, 7);
    kite::ktArrayEnsureExtraCapacity(array, 10);
    // Seven full slots plus ten more need 17 slots; doubling from 7 gives 14 and then 28.
    EXPECT_EQ(array->max, 28);
    kite::ktArrayDoubleCapacity(array);
    EXPECT_EQ(array->max, 56);
    EXPECT_EQ(array->num, 7);

    kite::_ktArray* sized = kite::ktArrayNew(3);
    EXPECT_EQ(sized->max, 3);
    kite::ktArrayFree(sized);
    EXPECT_EQ(sized, nullptr);
    kite::ktArrayFree(sized);
}

TEST_F(KtArrayTest, LookupByPointer) {
    Element outsider(&destroyed, "outsider");
    // Lookups compare pointers only; an absent pointer answers -1.
    EXPECT_EQ(kite::ktArrayGetIndexOfObject(array, &outsider), -1);
    append("0");
    Element* second = append("1");
    EXPECT_EQ(kite::ktArrayGetIndexOfObject(array, second), 1);
    EXPECT_TRUE(kite::ktArrayContainsObject(array, second));
    EXPECT_FALSE(kite::ktArrayContainsObject(array, &outsider));
}

TEST_F(KtArrayTest, RemoveAtIndexShiftsAndReleasesOnRequest) {
    Element* first = append("0");
    append("1");
    Element* third = append("2");

    first->retain();
    kite::ktArrayRemoveObjectAtIndex(array, 0, false);
    // Removal without release keeps the array's reference, so the count stays at 2 and both
    // releases are needed to destroy the element.
    EXPECT_EQ(first->getReferenceCount(), 2u);
    first->release();
    first->release();

    kite::ktArrayRemoveObjectAtIndex(array, 0, true);
    EXPECT_EQ(destroyed, (Names{"0", "1"}));
    ASSERT_EQ(array->num, 1);
    EXPECT_EQ(array->arr[0], third);
}

TEST_F(KtArrayTest, RemoveAllReleasesLastToFirst) {
    append("0");
    append("1");
    append("2");
    kite::ktArrayRemoveAllObjects(array);
    EXPECT_EQ(array->num, 0);
    // Releases run from the last element to the first, the reverse of the Vector clear order.
    EXPECT_EQ(destroyed, (Names{"2", "1", "0"}));
}

// A destructor that looks the array up again must not find the element it is releasing.
TEST_F(KtArrayTest, ReleasedElementIsAlreadyOutOfTheArray) {
    for (bool removeAll : {false, true}) {
        Element* element = append("e");
        bool stillHeld = true;
        element->onDestroy = [&] { stillHeld = kite::ktArrayContainsObject(array, element); };
        if (removeAll) {
            kite::ktArrayRemoveAllObjects(array);
        } else {
            kite::ktArrayRemoveObjectAtIndex(array, 0, true);
        }
        EXPECT_FALSE(stillHeld) << (removeAll ? "remove all" : "remove at index");
    }
}

TEST_F(KtArrayTest, FreeReleasesWhatIsLeft) {
    append("0");
    append("1");
    kite::ktArrayFree(array);
    EXPECT_EQ(array, nullptr);
    EXPECT_EQ(destroyed, (Names{"1", "0"}));
}

TEST(KtArrayDeathTest, AppendWithoutRoomStops) {
    kite_test::logToStderr();
    Names log;
    auto* element = new Element(&log, "0");
    kite::_ktArray* full = kite::ktArrayNew(1);
    kite::ktArrayAppendObject(full, element);
    // The death test runs in a child process, so here the array still holds the element and
    // ktArrayFree destroys it.
    EXPECT_DEATH(kite::ktArrayAppendObject(full, element), "Assert failed: ktArray: no room");
    element->release();
    kite::ktArrayFree(full);
    EXPECT_EQ(log, Names{"0"});
}

}  // namespace
