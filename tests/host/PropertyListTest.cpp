/*
 * Tests the property list reader and writer in both XML and binary form. Fixtures check that every
 * value kind reads the same from either form and that binary reals keep their 4- or 8-byte width.
 * Built values are written to XML and read back, text that is not UTF-8 is refused, and malformed
 * or truncated input is turned away. The depth and expansion limits are probed with generated XML
 * and with binary lists from chainedBinaryList. Files are read and written through a scratch
 * folder, and a table checks the UTF-8 validity rules.
 */
#include "host/PropertyList.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/ScratchFolder.h"

namespace {

using host::PlistValue;
using Kind = host::PlistValue::Kind;

// kinds.*.plist were written by Python's plistlib, an independent writer of both forms.
std::string fixture(const char* name) {
    // Fixture paths start from the KITE_SOURCE_DIR macro, so the tests find their data whatever
    // folder they run in.
    return std::string(KITE_SOURCE_DIR) + "/tests/host/data/" + name;
}

// reals.binary.plist, made by hand: {f: 0.1 in 4 bytes, d: 2.5 in 8, a: [0.5 in 4, 0.1 in 8],
// z: -3.75 in 4}. A real stored in 4 bytes stays a float; XML reals are all 8 bytes wide.
TEST(PropertyList, BinaryRealsKeepTheirWidth) {
    std::optional<PlistValue> root = host::readPropertyListFile(fixture("reals.binary.plist"));
    ASSERT_TRUE(root);
    const PlistValue::Dictionary& d = root->entries();
    const PlistValue::Array& a = d.at("a").items();
    ASSERT_EQ(a.size(), 2u);
    const struct {
        const char* what;
        const PlistValue& value;
        bool single;
        double real;
    } cases[] = {
        {"f", d.at("f"), true, double(0.1f)},
        {"d", d.at("d"), false, 2.5},
        {"a[0]", a[0], true, 0.5},
        {"a[1]", a[1], false, 0.1},
        {"z", d.at("z"), true, -3.75},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.kind(), Kind::Real) << c.what;
        EXPECT_EQ(c.value.isSingleReal(), c.single) << c.what;
        // Exact equality: a 4-byte real must read back as the widened float, so 0.1 stored in 4
        // bytes compares equal to double(0.1f), not to 0.1.
        EXPECT_EQ(c.value.realValue(), c.real) << c.what;
    }
    std::optional<PlistValue> xml = host::readPropertyListFile(fixture("kinds.xml.plist"));
    ASSERT_TRUE(xml);
    // The same kind of value read from XML reports an 8-byte real.
    EXPECT_FALSE(xml->entries().at("real").isSingleReal());
}

class PropertyListFiles : public testing::TestWithParam<const char*> {};

// Run once for each fixture named in INSTANTIATE_TEST_SUITE_P, with the same expectations for both
// forms.
TEST_P(PropertyListFiles, ReadEveryKind) {
    std::optional<PlistValue> root = host::readPropertyListFile(fixture(GetParam()));
    ASSERT_TRUE(root);
    ASSERT_EQ(root->kind(), Kind::Dictionary);
    const PlistValue::Dictionary& d = root->entries();

    EXPECT_EQ(d.at("integer").kind(), Kind::Integer);
    EXPECT_EQ(d.at("integer").integerValue(), 3);
    EXPECT_EQ(d.at("negative").integerValue(), -7);
    // 2^40 + 5 needs more than 32 bits, so a narrower integer path would fail here.
    EXPECT_EQ(d.at("wide").integerValue(), (int64_t{1} << 40) + 5);
    EXPECT_EQ(d.at("boolean").kind(), Kind::Boolean);
    EXPECT_TRUE(d.at("boolean").booleanValue());
    EXPECT_FALSE(d.at("off").booleanValue());
    EXPECT_EQ(d.at("string").kind(), Kind::String);
    EXPECT_EQ(d.at("string").bytes(), "x");
    EXPECT_EQ(d.at("unicode").bytes(), "h\xC3\xA9llo \xE4\xB8\xAD");
    EXPECT_EQ(d.at("real").kind(), Kind::Real);
    EXPECT_DOUBLE_EQ(d.at("real").realValue(), 1.5);
    EXPECT_EQ(d.at("date").kind(), Kind::Date);
    EXPECT_EQ(d.at("data").kind(), Kind::Data);
    // The literal is split so that "abc" is not read as more hex digits of the \xff escape; the
    // explicit length 6 keeps the leading zero byte.
    EXPECT_EQ(d.at("data").bytes(), std::string("\x00\x01\xff"
                                                "abc",
                                                6));
    EXPECT_EQ(d.at("empty").kind(), Kind::Dictionary);
    EXPECT_TRUE(d.at("empty").entries().empty());

    const PlistValue::Array& levels = d.at("levels").items();
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[0].entries().at("name").bytes(), "one");
    EXPECT_EQ(levels[0].entries().at("stars").integerValue(), 2);
    EXPECT_EQ(levels[1].entries().at("name").bytes(), "two");
}

