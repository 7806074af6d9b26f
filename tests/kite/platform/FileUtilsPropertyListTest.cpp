/*
 * Tests FileUtils' property-list reading and writing on a fresh instance from FileUtilsFixture. It
 * checks that XML and binary files give the same ValueMap and that 4-byte binary reals read as
 * floats. It checks that data read from memory or found through the resource search gives the same
 * map, and that input of the wrong shape, broken or missing input gives an empty result. Writing
 * is checked by reading the file back: entries a property list cannot hold are left out.
 * Checked-in files come from the source tree, while files made by the tests go into the bundle
 * folder or the test's scratch folder.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "kite/platform/FileUtils.h"
#include "tests/kite/platform/FileUtilsFixture.h"

namespace {

using kite::Value;
using kite::ValueMap;
using kite::ValueVector;
using Type = kite::Value::Type;

// Builds absolute paths to checked-in files, unlike resource(), which writes new files into the
// bundle folder.
std::string fixture(const char* name) {
    return std::string(KITE_SOURCE_DIR) + "/tests/host/data/" + name;
}

class FileUtilsPropertyList : public kite_test::FileUtilsFixture {};

// The fixtures hold: integer 3, negative -7, wide 2^40 + 5, boolean true, off false,
// string "x", unicode, real 1.5, a date, data, levels (two dictionaries) and an empty one.
void expectEveryKind(const ValueMap& map) {
    // Of the twelve entries listed above, date and data are left out, which leaves ten.
    EXPECT_EQ(map.size(), 10u);
    EXPECT_EQ(map.at("integer").getType(), Type::INTEGER);
    EXPECT_EQ(map.at("integer").asInt(), 3);
    EXPECT_EQ(map.at("negative").asInt(), -7);
    // asInt gives 5, the low 32 bits of 2^40 + 5.
    EXPECT_EQ(map.at("wide").asInt(), 5);
    EXPECT_EQ(map.at("boolean").getType(), Type::BOOLEAN);
    EXPECT_TRUE(map.at("boolean").asBool());
    EXPECT_FALSE(map.at("off").asBool());
    EXPECT_EQ(map.at("string").getType(), Type::STRING);
    EXPECT_EQ(map.at("string").asString(), "x");
    EXPECT_EQ(map.at("unicode").asString(), "h\xC3\xA9llo \xE4\xB8\xAD");
    EXPECT_EQ(map.at("real").getType(), Type::DOUBLE);
    EXPECT_EQ(map.at("real").asDouble(), 1.5);
    // The reader skips date and data entries instead of storing them.
    EXPECT_FALSE(map.count("date"));
    EXPECT_FALSE(map.count("data"));
    EXPECT_EQ(map.at("empty").getType(), Type::MAP);

    const ValueVector& levels = map.at("levels").asValueVector();
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[0].asValueMap().at("name").asString(), "one");
    EXPECT_EQ(levels[0].asValueMap().at("stars").asInt(), 2);
    EXPECT_EQ(levels[1].asValueMap().at("name").asString(), "two");
}

TEST_F(FileUtilsPropertyList, ReadsXmlAndBinaryFiles) {
    // Both encodings of the same content must pass the same checks.
    for (const char* name : {"kinds.xml.plist", "kinds.binary.plist"}) {
        SCOPED_TRACE(name);
        expectEveryKind(files->getValueMapFromFile(fixture(name)));
    }
}

// A real stored in 4 bytes reads as a float, one stored in 8 as a double (reals.binary.plist:
// f 0.1 and z -3.75 in 4 bytes, d 2.5 in 8, a [0.5 in 4, 0.1 in 8]).
TEST_F(FileUtilsPropertyList, FourByteRealsReadAsFloats) {
    const ValueMap map = files->getValueMapFromFile(fixture("reals.binary.plist"));
    const ValueVector& a = map.at("a").asValueVector();
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(map.at("f").getType(), Type::FLOAT);
    // 0.1 stored in 4 bytes compares equal to 0.1f and would not equal the double 0.1.
    EXPECT_EQ(map.at("f").asFloat(), 0.1f);
    EXPECT_EQ(map.at("z").getType(), Type::FLOAT);
    EXPECT_EQ(map.at("z").asFloat(), -3.75f);
    EXPECT_EQ(map.at("d").getType(), Type::DOUBLE);
    EXPECT_EQ(a[0].getType(), Type::FLOAT);
    EXPECT_EQ(a[1].getType(), Type::DOUBLE);
    // The 8-byte 0.1 keeps full double precision.
    EXPECT_EQ(a[1].asDouble(), 0.1);
}

TEST_F(FileUtilsPropertyList, ReadsFromMemoryAndThroughTheSearch) {
    std::ifstream in(fixture("kinds.binary.plist"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The same binary bytes parsed from memory must give the same map as the file.
    expectEveryKind(files->getValueMapFromData(bytes.data(), static_cast<int>(bytes.size())));

    // A relative name is found by searching the bundle folder, where this file was just written.
    resource("config/kinds.plist", bytes);
    expectEveryKind(files->getValueMapFromFile("config/kinds.plist"));
}

TEST_F(FileUtilsPropertyList, WrongOrBrokenInputGivesEmptyResults) {
    resource("list.plist",
             "<plist version=\"1.0\"><array><integer>4</integer><dict><key>k</key>"
             "<string>v</string></dict><date>2020-01-01T00:00:00Z</date></array></plist>");
    resource("broken.plist", "<plist version=\"1.0\"><dict><key>a</key><integer>1</int");

    // A file whose root is an array, not a dictionary, gives an empty map.
    EXPECT_TRUE(files->getValueMapFromFile("list.plist").empty());
    // The XML is cut off mid-tag, so parsing fails and the result is empty.
    EXPECT_TRUE(files->getValueMapFromFile("broken.plist").empty());
    EXPECT_TRUE(files->getValueMapFromFile("missing.plist").empty());
    // Likewise, a file whose root is a dictionary gives an empty vector.
    EXPECT_TRUE(files->getValueVectorFromFile(fixture("kinds.xml.plist")).empty());
    EXPECT_TRUE(files->getValueMapFromData("garbage", 7).empty());
    // A null pointer or a negative size is refused, with no read attempted.
    EXPECT_TRUE(files->getValueMapFromData(nullptr, 10).empty());
    EXPECT_TRUE(files->getValueMapFromData("x", -1).empty());

    // The date in list.plist is skipped, leaving two of its three items.
    ValueVector list = files->getValueVectorFromFile("list.plist");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].asInt(), 4);
    EXPECT_EQ(list[1].asValueMap().at("k").asString(), "v");
}

TEST_F(FileUtilsPropertyList, WritesWhatThePlatformCanHoldAndReadsItBack) {
    ValueMap inner{{"deep", Value(true)}};
    ValueMap map{
        {"int", Value(-12)},
        {"float", Value(0.25f)},
        {"double", Value(0.1)},
        {"bool", Value(false)},
        {"text", Value("h\xC3\xA9")},
        {"cut", Value(std::string("ab\0cd", 5))},
        {"list", Value(ValueVector{Value(1), Value("two"), Value(), Value(inner)})},
        {"map", Value(inner)},
        {"none", Value()},
        {"byte", Value(static_cast<unsigned char>(7))},
        {"intKeys", Value(kite::ValueMapIntKey{{1, Value(1)}})},
        {"badText", Value("\xFF")},
        {"bad\xFFkey", Value(1)},
    };
    std::string path = scratch.at("out.plist");
    ASSERT_TRUE(files->writeToFile(map, path));

    ValueMap back = files->getValueMapFromFile(path);
    // Of the 13 entries, 8 come back. none, byte, intKeys, badText and the key with the invalid
    // byte are left out.
    EXPECT_EQ(back.size(), 8u);
    EXPECT_EQ(back.at("int").asInt(), -12);
    // A float is written as a real and read back as a double, and 0.25 is exact in both.
    EXPECT_EQ(back.at("float").getType(), Type::DOUBLE);
    EXPECT_EQ(back.at("float").asDouble(), 0.25);
    EXPECT_EQ(back.at("double").asDouble(), 0.1);
    EXPECT_EQ(back.at("bool").getType(), Type::BOOLEAN);
    EXPECT_EQ(back.at("text").asString(), "h\xC3\xA9");
    // The string is cut at its embedded zero byte.
    EXPECT_EQ(back.at("cut").asString(), "ab");
    const ValueVector& list = back.at("list").asValueVector();
    // The empty Value inside the list is dropped, so the inner map moves to index 2.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1].asString(), "two");
    EXPECT_TRUE(list[2].asValueMap().at("deep").asBool());
    EXPECT_TRUE(back.at("map").asValueMap().at("deep").asBool());
}

TEST_F(FileUtilsPropertyList, WritingAnswersTheRealResult) {
    // Writing fails when the parent folder does not exist, and the call reports false.
    EXPECT_FALSE(files->writeToFile({{"a", Value(1)}}, scratch.at("no/such/folder/out.plist")));
    // An empty map still writes a file, and it reads back as an empty map.
    EXPECT_TRUE(files->writeToFile({}, scratch.at("empty.plist")));
    EXPECT_TRUE(files->getValueMapFromFile(scratch.at("empty.plist")).empty());
}

}  // namespace
