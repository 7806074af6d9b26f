/*
 * Parses decimal text independently of the process locale: the text is copied to a bounded buffer,
 * its fraction is cut to seven digits, and strtod_l reads it with a "C" locale that is created
 * once.
 */
#include "kite/base/Utils.h"

#include <locale.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace kite {
namespace utils {
namespace {

constexpr size_t kTextLimit = 255;
constexpr size_t kFractionDigits = 7;

// Drops the fraction digits after the seventh, moving what follows them (an exponent) up.
void cutFraction(char* text) {
    char* point = std::strchr(text, '.');
    if (!point) {
        return;
    }
    char* digits = point + 1;
    size_t count = 0;
    while (std::isdigit(static_cast<unsigned char>(digits[count]))) {
        ++count;
    }
    if (count > kFractionDigits) {
        char* rest = digits + count;
        // Example: "3.1415926535e2" has 10 fraction digits; "e2" and the terminator move up behind
        // "3.1415926", giving "3.1415926e2".
        std::memmove(digits + kFractionDigits, rest, std::strlen(rest) + 1);
    }
}

locale_t cLocale() {
    // Created on the first call and reused, so '.' is read as the decimal point whatever the
    // current locale is.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return locale;
}

}  // namespace

double atof(const char* text) {
    if (!text) {
        return 0.0;
    }
    char buffer[kTextLimit + 1];
    std::strncpy(buffer, text, kTextLimit);
    buffer[kTextLimit] = '\0';
    cutFraction(buffer);
    return strtod_l(buffer, nullptr, cLocale());
}

}  // namespace utils
}  // namespace kite
