#include "kite/base/ktArray.h"

#include "kite/base/Ref.h"
#include "tests/kite/base/StderrLog.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class Element : public kite::Ref {
public:
    Element(std::vector<int>* log, int id) : _log(log), _id(id) {}
    ~Element() override { _log->push_back(_id); }

private:
    std::vector<int>* _log;
    int _id;
};

class KtArrayTest : public ::testing::Test {
protected:
    void TearDown() override { kite::ktArrayFree(array); }

    // Appends a fresh element that the array alone owns.
    Element* append(int id) {
        auto* element = new Element(&destroyed, id);
        kite::ktArrayEnsureExtraCapacity(array, 1);
        kite::ktArrayAppendObject(array, element);
        element->release();
        return element;
    }

    std::vector<int> destroyed;
    kite::_ktArray* array = kite::ktArrayNew(0);
};

TEST_F(KtArrayTest, ZeroCapacityBecomesSevenAndGrowsByDoubling) {
    EXPECT_EQ(array->max, 7);
    EXPECT_EQ(array->num, 0);
    for (int i = 0; i < 7; ++i) {
        append(i);
    }
    kite::ktArrayEnsureExtraCapacity(array, 0);
    EXPECT_EQ(array->max, 7);
    kite::ktArrayEnsureExtraCapacity(array, 10);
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
    Element outsider(&destroyed, -1);
    EXPECT_EQ(kite::ktArrayGetIndexOfObject(array, &outsider), -1);
    append(0);
    Element* second = append(1);
    EXPECT_EQ(kite::ktArrayGetIndexOfObject(array, second), 1);
    EXPECT_TRUE(kite::ktArrayContainsObject(array, second));
    EXPECT_FALSE(kite::ktArrayContainsObject(array, &outsider));
}

TEST_F(KtArrayTest, RemoveAtIndexShiftsAndReleasesOnRequest) {
    Element* first = append(0);
    append(1);
    Element* third = append(2);

    first->retain();
    kite::ktArrayRemoveObjectAtIndex(array, 0, false);
    EXPECT_EQ(first->getReferenceCount(), 2u);
    first->release();
    first->release();

    kite::ktArrayRemoveObjectAtIndex(array, 0, true);
    EXPECT_EQ(destroyed, (std::vector<int>{0, 1}));
    ASSERT_EQ(array->num, 1);
    EXPECT_EQ(array->arr[0], third);
}

TEST_F(KtArrayTest, RemoveAllReleasesLastToFirst) {
    append(0);
    append(1);
    append(2);
    kite::ktArrayRemoveAllObjects(array);
    EXPECT_EQ(array->num, 0);
    EXPECT_EQ(destroyed, (std::vector<int>{2, 1, 0}));
}

TEST_F(KtArrayTest, FreeReleasesWhatIsLeft) {
    append(0);
    append(1);
    kite::ktArrayFree(array);
    EXPECT_EQ(array, nullptr);
    EXPECT_EQ(destroyed, (std::vector<int>{1, 0}));
}

TEST(KtArrayDeathTest, AppendWithoutRoomStops) {
    kite_test::logToStderr();
    std::vector<int> log;
    auto* element = new Element(&log, 0);
    kite::_ktArray* full = kite::ktArrayNew(1);
    kite::ktArrayAppendObject(full, element);
    EXPECT_DEATH(kite::ktArrayAppendObject(full, element), "Assert failed: ktArray: no room");
    element->release();
    kite::ktArrayFree(full);
    EXPECT_EQ(log, std::vector<int>{0});
}

}  // namespace
