/*
 * Checks kite::Data through its own members: the empty default, copy(), fastSet(), and copy and
 * move construction and assignment. Buffers are made with dataFrom and read back with textOf, so
 * each expectation compares the bytes as text. Where a pointer is compared instead, the test
 * checks whether a member reuses storage or makes new storage.
 */
#include "kite/base/Data.h"

#include "tests/kite/base/DataText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace {

using kite::Data;

using kite_test::dataFrom;
using kite_test::textOf;

TEST(DataTest, StartsEmpty) {
    Data data;
    EXPECT_TRUE(data.isNull());
    EXPECT_EQ(data.getBytes(), nullptr);
    EXPECT_EQ(data.getSize(), 0);
    // The shared Data::Null is itself null, like a default-constructed buffer.
    EXPECT_TRUE(Data::Null.isNull());
}

TEST(DataTest, CopyOwnsItsBytes) {
    std::string source = "abc";
    Data data = dataFrom(source);
    // Changing the source after copy() must not reach the buffer, so copy() stores its own bytes.
    source[0] = 'z';
    EXPECT_FALSE(data.isNull());
    EXPECT_EQ(textOf(data), "abc");
}

TEST(DataTest, CopyOfNothingEmptiesTheBuffer) {
    const unsigned char byte = 1;
    // A size of zero or below empties the buffer and drops "abc" rather than keeping the old
    // contents.
    for (ssize_t size : {0, -1}) {
        Data data = dataFrom("abc");
        data.copy(&byte, size);
        EXPECT_TRUE(data.isNull());
        EXPECT_EQ(data.getBytes(), nullptr);
        EXPECT_EQ(data.getSize(), 0);
    }
    Data data = dataFrom("abc");
    // A null source empties the buffer even when the size is positive.
    data.copy(nullptr, 3);
    EXPECT_TRUE(data.isNull());
}

TEST(DataTest, CopyFromItsOwnBytes) {
    Data data = dataFrom("abcdef");
    // The source points into the buffer being replaced. Getting "cde" shows bytes 2 to 4 are read
    // before the old storage is let go.
    data.copy(data.getBytes() + 2, 3);
    EXPECT_EQ(textOf(data), "cde");
}

TEST(DataTest, FastSetTakesOverAndFreesThePrevious) {
    Data data = dataFrom("old");
    // After fastSet the buffer holds this very pointer (checked below), so the test does not free
    // it.
    auto* bytes = static_cast<unsigned char*>(std::malloc(2));
    std::memcpy(bytes, "hi", 2);
    data.fastSet(bytes, 2);
    EXPECT_EQ(data.getBytes(), bytes);
    EXPECT_EQ(textOf(data), "hi");
}

TEST(DataTest, CopyAndMoveMembers) {
    Data original = dataFrom("payload");
    Data copied(original);
    EXPECT_NE(copied.getBytes(), original.getBytes());
    EXPECT_EQ(textOf(copied), "payload");

    Data assigned = dataFrom("x");
    assigned = original;
    EXPECT_EQ(textOf(assigned), "payload");
    // Assigning the buffer to itself through a const reference keeps its contents.
    assigned = static_cast<const Data&>(assigned);
    EXPECT_EQ(textOf(assigned), "payload");

    const unsigned char* bytes = original.getBytes();
    // A move hands over the same pointer and leaves the source null. Move assignment does the same
    // below.
    Data moved(std::move(original));
    EXPECT_EQ(moved.getBytes(), bytes);
    EXPECT_TRUE(original.isNull());

    Data target = dataFrom("y");
    target = std::move(moved);
    EXPECT_EQ(target.getBytes(), bytes);
    EXPECT_TRUE(moved.isNull());
}

}  // namespace
