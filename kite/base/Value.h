#pragma once

#include <climits>
#include <cstdint>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace kite {

class Value;

using ValueVector = std::vector<Value>;
// Unordered: iteration follows the hash table, and nothing sorts the keys.
using ValueMap = std::unordered_map<std::string, Value>;
using ValueMapIntKey = std::unordered_map<int, Value>;

// A dynamically typed value: nothing, a number, a text, or a nested vector or map. Strings and
// containers live on the heap, owned by the one value that holds them; copies are deep.
class Value {
public:
    // Stored in files and switched on by writers: keep the numbers.
    enum class Type : std::int32_t {
        NONE = 0,
        BYTE = 1,
        INTEGER = 2,
        FLOAT = 3,
        DOUBLE = 4,
        BOOLEAN = 5,
        STRING = 6,
        VECTOR = 7,
        MAP = 8,
        INT_KEY_MAP = 9,
    };

    static const Value Null;

    Value();
    Value(unsigned char byte);
    Value(int number);
    // Other integer types (long, unsigned, char ...) become integers, saturated to int's range.
    template <typename T, typename std::enable_if_t<
                              std::is_integral_v<T> && !std::is_same_v<T, bool> &&
                                  !std::is_same_v<T, int> && !std::is_same_v<T, unsigned char>,
                              int> = 0>
    Value(T number) : Value(saturateToInt(number)) {}
    Value(float number);
    Value(double number);
    Value(bool flag);
    // A null pointer gives an empty string.
    Value(const char* text);
    Value(const std::string& text);
    Value(std::string&& text);
    // Any other pointer would otherwise turn silently into a boolean.
    template <typename T,
              typename std::enable_if_t<!std::is_same_v<std::remove_cv_t<T>, char>, int> = 0>
    Value(T*) = delete;
    Value(const ValueVector& vector);
    Value(ValueVector&& vector);
    Value(const ValueMap& map);
    Value(ValueMap&& map);
    Value(const ValueMapIntKey& map);
    Value(ValueMapIntKey&& map);

    Value(const Value& other);
    Value(Value&& other) noexcept;
    // Both assignments are safe when the source lives inside the target (v = v.asValueMap()["k"]).
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value();

    Type getType() const { return _type; }

    // Frees what the value owns; the kind becomes NONE.
    void clear();
    // Keeps the content when the kind is already `type`; otherwise clears and, for strings and
    // containers, starts an empty one.
    void reset(Type type);

    // Conversions never fail: what does not convert gives 0, 0.0, false or "".
    int asInt() const;
    float asFloat() const;
    double asDouble() const;
    bool asBool() const;
    std::string asString() const;

    // The const forms answer an empty shared container for a value of another kind; the others
    // stop the process, so check the kind of values read from outside data first.
    const ValueVector& asValueVector() const;
    ValueVector& asValueVector();
    const ValueMap& asValueMap() const;
    ValueMap& asValueMap();

    // A multi-line dump: nested containers are indented with tabs, map entries in hash order.
    std::string getDescription() const;

private:
    template <typename T>
    static int saturateToInt(T number) {
        if constexpr (std::is_signed_v<T>) {
            std::intmax_t wide = number;
            return wide < INT_MIN ? INT_MIN : wide > INT_MAX ? INT_MAX : static_cast<int>(wide);
        } else {
            std::uintmax_t wide = number;
            return wide > INT_MAX ? INT_MAX : static_cast<int>(wide);
        }
    }

    void takeOver(Value& other);
    void describe(int depth, std::string& out) const;
    template <typename Map>
    static void describeMap(const Map& map, int depth, std::string& out);

    union {
        unsigned char byteVal;
        int intVal;
        float floatVal;
        double doubleVal;
        bool boolVal;
        std::string* strVal;
        ValueVector* vectorVal;
        ValueMap* mapVal;
        ValueMapIntKey* intKeyMapVal;
    } _field;
    Type _type;
};

extern const ValueVector ValueVectorNull;
extern const ValueMap ValueMapNull;
extern const ValueMapIntKey ValueMapIntKeyNull;

}  // namespace kite
