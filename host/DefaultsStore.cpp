/*
 * Keeps user settings as a dictionary read from a property-list file when the store is made,
 * answers lookups from that dictionary first and from registered fallbacks second, and writes the
 * whole dictionary back after every accepted change. Loading clears leftovers of interrupted
 * writes, then parses; a file whose root is not a dictionary is renamed aside and the store starts
 * empty. Every accessor and change takes the one mutex, and the typed getters convert through the
 * small parsing helpers above the class code. A failed write sets a flag that synchronize or the
 * next change retries.
 */
#include "host/DefaultsStore.h"

#include <fcntl.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "host/FileManager.h"
#include "host/Languages.h"
#include "host/LogSink.h"
#include "host/PropertyList.h"
#include "host/StandardFolders.h"

namespace host {
namespace {

constexpr const char* kStoreFileName = "UserDefaults.plist";
// moveAside tries at most this many names: ".refused", then ".refused.1" up to ".refused.99".
constexpr int kMaxRefusedCopies = 100;

// Clamps rather than casts blindly, since converting an out-of-range double to int is undefined:
// NaN gives 0, 3e9 gives INT_MAX, -3e9 gives INT_MIN, and anything else truncates toward zero, so
// 2.9 gives 2 and -2.9 gives -2.
int saturatedInt(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    if (value <= static_cast<double>(INT_MIN)) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

// Skips space and the characters tab through carriage return (tab, newline, vertical tab, form
// feed, return); the terminating zero is outside that set, so the scan stops at the end of the
// text.
const char* skipSpace(const char* text) {
    while (*text == ' ' || (*text >= '\t' && *text <= '\r')) {
        ++text;
    }
    return text;
}

// strtoll reads an optional sign and decimal digits and stops at the first other character, giving
// 0 when there are none; the result is then clamped, so "  42abc" gives 42, "1e3" gives 1 and
// "9999999999" gives INT_MAX.
int leadingInt(const std::string& text) {
    long long value = std::strtoll(skipSpace(text.c_str()), nullptr, 10);
    if (value > INT_MAX) {
        return INT_MAX;
    }
    return value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

// strtod takes the longest numeric prefix: "2.5kg" gives 2.5 and "abc" gives 0.
double leadingDouble(const std::string& text) {
    return std::strtod(skipSpace(text.c_str()), nullptr);
}

// Skips one sign and any leading zeros, then lets the first remaining character decide: "007" and
// "yes" are true, while "-0", "0.5" (the dot follows the zeros) and "no" are false.
bool leadingBool(const std::string& text) {
    const char* p = skipSpace(text.c_str());
    if (*p == '+' || *p == '-') {
        ++p;
    }
    while (*p == '0') {
        ++p;
    }
    return *p == 'Y' || *p == 'y' || *p == 'T' || *p == 't' || (*p >= '1' && *p <= '9');
}

// Tries 15, 16 and 17 significant digits and keeps the first text that reads back to the same
// double, so 0.1 prints as "0.1" and not as "0.10000000000000001". When no width matches, as for
// NaN, which never equals itself, the 17-digit text from the last pass is returned.
std::string shortestText(double value) {
    char text[32];
    for (int digits = 15; digits <= 17; ++digits) {
        std::snprintf(text, sizeof(text), "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value) {
            break;
        }
    }
    return text;
}

// Booleans become 1 or 0 and strings their leading number; data, arrays and dictionaries have no
// number.
std::optional<double> numberOf(const PlistValue& value) {
    switch (value.kind()) {
        case PlistValue::Kind::Boolean:
            return value.booleanValue() ? 1.0 : 0.0;
        case PlistValue::Kind::Integer:
            return static_cast<double>(value.integerValue());
        case PlistValue::Kind::Real:
            return value.realValue();
        case PlistValue::Kind::String:
            return leadingDouble(value.bytes());
        default:
            return std::nullopt;
    }
}

// Walks arrays and dictionaries recursively, so a bad string or key at any depth refuses the whole
// value; data and the numeric kinds pass without checks.
bool isStorable(const PlistValue& value) {
    switch (value.kind()) {
        case PlistValue::Kind::String:
            // A zero byte would end the text in the file.
            return isValidUTF8(value.bytes()) && value.bytes().find('\0') == std::string::npos;
        case PlistValue::Kind::Array:
            for (const PlistValue& item : value.items()) {
                if (!isStorable(item)) {
                    return false;
                }
            }
            return true;
        case PlistValue::Kind::Dictionary:
            for (const auto& [key, item] : value.entries()) {
                if (!isValidUTF8(key) || !isStorable(item)) {
                    return false;
                }
            }
            return true;
        default:
            return true;
    }
}

// Keeps a file the store cannot read for whoever wants to look into it, under a name that
// says so and that no earlier refused file holds, so that the next change cannot replace it.
void moveAside(const std::string& path) {
    // RENAME_NOREPLACE makes the rename fail with EEXIST rather than overwrite an earlier kept
    // file, so only that error moves on to the next suffix: with "x.refused" and "x.refused.1"
    // taken, the file lands on "x.refused.2".
    for (int copy = 0; copy < kMaxRefusedCopies; ++copy) {
        const std::string aside =
            path + ".refused" + (copy == 0 ? std::string() : "." + std::to_string(copy));
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) {
            host::log("host: kept it as %s", aside.c_str());
            return;
        }
        // Any other error ends the search at once, and errno still holds it for the log line
        // below.
        if (errno != EEXIST) {
            break;
        }
    }
    host::log("host: cannot move %s aside: %s", path.c_str(), std::strerror(errno));
}

// Missing file gives an empty store with no log line; a file that parses but whose root is, say,
// an array counts as unreadable and is moved aside like a corrupt one.
PlistValue::Dictionary load(const std::string& path) {
    FileManager::shared().removeStaleTemporaries(path);
    if (!FileManager::shared().fileExistsAtPath(path)) {
        return {};
    }
    std::optional<PlistValue> root = readPropertyListFile(path);
    if (!root || root->kind() != PlistValue::Kind::Dictionary) {
        host::log("host: the settings in %s are unreadable; starting empty", path.c_str());
        moveAside(path);
        return {};
    }
    // The entries are moved out of the parsed root, which is discarded on return.
    return std::move(root->entries());
}

}  // namespace

// Both function-local statics are initialised once, thread-safely: the first call builds the store
// (reading the file) and then runs the lambda, which registers the languages exactly once.
DefaultsStore& DefaultsStore::standard() {
    static DefaultsStore store(documentsFolder() + "/" + kStoreFileName);
    static const bool languagesRegistered = [] {
        PlistValue::Array languages;
        for (std::string& code : preferredLanguages()) {
            languages.push_back(PlistValue::string(std::move(code)));
        }
        // Registered values sit behind stored ones in objectForKey, so a saved "AppleLanguages"
        // overrides this list.
        store.registerDefaults({{"AppleLanguages", PlistValue::array(std::move(languages))}});
        return true;
    }();
    (void)languagesRegistered;
    return store;
}

// _path is declared before _values, so it already holds the moved path when load reads it.
DefaultsStore::DefaultsStore(std::string path) : _path(std::move(path)), _values(load(_path)) {}

// A key registered twice keeps the later value; registrations live only in memory.
void DefaultsStore::registerDefaults(const PlistValue::Dictionary& defaults) {
    std::lock_guard<std::mutex> lock(_mutex);
    for (const auto& [key, value] : defaults) {
        _registered.insert_or_assign(key, value);
    }
}

// Answers a copy taken under the lock, so the caller's value stays valid if another thread changes
// the key afterwards.
std::optional<PlistValue> DefaultsStore::objectForKey(const std::string& key) const {
    std::lock_guard<std::mutex> lock(_mutex);
    if (auto found = _values.find(key); found != _values.end()) {
        return found->second;
    }
    if (auto found = _registered.find(key); found != _registered.end()) {
        return found->second;
    }
    return std::nullopt;
}

// Strings go to leadingBool, not numberOf, so "yes" is true even though its leading number is 0;
// for numbers, any non-zero value, 0.5 and NaN included, is true.
std::optional<bool> DefaultsStore::boolForKey(const std::string& key) const {
    std::optional<PlistValue> value = objectForKey(key);
    if (value && value->kind() == PlistValue::Kind::String) {
        return leadingBool(value->bytes());
    }
    std::optional<double> number = value ? numberOf(*value) : std::nullopt;
    if (!number) {
        return std::nullopt;
    }
    return *number != 0.0;
}

std::optional<int> DefaultsStore::intForKey(const std::string& key) const {
    std::optional<PlistValue> value = objectForKey(key);
    if (!value) {
        return std::nullopt;
    }
    // Example: 4294967301 (2^32 + 5) gives 5.
    if (value->kind() == PlistValue::Kind::Integer) {
        // The platform's 32-bit view of a wider integer keeps its low bits.
        return static_cast<int>(static_cast<uint32_t>(value->integerValue()));
    }
    // Strings are read as integers directly, so "3.9" gives 3; reals and booleans go through
    // saturatedInt, so 3.9 gives 3 and true gives 1.
    if (value->kind() == PlistValue::Kind::String) {
        return leadingInt(value->bytes());
    }
    std::optional<double> number = numberOf(*value);
    if (!number) {
        return std::nullopt;
    }
    return saturatedInt(*number);
}

std::optional<float> DefaultsStore::floatForKey(const std::string& key) const {
    std::optional<double> number = doubleForKey(key);
    if (!number) {
        return std::nullopt;
    }
    return static_cast<float>(*number);
}

std::optional<double> DefaultsStore::doubleForKey(const std::string& key) const {
    std::optional<PlistValue> value = objectForKey(key);
    return value ? numberOf(*value) : std::nullopt;
}

// A real prints at its shortest round-trip text, 0.1 as "0.1"; data, arrays and dictionaries give
// nothing.
std::optional<std::string> DefaultsStore::stringForKey(const std::string& key) const {
    std::optional<PlistValue> value = objectForKey(key);
    if (!value) {
        return std::nullopt;
    }
    switch (value->kind()) {
        case PlistValue::Kind::String:
            return value->bytes();
        case PlistValue::Kind::Integer:
            return std::to_string(value->integerValue());
        case PlistValue::Kind::Boolean:
            return std::string(value->booleanValue() ? "1" : "0");
        case PlistValue::Kind::Real:
            return shortestText(value->realValue());
        default:
            return std::nullopt;
    }
}

// Only the data kind answers; a string is not converted to bytes.
std::optional<std::string> DefaultsStore::dataForKey(const std::string& key) const {
    std::optional<PlistValue> value = objectForKey(key);
    if (!value || value->kind() != PlistValue::Kind::Data) {
        return std::nullopt;
    }
    return value->bytes();
}

// Validation reads only the arguments, so it runs before the lock is taken; an accepted value
// replaces any earlier one and stays in memory even when the save fails.
bool DefaultsStore::setObject(const std::string& key, PlistValue value) {
    if (!isValidUTF8(key) || !isStorable(value)) {
        host::log("host: refused a setting that is not UTF-8 text");
        return false;
    }
    std::lock_guard<std::mutex> lock(_mutex);
    _values.insert_or_assign(key, std::move(value));
    return saveLocked();
}

// With nothing pending this answers true without touching the file.
bool DefaultsStore::synchronize() {
    std::lock_guard<std::mutex> lock(_mutex);
    return !_unsaved || saveLocked();
}

// Callers hold _mutex. Writes the whole stored dictionary, never the registered fallbacks, and
// records the outcome for synchronize.
bool DefaultsStore::saveLocked() {
    _unsaved = !writePropertyListFile(PlistValue::dictionary(_values), _path);
    return !_unsaved;
}

}  // namespace host
