/*
 * Builds property-list values through named constructors that each set the kind and its one
 * payload field, and checks text as UTF-8 by decoding every multi-byte sequence and refusing bad
 * lead or continuation bytes, overlong forms, surrogates and values past U+10FFFF.
 */
#include "host/PlistValue.h"

#include <utility>

namespace host {

PlistValue PlistValue::boolean(bool value) {
    PlistValue v(Kind::Boolean);
    v._boolean = value;
    return v;
}

PlistValue PlistValue::integer(int64_t value) {
    PlistValue v(Kind::Integer);
    v._integer = value;
    return v;
}

PlistValue PlistValue::real(double value) {
    PlistValue v(Kind::Real);
    v._real = value;
    return v;
}

PlistValue PlistValue::singleReal(float value) {
    // Built as an ordinary real first, so kind and value match real(); only the flag records the
    // 4-byte width.
    PlistValue v = real(value);
    v._single = true;
    return v;
}

PlistValue PlistValue::string(std::string text) {
    PlistValue v(Kind::String);
    v._bytes = std::move(text);
    return v;
}

PlistValue PlistValue::data(std::string bytes) {
    PlistValue v(Kind::Data);
    v._bytes = std::move(bytes);
    return v;
}

PlistValue PlistValue::date(double seconds) {
    PlistValue v(Kind::Date);
    // A date shares the real's storage, which is why realValue answers it for dates too.
    v._real = seconds;
    return v;
}

PlistValue PlistValue::array(Array items) {
    PlistValue v(Kind::Array);
    v._items = std::move(items);
    return v;
}

PlistValue PlistValue::dictionary(Dictionary entries) {
    PlistValue v(Kind::Dictionary);
    v._entries = std::move(entries);
    return v;
}

bool isValidUTF8(const std::string& text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* end = p + text.size();
    while (p < end) {
        unsigned char lead = *p++;
        if (lead < 0x80) {
            continue;
        }
        int more;
        uint32_t code;
        uint32_t least;
        // The lead byte gives how many continuation bytes follow, its payload bits and the least
        // code point that length may carry: 0xC3 matches 110xxxxx, so one more byte follows with
        // payload 0x03.
        if ((lead & 0xE0) == 0xC0) {
            more = 1, code = lead & 0x1F, least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            more = 2, code = lead & 0x0F, least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            more = 3, code = lead & 0x07, least = 0x10000;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is refused.
        if (end - p < more) {
            return false;
        }
        for (int i = 0; i < more; ++i) {
            if ((p[i] & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (p[i] & 0x3F);
        }
        p += more;
        // Overlong example: C0 80 decodes to 0, below the 0x80 that a two-byte form requires, so
        // it is refused.
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
    }
    return true;
}

}  // namespace host