INSTANTIATE_TEST_SUITE_P(XmlAndBinary, PropertyListFiles,
                         testing::Values("kinds.xml.plist", "kinds.binary.plist"));

TEST(PropertyList, XmlWritingRoundTripsEveryKind) {
    // Covers the characters XML must escape, a tab, CR and LF, a control character and a
    // multi-byte UTF-8 letter.
    const std::string awkward = "a&<>\"'\t\r\n\x01 z\xC3\xA9";
    PlistValue::Dictionary nested{{"inner", PlistValue::integer(-9)}};
    // INT64_MIN, 0.1 and a widened 1.1f test that integers and reals are written with enough
    // digits to read back exactly.
    PlistValue root = PlistValue::dictionary({
        {"b", PlistValue::boolean(false)},
        {"i", PlistValue::integer(INT64_MIN)},
        {"r", PlistValue::real(0.1)},
        {"f", PlistValue::real(static_cast<double>(1.1f))},
        {"s", PlistValue::string(awkward)},
        {"k&<", PlistValue::string("")},
        {"d", PlistValue::data(std::string("\0\xff", 2))},
        {"a", PlistValue::array({PlistValue::dictionary(nested), PlistValue::string("y")})},
    });

    std::optional<std::string> xml = host::propertyListXML(root);
    ASSERT_TRUE(xml);
    // compare at offset 0 for 5 characters checks that the output begins with an XML declaration.
    EXPECT_EQ(xml->compare(0, 5, "<?xml"), 0);
    std::optional<PlistValue> back = host::parsePropertyList(xml->data(), xml->size());
    ASSERT_TRUE(back);
    const PlistValue::Dictionary& d = back->entries();
    EXPECT_EQ(d.at("b").kind(), Kind::Boolean);
    EXPECT_EQ(d.at("i").integerValue(), INT64_MIN);
    EXPECT_EQ(d.at("r").realValue(), 0.1);
    EXPECT_EQ(d.at("f").realValue(), static_cast<double>(1.1f));
    EXPECT_EQ(d.at("s").bytes(), awkward);
    EXPECT_EQ(d.at("k&<").bytes(), "");
    EXPECT_EQ(d.at("d").bytes(), std::string("\0\xff", 2));
    ASSERT_EQ(d.at("a").items().size(), 2u);
    EXPECT_EQ(d.at("a").items()[0].entries().at("inner").integerValue(), -9);
    EXPECT_EQ(d.at("a").items()[1].bytes(), "y");
}

TEST(PropertyList, RefusesToWriteTextThatIsNotUtf8) {
    // A cut-short sequence, an invalid byte in a key and an encoded surrogate inside an array are
    // each refused, wherever the text sits.
    EXPECT_FALSE(host::propertyListXML(PlistValue::string("\xC3")));
    EXPECT_FALSE(host::propertyListXML(PlistValue::dictionary({{"\xFF", PlistValue::integer(1)}})));
    EXPECT_FALSE(host::propertyListXML(PlistValue::array({PlistValue::string("\xED\xA0\x80")})));
}

TEST(PropertyList, MalformedInputIsRefused) {
    // Empty input, plain text, a dictionary whose key lacks a value, an unclosed integer, a bare
    // binary header, and a binary header followed by 19 bytes too short for a trailer.
    const char* cases[] = {
        "",
        "not a plist at all",
        "<?xml version=\"1.0\"?><plist><dict><key>a</key></plist>",
        "<plist version=\"1.0\"><integer>12",
        "bplist00",
        "bplist00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10\x11\x12",
    };
    for (const char* text : cases) {
        // std::string(text).size() counts up to the first NUL, and no case holds one, so each is
        // passed whole.
        EXPECT_FALSE(host::parsePropertyList(text, std::string(text).size())) << text;
    }
    // A null pointer with length zero is refused.
    EXPECT_FALSE(host::parsePropertyList(nullptr, 0));
}

