#include "kite/base/Data.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace {

using kite::Data;

Data make(const std::string& text) {
    Data data;
    data.copy(reinterpret_cast<const unsigned char*>(text.data()),
              static_cast<ssize_t>(text.size()));
    return data;
}

std::string text(const Data& data) {
    return std::string(reinterpret_cast<const char*>(data.getBytes()),
                       static_cast<size_t>(data.getSize()));
}

TEST(DataTest, StartsEmpty) {
    Data data;
    EXPECT_TRUE(data.isNull());
    EXPECT_EQ(data.getBytes(), nullptr);
    EXPECT_EQ(data.getSize(), 0);
    EXPECT_TRUE(Data::Null.isNull());
}

TEST(DataTest, CopyOwnsItsBytes) {
    std::string source = "abc";
    Data data = make(source);
    source[0] = 'z';
    EXPECT_FALSE(data.isNull());
    EXPECT_EQ(text(data), "abc");
}

TEST(DataTest, CopyOfNothingEmptiesTheBuffer) {
    const unsigned char byte = 1;
    for (ssize_t size : {0, -1}) {
        Data data = make("abc");
        data.copy(&byte, size);
        EXPECT_TRUE(data.isNull());
        EXPECT_EQ(data.getBytes(), nullptr);
        EXPECT_EQ(data.getSize(), 0);
    }
    Data data = make("abc");
    data.copy(nullptr, 3);
    EXPECT_TRUE(data.isNull());
}

TEST(DataTest, CopyFromItsOwnBytes) {
    Data data = make("abcdef");
    data.copy(data.getBytes() + 2, 3);
    EXPECT_EQ(text(data), "cde");
}

TEST(DataTest, FastSetTakesOverAndFreesThePrevious) {
    Data data = make("old");
    auto* bytes = static_cast<unsigned char*>(std::malloc(2));
    std::memcpy(bytes, "hi", 2);
    data.fastSet(bytes, 2);
    EXPECT_EQ(data.getBytes(), bytes);
    EXPECT_EQ(text(data), "hi");
}

TEST(DataTest, CopyAndMoveMembers) {
    Data original = make("payload");
    Data copied(original);
    EXPECT_NE(copied.getBytes(), original.getBytes());
    EXPECT_EQ(text(copied), "payload");

    Data assigned = make("x");
    assigned = original;
    EXPECT_EQ(text(assigned), "payload");
    assigned = static_cast<const Data&>(assigned);
    EXPECT_EQ(text(assigned), "payload");

    const unsigned char* bytes = original.getBytes();
    Data moved(std::move(original));
    EXPECT_EQ(moved.getBytes(), bytes);
    EXPECT_TRUE(original.isNull());

    Data target = make("y");
    target = std::move(moved);
    EXPECT_EQ(target.getBytes(), bytes);
    EXPECT_TRUE(moved.isNull());
}

}  // namespace
