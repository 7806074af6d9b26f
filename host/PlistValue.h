#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace host {

// One object of a property list: what the platform's serialization reads and writes.
class PlistValue {
public:
    enum class Kind { Boolean, Integer, Real, String, Data, Date, Array, Dictionary };
    using Array = std::vector<PlistValue>;
    using Dictionary = std::map<std::string, PlistValue>;

    static PlistValue boolean(bool value);
    static PlistValue integer(int64_t value);
    static PlistValue real(double value);
    // A real the list stored in 4 bytes.
    static PlistValue singleReal(float value);
    static PlistValue string(std::string text);
    static PlistValue data(std::string bytes);
    // Seconds since 2001-01-01 00:00 UTC.
    static PlistValue date(double seconds);
    static PlistValue array(Array items = {});
    static PlistValue dictionary(Dictionary entries = {});

    Kind kind() const { return _kind; }

    // Each accessor answers the held content of its own kind and a zero value for others.
    bool booleanValue() const { return _kind == Kind::Boolean && _boolean; }
    int64_t integerValue() const { return _kind == Kind::Integer ? _integer : 0; }
    double realValue() const { return _kind == Kind::Real || _kind == Kind::Date ? _real : 0.0; }
    // A real stored in 4 bytes, which the platform reads as a float.
    bool isSingleReal() const { return _kind == Kind::Real && _single; }
    // The text of a string, or the bytes of data.
    const std::string& bytes() const { return _bytes; }
    const Array& items() const { return _items; }
    Array& items() { return _items; }
    const Dictionary& entries() const { return _entries; }
    Dictionary& entries() { return _entries; }

private:
    explicit PlistValue(Kind kind) : _kind(kind) {}

    Kind _kind;
    bool _boolean = false;
    bool _single = false;
    int64_t _integer = 0;
    double _real = 0.0;
    std::string _bytes;
    Array _items;
    Dictionary _entries;
};

// Whether text is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF),
// the condition for the platform to take it as a string or a key.
bool isValidUTF8(const std::string& text);

}  // namespace host
