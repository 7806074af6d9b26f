/*
 * Tests kite::Value, which holds one of ten kinds, from none through scalars and strings to
 * vectors and maps with string or int keys. The cases fix the numbers of the kinds, the
 * conversions between kinds including clamping, deep copies, moves, assignment from inside the
 * value itself, reset and clear, the empty constants returned by const access of the wrong kind,
 * the assert raised by mutable access of the wrong kind, and the text of getDescription. The death
 * test first sends log lines to standard error so that EXPECT_DEATH can match the assert message.
 */
#include "kite/base/Value.h"

#include "tests/kite/base/StderrLog.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

namespace {

using kite::Value;
using kite::ValueMap;
using kite::ValueMapIntKey;
using kite::ValueVector;
using Type = kite::Value::Type;

// getType cast to int gives 0 through 9 in the order listed here, so any code that stores or
// compares the raw numbers depends on this order.
TEST(ValueTest, KindsKeepTheirNumbers) {
    const std::pair<Value, int> cases[] = {
        {Value(), 0},           {Value(static_cast<unsigned char>(7)), 1},
        {Value(3), 2},          {Value(1.5f), 3},
        {Value(1.5), 4},        {Value(true), 5},
        {Value("x"), 6},        {Value(ValueVector{}), 7},
        {Value(ValueMap{}), 8}, {Value(ValueMapIntKey{}), 9},
    };
    for (const auto& [value, number] : cases) {
        EXPECT_EQ(static_cast<int>(value.getType()), number);
    }
}

// long and unsigned arguments become INTEGER. asInt clamps values outside int range, so LLONG_MAX
// and UINT_MAX give INT_MAX.
TEST(ValueTest, ConstructorsPickTheExpectedKind) {
    EXPECT_EQ(Value(5L).getType(), Type::INTEGER);
    EXPECT_EQ(Value(5u).getType(), Type::INTEGER);
    EXPECT_EQ(Value(std::string("s")).getType(), Type::STRING);
    EXPECT_EQ(Value(LLONG_MAX).asInt(), INT_MAX);
    EXPECT_EQ(Value(LLONG_MIN).asInt(), INT_MIN);
    EXPECT_EQ(Value(UINT_MAX).asInt(), INT_MAX);

    // A null C string gives an empty STRING rather than NONE, and like the empty string it reads
    // as true.
    Value fromNull(static_cast<const char*>(nullptr));
    EXPECT_EQ(fromNull.getType(), Type::STRING);
    EXPECT_EQ(fromNull.asString(), "");
    EXPECT_TRUE(fromNull.asBool());
    EXPECT_EQ(fromNull.asInt(), 0);
}

// One row of expected conversions; a null asString means that row's string is not checked.
struct Conversion {
    Value value;
    int asInt;
    double asDouble;
    bool asBool;
    const char* asString;
};

TEST(ValueTest, ConvertsEveryKind) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    ValueMap map{{"a", Value(1)}};
    // Numbers truncate toward zero in asInt (2.9 gives 2, -2.9 gives -2), clamp beyond int range,
    // and NaN gives 0. Floats print with 7 fraction digits and doubles with 16. Strings convert
    // through their leading number, and only the exact "0" and "false" read as false, so "0.0" and
    // "False" are true. Containers give 0, false and an empty string.
    const Conversion cases[] = {
        {Value(), 0, 0.0, false, ""},
        {Value(static_cast<unsigned char>('A')), 65, 65.0, true, "A"},
        {Value(static_cast<unsigned char>(0)), 0, 0.0, false, nullptr},
        {Value(-42), -42, -42.0, true, "-42"},
        {Value(0), 0, 0.0, false, "0"},
        {Value(2.9f), 2, 2.9f, true, "2.9000001"},
        {Value(3.0f), 3, 3.0, true, "3.0000000"},
        {Value(-2.9), -2, -2.9, true, "-2.8999999999999999"},
        {Value(0.1), 0, 0.1, true, "0.1000000000000000"},
        {Value(0.0), 0, 0.0, false, "0.0000000000000000"},
        {Value(1e300), INT_MAX, 1e300, true, nullptr},
        {Value(-1e300), INT_MIN, -1e300, true, nullptr},
        {Value(nan), 0, nan, true, nullptr},
        {Value(true), 1, 1.0, true, "true"},
        {Value(false), 0, 0.0, false, "false"},
        {Value("12abc"), 12, 12.0, true, "12abc"},
        {Value("  -7"), -7, -7.0, true, "  -7"},
        {Value("abc"), 0, 0.0, true, "abc"},
        {Value("false"), 0, 0.0, false, "false"},
        {Value("False"), 0, 0.0, true, "False"},
        {Value("0"), 0, 0.0, false, "0"},
        {Value("0.0"), 0, 0.0, true, "0.0"},
        {Value(""), 0, 0.0, true, ""},
        {Value("99999999999"), INT_MAX, 99999999999.0, true, "99999999999"},
        {Value("-99999999999"), INT_MIN, -99999999999.0, true, "-99999999999"},
        {Value("3.14159265"), 3, 3.1415926, true, "3.14159265"},
        {Value(ValueVector{Value(1)}), 0, 0.0, false, ""},
        {Value(map), 0, 0.0, false, ""},
        {Value(ValueMapIntKey{{1, Value(2)}}), 0, 0.0, false, ""},
    };
    for (const Conversion& c : cases) {
        SCOPED_TRACE(c.value.getDescription());
        EXPECT_EQ(c.value.asInt(), c.asInt);
        // NaN never equals itself, so that row is checked with isnan and its asFloat is skipped.
        if (std::isnan(c.asDouble)) {
            EXPECT_TRUE(std::isnan(c.value.asDouble()));
        } else {
            EXPECT_DOUBLE_EQ(c.value.asDouble(), c.asDouble);
            EXPECT_FLOAT_EQ(c.value.asFloat(), static_cast<float>(c.asDouble));
        }
        EXPECT_EQ(c.value.asBool(), c.asBool);
        if (c.asString != nullptr) {
            EXPECT_EQ(c.value.asString(), c.asString);
        }
    }
}