// Reading takes 257 nested containers; libplist itself would recurse through a million and
// overflow the stack, so deep text is refused before it parses.
TEST(PropertyList, XmlNestingPastTheLimitIsRefused) {
    const struct {
        int levels;
        bool read;
    } cases[] = {{257, true}, {258, false}, {300, false}, {1000000, false}};
    for (const auto& c : cases) {
        // The opening tag hidden in a comment must not be counted: the 257-level case only parses
        // if it is skipped.
        std::string xml = "<plist version=\"1.0\"><!-- <array> --><dict><key>a</key>";
        // The dictionary, levels - 2 arrays, and an empty array at the bottom of each.
        for (int i = 2; i < c.levels; ++i) {
            xml += "<array><array/>";
        }
        for (int i = 2; i < c.levels; ++i) {
            xml += "</array>";
        }
        xml += "</dict></plist>";
        EXPECT_EQ(host::parsePropertyList(xml.data(), xml.size()).has_value(), c.read)
            << c.levels << " levels";
    }
}

// Closing tags that the reader passes over must not pay for real nesting: each case hides
// them where libplist's lexer skips text, either all in front of the nesting or one at each
// level. Five levels deep the reader takes every case, so the hidden tags really are
// skipped; a million levels deep, each is refused before libplist recurses.
TEST(PropertyList, XmlNestingCannotBeHiddenFromTheDepthCheck) {
    const struct {
        const char* where;
        const char* before;  // around one closing tag per level, in front of the list
        const char* after;
        const char* level;  // or after each level's opening tag
    } cases[] = {
        {"processing instruction past a '>'", "<?x > ", " ?>", ""},
        {"processing instruction, quoted '?>'", "<?x a=\"?>", "\" ?>", ""},
        {"DOCTYPE internal subset", "<!DOCTYPE plist [ <!ELEMENT a (b)> ", " ]>", ""},
        {"DOCTYPE subset, quoted ']>'", "<!DOCTYPE plist [ <!ENTITY e \"]>", "\"> ]>", ""},
        {"instruction at each level", "", "", "<?x > </array> ?>"},
        {"DOCTYPE at each level", "", "", "<!DOCTYPE x [ > </array> ]>"},
        {"quoted attribute at each level", "", "", "<integer a=\"></array>\">1</integer>"},
    };
    for (const auto& c : cases) {
        for (int levels : {5, 1000000}) {
            std::string xml = c.before;
            // The hidden closing tags go in front only for cases with a before text; the per-level
            // cases carry theirs in level instead.
            for (int i = 0; *c.before && i < levels; ++i) {
                xml += "</array>";
            }
            xml += c.after;
            xml += "<plist version=\"1.0\">";
            for (int i = 0; i < levels; ++i) {
                xml += "<array>";
                xml += c.level;
            }
            for (int i = 0; i < levels; ++i) {
                xml += "</array>";
            }
            xml += "</plist>";
            // Only the 5-level build parses.
            EXPECT_EQ(host::parsePropertyList(xml.data(), xml.size()).has_value(), levels == 5)
                << c.where << ", " << levels << " levels";
        }
    }
}

// A binary list of `levels` arrays, each naming the next `fanOut` times, the last one
// holding `leaves` references to one shared string.
std::string chainedBinaryList(int levels, int fanOut, int leaves) {
    // Writes the low width bytes of value, most significant first.
    auto bigEndian = [](std::string& out, uint64_t value, int width) {
        for (int i = width - 1; i >= 0; --i) {
            out += char((value >> (8 * i)) & 0xFF);
        }
    };
    std::string list = "bplist00";
    std::vector<uint64_t> offsets;
    auto array = [&](int count, uint64_t element) {
        // Each array's offset is recorded in the order it is written, so its object number is its
        // position in offsets: level k's array is object k and names object k + 1 fanOut times.
        offsets.push_back(list.size());
        list += char(0xAF);  // an array whose count follows as an integer
        // An integer marker for 4 bytes, matching the 4-byte count written next.
        list += char(0x12);
        bigEndian(list, uint64_t(count), 4);
        for (int i = 0; i < count; ++i) {
            bigEndian(list, element, 4);
        }
    };
    for (int level = 0; level + 1 < levels; ++level) {
        array(fanOut, uint64_t(level + 1));
    }
    // The last array is object levels - 1 and names object levels, the string written next.
    array(leaves, uint64_t(levels));
    offsets.push_back(list.size());
    list += "\x51x";  // the string "x"
    uint64_t table = list.size();
    for (uint64_t offset : offsets) {
        bigEndian(list, offset, 4);
    }
    // The 32-byte trailer: six unused bytes, the offset and reference widths, the object count,
    // top object 0, and where the offset table starts.
    list += std::string(6, '\0');
    list += char(4);  // offset width
    list += char(4);  // reference width
    bigEndian(list, offsets.size(), 8);
    bigEndian(list, 0, 8);
    bigEndian(list, table, 8);
    return list;
}

