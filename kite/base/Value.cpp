/*
 * Implements a tagged value that holds a byte, int, float, double or bool inline, or an owned heap
 * string, vector or map, with conversions between the kinds and a readable dump. _type says which
 * union member is live; clear frees the owned pointer and returns to NONE. Every assignment ends
 * in takeOver, which detaches the source before clearing, so a value can be assigned from
 * something stored inside itself. Copies are deep; moves hand the pointer over and leave the
 * source NONE.
 */
#include "kite/base/Value.h"

#include "kite/base/Assert.h"
#include "kite/base/Utils.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace kite {

// Returned by the const container accessors when the kind does not match; being const, they stay
// empty.
const Value Value::Null;
const ValueVector ValueVectorNull;
const ValueMap ValueMapNull;
const ValueMapIntKey ValueMapIntKeyNull;

namespace {

// Truncates toward zero, saturating at int's range; NaN gives 0.
int truncateToInt(double number) {
    if (std::isnan(number)) {
        return 0;
    }
    // Examples: 3.9 gives 3, -3.9 gives -3, 1e10 gives INT_MAX, and -1e10 gives INT_MIN.
    if (number <= static_cast<double>(INT_MIN)) {
        return INT_MIN;
    }
    if (number >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    return static_cast<int>(number);
}

float narrowToFloat(double number) {
    // Out-of-range doubles become infinities; NaN passes through the cast unchanged.
    if (number > FLT_MAX) {
        return HUGE_VALF;
    }
    if (number < -FLT_MAX) {
        return -HUGE_VALF;
    }
    return static_cast<float>(number);
}

// atoi's reading (white space, sign, digits), saturated at int's range instead of undefined.
int textToInt(const std::string& text) {
    // strtol stops at the first non-digit, so " 42px" gives 42 and "px" gives 0; results outside
    // int's range clamp, so "99999999999" gives INT_MAX.
    long number = std::strtol(text.c_str(), nullptr, 10);
    if (number < INT_MIN) {
        return INT_MIN;
    }
    if (number > INT_MAX) {
        return INT_MAX;
    }
    return static_cast<int>(number);
}

std::string formatFixed(double number, int fractionDigits) {
    // The first call only measures; the string is then sized to fit, and the second call writes
    // into it, with the extra byte landing on the string's own terminator. Example: 2.5 with 7
    // digits gives "2.5000000".
    int length = std::snprintf(nullptr, 0, "%.*f", fractionDigits, number);
    std::string text(static_cast<size_t>(length), '\0');
    std::snprintf(text.data(), text.size() + 1, "%.*f", fractionDigits, number);
    return text;
}

std::string tabs(int depth) {
    // A depth of zero or below gives no indentation.
    return depth > 0 ? std::string(static_cast<size_t>(depth), '\t') : std::string();
}

// The two overloads let describeMap print string keys and int keys through one template.
std::string keyText(const std::string& key) {
    return key;
}

std::string keyText(int key) {
    return std::to_string(key);
}

}  // namespace

// Every constructor zeroes the union before setting the one member its type uses.
Value::Value() : _field{}, _type(Type::NONE) {}

Value::Value(unsigned char byte) : _field{}, _type(Type::BYTE) {
    _field.byteVal = byte;
}

Value::Value(int number) : _field{}, _type(Type::INTEGER) {
    _field.intVal = number;
}

Value::Value(float number) : _field{}, _type(Type::FLOAT) {
    _field.floatVal = number;
}

Value::Value(double number) : _field{}, _type(Type::DOUBLE) {
    _field.doubleVal = number;
}

Value::Value(bool flag) : _field{}, _type(Type::BOOLEAN) {
    _field.boolVal = flag;
}

// A null pointer becomes an empty STRING, not NONE.
Value::Value(const char* text) : Value(std::string(text ? text : "")) {}

Value::Value(const std::string& text) : _field{}, _type(Type::STRING) {
    _field.strVal = new std::string(text);
}

Value::Value(std::string&& text) : _field{}, _type(Type::STRING) {
    _field.strVal = new std::string(std::move(text));
}

Value::Value(const ValueVector& vector) : _field{}, _type(Type::VECTOR) {
    _field.vectorVal = new ValueVector(vector);
}

Value::Value(ValueVector&& vector) : _field{}, _type(Type::VECTOR) {
    _field.vectorVal = new ValueVector(std::move(vector));
}

Value::Value(const ValueMap& map) : _field{}, _type(Type::MAP) {
    _field.mapVal = new ValueMap(map);
}

Value::Value(ValueMap&& map) : _field{}, _type(Type::MAP) {
    _field.mapVal = new ValueMap(std::move(map));
}

Value::Value(const ValueMapIntKey& map) : _field{}, _type(Type::INT_KEY_MAP) {
    _field.intKeyMapVal = new ValueMapIntKey(map);
}

Value::Value(ValueMapIntKey&& map) : _field{}, _type(Type::INT_KEY_MAP) {
    _field.intKeyMapVal = new ValueMapIntKey(std::move(map));
}

// Starts as NONE, so the assignment's clear has nothing to free.
Value::Value(const Value& other) : Value() {
    *this = other;
}

// The source is left NONE, owning nothing.
Value::Value(Value&& other) noexcept : Value() {
    takeOver(other);
}

Value::~Value() {
    clear();
}

Value& Value::operator=(const Value& other) {
    if (this == &other) {
        return *this;
    }
    // Built aside first: the source may live inside what this value is about to free.
    Value copy;
    // Container kinds are deep-copied through their constructors; scalar kinds copy the union as
    // is.
    switch (other._type) {
        case Type::STRING:
            copy = Value(*other._field.strVal);
            break;
        case Type::VECTOR:
            copy = Value(*other._field.vectorVal);
            break;
        case Type::MAP:
            copy = Value(*other._field.mapVal);
            break;
        case Type::INT_KEY_MAP:
            copy = Value(*other._field.intKeyMapVal);
            break;
        default:
            copy._field = other._field;
            copy._type = other._type;
            break;
    }
    // takeOver then frees this value's old content and adopts the copy's pointer.
    takeOver(copy);
    return *this;
}

Value& Value::operator=(Value&& other) noexcept {
    if (this != &other) {
        takeOver(other);
    }
    return *this;
}

void Value::takeOver(Value& other) {
    // Detach the source before freeing anything: it may live inside this value's container.
    auto field = other._field;
    Type type = other._type;
    // E.g. v = std::move(v.asValueVector()[0]): the element is emptied before v's vector, which
    // holds it, is deleted.
    other._field = {};
    other._type = Type::NONE;
    clear();
    _field = field;
    _type = type;
}

void Value::clear() {
    switch (_type) {
        case Type::STRING:
            delete _field.strVal;
            break;
        case Type::VECTOR:
            delete _field.vectorVal;
            break;
        case Type::MAP:
            delete _field.mapVal;
            break;
        case Type::INT_KEY_MAP:
            delete _field.intKeyMapVal;
            break;
        default:
            break;
    }
    // Leaves no stale pointer, so a second clear or the destructor frees nothing twice.
    _field = {};
    _type = Type::NONE;
}

void Value::reset(Type type) {
    // The same kind keeps the current content; a different kind discards it for an empty container
    // or a zero scalar.
    if (_type == type) {
        return;
    }
    clear();
    switch (type) {
        case Type::STRING:
            _field.strVal = new std::string();
            break;
        case Type::VECTOR:
            _field.vectorVal = new ValueVector();
            break;
        case Type::MAP:
            _field.mapVal = new ValueMap();
            break;
        case Type::INT_KEY_MAP:
            _field.intKeyMapVal = new ValueMapIntKey();
            break;
        default:
            break;
    }
    _type = type;
}

int Value::asInt() const {
    switch (_type) {
        case Type::BYTE:
            // A byte reads as 0 to 255, never negative.
            return _field.byteVal;
        case Type::INTEGER:
            return _field.intVal;
        case Type::FLOAT:
            return truncateToInt(_field.floatVal);
        case Type::DOUBLE:
            return truncateToInt(_field.doubleVal);
        case Type::BOOLEAN:
            return _field.boolVal ? 1 : 0;
        case Type::STRING:
            return textToInt(*_field.strVal);
        default:
            return 0;
    }
}

float Value::asFloat() const {
    // Every other kind goes through its double, which is 0.0 where nothing converts.
    return _type == Type::FLOAT ? _field.floatVal : narrowToFloat(asDouble());
}

double Value::asDouble() const {
    switch (_type) {
        case Type::BYTE:
            return _field.byteVal;
        case Type::INTEGER:
            return _field.intVal;
        case Type::FLOAT:
            return _field.floatVal;
        case Type::DOUBLE:
            return _field.doubleVal;
        case Type::BOOLEAN:
            return _field.boolVal ? 1.0 : 0.0;
        case Type::STRING:
            // Through utils::atof, so "3.5" reads 3.5 whatever the locale, and only seven fraction
            // digits count.
            return utils::atof(_field.strVal->c_str());
        default:
            return 0.0;
    }
}

bool Value::asBool() const {
    switch (_type) {
        case Type::BYTE:
            return _field.byteVal != 0;
        case Type::INTEGER:
            return _field.intVal != 0;
        case Type::FLOAT:
            return _field.floatVal != 0.0f;
        case Type::DOUBLE:
            return _field.doubleVal != 0.0;
        case Type::BOOLEAN:
            return _field.boolVal;
        case Type::STRING:
            // Only "0" and "false" are false, so "", "no" and "FALSE" all read true.
            return *_field.strVal != "0" && *_field.strVal != "false";
        default:
            return false;
    }
}

std::string Value::asString() const {
    switch (_type) {
        case Type::STRING:
            return *_field.strVal;
        case Type::BYTE:
            // The byte itself as one character, so 65 gives "A", not "65".
            return std::string(1, static_cast<char>(_field.byteVal));
        case Type::INTEGER:
            return std::to_string(_field.intVal);
        case Type::FLOAT:
            // Fixed notation: float 0.1f prints as "0.1000000", and double 1.0 as
            // "1.0000000000000000".
            return formatFixed(_field.floatVal, 7);
        case Type::DOUBLE:
            return formatFixed(_field.doubleVal, 16);
        case Type::BOOLEAN:
            return _field.boolVal ? "true" : "false";
        default:
            return std::string();
    }
}

const ValueVector& Value::asValueVector() const {
    // Any other kind yields the shared empty vector instead of failing.
    return _type == Type::VECTOR ? *_field.vectorVal : ValueVectorNull;
}

ValueVector& Value::asValueVector() {
    // The reference points into this value's own vector and is invalid once the value is cleared,
    // reassigned or reset to another kind.
    KITE_ASSERT(_type == Type::VECTOR, "The value is not a vector");
    return *_field.vectorVal;
}

const ValueMap& Value::asValueMap() const {
    return _type == Type::MAP ? *_field.mapVal : ValueMapNull;
}

ValueMap& Value::asValueMap() {
    KITE_ASSERT(_type == Type::MAP, "The value is not a map");
    return *_field.mapVal;
}

std::string Value::getDescription() const {
    std::string out = "\n";
    describe(0, out);
    return out;
}

void Value::describe(int depth, std::string& out) const {
    switch (_type) {
        case Type::VECTOR: {
            // A nested container starts on a new line after its "index: " prefix; at depth 0 it
            // does not. Example: a vector of 1 and "a" gives "[\n\t0: 1\n\t1: a\n]\n".
            if (depth > 0) {
                out += '\n';
            }
            out += tabs(depth) + "[\n";
            const ValueVector& vector = *_field.vectorVal;
            for (size_t i = 0; i < vector.size(); ++i) {
                out += tabs(depth + 1) + std::to_string(i) + ": ";
                vector[i].describe(depth + 1, out);
            }
            out += tabs(depth) + "]\n";
            break;
        }
        case Type::MAP:
            describeMap(*_field.mapVal, depth, out);
            break;
        case Type::INT_KEY_MAP:
            describeMap(*_field.intKeyMapVal, depth, out);
            break;
        default:
            // Scalars and strings print through asString, one per line; NONE prints as an empty
            // line.
            out += asString() + "\n";
            break;
    }
}

template <typename Map>
void Value::describeMap(const Map& map, int depth, std::string& out) {
    if (depth > 0) {
        out += '\n';
    }
    out += tabs(depth) + "{\n";
    // Entries appear in the map's own iteration order.
    for (const auto& [key, entry] : map) {
        out += tabs(depth + 1) + keyText(key) + ": ";
        entry.describe(depth + 1, out);
    }
    out += tabs(depth) + "}\n";
}

}  // namespace kite