// Byte 0 converts to a one-character string holding a NUL, not to an empty string, which is why
// the table leaves that row's string unchecked.
TEST(ValueTest, ByteZeroIsAOneCharacterString) {
    EXPECT_EQ(Value(static_cast<unsigned char>(0)).asString(), std::string(1, '\0'));
}

// asFloat narrows without clamping, so a double or numeric string outside float range becomes an
// infinity of the same sign.
TEST(ValueTest, FloatOfAHugeDoubleIsInfinite) {
    EXPECT_EQ(Value(1e300).asFloat(), std::numeric_limits<float>::infinity());
    EXPECT_EQ(Value(-1e300).asFloat(), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(Value("1e300").asFloat(), std::numeric_limits<float>::infinity());
}

// Assignment and copy construction both duplicate nested containers, so changes to either side
// never reach the other.
TEST(ValueTest, CopiesAreDeep) {
    Value source(ValueMap{{"list", Value(ValueVector{Value("x")})}});
    Value target(3);
    target = source;
    EXPECT_EQ(target.getType(), Type::MAP);
    target.asValueMap()["list"].asValueVector().push_back(Value(1));
    target.asValueMap()["extra"] = Value(true);

    EXPECT_EQ(source.asValueMap().size(), 1u);
    EXPECT_EQ(source.asValueMap().at("list").asValueVector().size(), 1u);
    EXPECT_EQ(target.asValueMap().at("list").asValueVector().size(), 2u);

    Value copied(source);
    source.asValueMap().clear();
    EXPECT_EQ(copied.asValueMap().size(), 1u);
}

// The right-hand side here lives inside the target, so assignment must take the new contents
// before releasing the old ones, or they would be lost. Plain self-assignment through an alias
// must leave the value as it was.
TEST(ValueTest, AssigningFromInsideItselfKeepsTheSource) {
    Value nested(ValueMap{{"inner", Value(ValueMap{{"k", Value("kept")}})}});
    nested = nested.asValueMap()["inner"];
    EXPECT_EQ(nested.asValueMap().at("k").asString(), "kept");

    Value list(ValueVector{Value("only")});
    list = std::move(list.asValueVector()[0]);
    EXPECT_EQ(list.asString(), "only");

    Value self("same");
    Value& alias = self;
    self = alias;
    EXPECT_EQ(self.asString(), "same");
}

// Both move assignment and move construction leave the source as NONE.
TEST(ValueTest, MoveLeavesTheSourceEmpty) {
    Value source(ValueVector{Value(1), Value(2)});
    Value target("old");
    target = std::move(source);
    EXPECT_EQ(source.getType(), Type::NONE);
    EXPECT_EQ(target.asValueVector().size(), 2u);

    Value constructed(std::move(target));
    EXPECT_EQ(target.getType(), Type::NONE);
    EXPECT_EQ(constructed.asValueVector().size(), 2u);
}

// reset to the kind already held keeps the contents; reset to another kind gives an empty or zero
// value of that kind; clear gives NONE.
TEST(ValueTest, ResetAndClear) {
    Value value("text");
    value.reset(Type::STRING);
    EXPECT_EQ(value.asString(), "text");

    value.reset(Type::VECTOR);
    EXPECT_EQ(value.getType(), Type::VECTOR);
    EXPECT_TRUE(value.asValueVector().empty());
    value.asValueVector().push_back(Value(1));

    value.reset(Type::INTEGER);
    EXPECT_EQ(value.getType(), Type::INTEGER);
    EXPECT_EQ(value.asInt(), 0);

    value.reset(Type::INT_KEY_MAP);
    EXPECT_EQ(value.getDescription(), "\n{\n}\n");

    value.clear();
    EXPECT_EQ(value.getType(), Type::NONE);
}

// Const access of the wrong kind returns the shared empty constants, which the test confirms by
// comparing addresses.
TEST(ValueTest, ConstContainerAccessOfAnotherKindAnswersTheEmptyConstant) {
    const Value number(1);
    EXPECT_EQ(&number.asValueVector(), &kite::ValueVectorNull);
    EXPECT_EQ(&number.asValueMap(), &kite::ValueMapNull);
    EXPECT_EQ(Value::Null.getType(), Type::NONE);
    EXPECT_TRUE(kite::ValueMapIntKeyNull.empty());
}

// Mutable access of the wrong kind fails an assert that ends the process with the message shown.
TEST(ValueDeathTest, MutableContainerAccessOfAnotherKindStops) {
    kite_test::logToStderr();
    Value number(1);
    EXPECT_DEATH(number.asValueVector(), "Assert failed: The value is not a vector");
    EXPECT_DEATH(number.asValueMap(), "Assert failed: The value is not a map");
}

// Every description starts and ends with a newline, and NONE prints nothing between them.
TEST(ValueTest, DescribesScalarsAndEmptyContainers) {
    EXPECT_EQ(Value().getDescription(), "\n\n");
    EXPECT_EQ(Value(7).getDescription(), "\n7\n");
    EXPECT_EQ(Value(ValueVector{}).getDescription(), "\n[\n]\n");
    EXPECT_EQ(Value(ValueMap{}).getDescription(), "\n{\n}\n");
}

// Each nesting level adds one tab. Vector items print as "index: value" and map entries as "key:
// value"; a nested container prints after "key: " on its own lines, one tab deeper.
TEST(ValueTest, DescribesNestedContainersWithTabs) {
    EXPECT_EQ(Value(ValueMap{{"a", Value(1)}}).getDescription(), "\n{\n\ta: 1\n}\n");
    EXPECT_EQ(Value(ValueMap{{"v", Value(ValueVector{Value("x")})}}).getDescription(),
              "\n{\n\tv: \n\t[\n\t\t0: x\n\t]\n}\n");
    EXPECT_EQ(
        Value(ValueVector{Value(true), Value(ValueMapIntKey{{-3, Value()}})}).getDescription(),
        "\n[\n\t0: true\n\t1: \n\t{\n\t\t-3: \n\t}\n]\n");
}

}  // namespace