TEST(PropertyList, BinaryListsTooDeepOrTooLargeOnceExpandedAreRefusedUnparsed) {
    struct Case {
        const char* what;
        int levels, fanOut, leaves;
        bool readable;
    };
    // Binary lists accept 256 nested arrays and refuse 257, and a thousand references to one
    // string are read.
    const Case cases[] = {
        {"nesting at the limit", 256, 1, 1, true},
        {"one string named by many", 1, 1, 1000, true},
        {"nesting one past the limit", 257, 1, 1, false},
        // Parsed by recursion, this overflows the stack.
        {"nesting a hundred thousand deep", 100000, 1, 1, false},
        // Expanded, this is 2^40 nodes from a few hundred bytes.
        {"each array naming the next twice", 40, 2, 2, false},
    };
    for (const Case& c : cases) {
        std::string list = chainedBinaryList(c.levels, c.fanOut, c.leaves);
        EXPECT_EQ(host::parsePropertyList(list.data(), list.size()).has_value(), c.readable)
            << c.what;
    }
}

TEST(PropertyList, TruncatedBinaryIsRefusedAtEveryLength) {
    std::ifstream in(fixture("kinds.binary.plist"), std::ios::binary);
    std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Over 32 bytes, so there is room for a trailer.
    ASSERT_GT(whole.size(), 32u);
    ASSERT_TRUE(host::parsePropertyList(whole.data(), whole.size()));
    // Every prefix shorter than the whole file is refused, from length zero up to one byte short.
    for (size_t length = 0; length < whole.size(); ++length) {
        std::string cut = whole.substr(0, length);
        EXPECT_FALSE(host::parsePropertyList(cut.data(), cut.size())) << length;
    }
}

// libplist aborts on handing out such a key, so these lists must be turned away unparsed.
TEST(PropertyList, BinaryKeysHoldingAZeroByteAreRefused) {
    // A zero byte in a key is refused whether the key is stored as ASCII or as UTF-16.
    EXPECT_FALSE(host::readPropertyListFile(fixture("zero-in-key.ascii.plist")));
    EXPECT_FALSE(host::readPropertyListFile(fixture("zero-in-key.utf16.plist")));

    std::optional<PlistValue> values = host::readPropertyListFile(fixture("zero-in-value.plist"));
    ASSERT_TRUE(values);
    // A zero byte in a value is kept and read; only the first byte is checked.
    EXPECT_EQ(values->entries().at("k").bytes().substr(0, 1), "a");
}

TEST(PropertyList, FileReadingAndWriting) {
    kite_test::ScratchFolder scratch;
    EXPECT_FALSE(host::readPropertyListFile(scratch.at("missing.plist")));
    // A missing file and a folder are both refused.
    EXPECT_FALSE(host::readPropertyListFile(scratch.path()));

    std::string path = scratch.at("out.plist");
    ASSERT_TRUE(
        host::writePropertyListFile(PlistValue::dictionary({{"n", PlistValue::integer(5)}}), path));
    std::optional<PlistValue> back = host::readPropertyListFile(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->entries().at("n").integerValue(), 5);

    // Writing under folders that do not exist fails.
    EXPECT_FALSE(host::writePropertyListFile(PlistValue::string("x"), scratch.at("no/such/a")));
}

TEST(Utf8, ValidityTable) {
    struct Case {
        std::string text;
        bool valid;
    } cases[] = {
        {"", true},
        {"plain", true},
        {"\xC3\xA9", true},
        {"\xE4\xB8\xAD", true},
        {"\xF0\x9F\x98\x80", true},
        {"\xC3", false},              // cut short
        {"\xC0\xAF", false},          // overlong "/"
        {"\xE0\x80\xAF", false},      // overlong
        {"\xED\xA0\x80", false},      // surrogate
        {"\xF4\x90\x80\x80", false},  // past U+10FFFF
        {"\x80", false},              // stray continuation
        {"\xFF", false},
        {"a\xC3"
         "b",
         false},
    };
    // Besides the cut-short and stray-byte cases, overlong forms, surrogates and code points past
    // U+10FFFF are invalid even where the bytes look well-formed.
    for (const Case& c : cases) {
        EXPECT_EQ(host::isValidUTF8(c.text), c.valid) << testing::PrintToString(c.text);
    }
}

}  // namespace
