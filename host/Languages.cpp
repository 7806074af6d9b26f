/*
 * Reads the user's languages from the locale environment variables: each variable's value is split
 * at ':', every entry is cut down to a lower-case letter code, and the first variable that yields
 * any code decides the whole list.
 */
#include "host/Languages.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace host {
namespace {

// The language part of a locale name, lower case; empty for "C", "POSIX" and anything that
// is not a plain code.
std::string languageCode(const std::string& locale) {
    // Keeps everything before the first territory, codeset or modifier separator, so "de@euro"
    // keeps "de"; a name with no separator is taken whole.
    std::string code = locale.substr(0, locale.find_first_of("_-.@"));
    if (code.size() < 2 || code.size() > 3 || code == "C" || code == "POSIX") {
        return "";
    }
    for (char& c : code) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        } else if (c < 'a' || c > 'z') {
            return "";
        }
    }
    return code;
}

std::vector<std::string> languagesIn(const char* variable) {
    std::vector<std::string> codes;
    const char* value = std::getenv(variable);
    std::istringstream list(value ? value : "");
    for (std::string entry; std::getline(list, entry, ':');) {
        std::string code = languageCode(entry);
        // A repeated code keeps its first place, so "de_DE:de_AT" gives a single "de".
        if (!code.empty() && std::find(codes.begin(), codes.end(), code) == codes.end()) {
            codes.push_back(code);
        }
    }
    return codes;
}

}  // namespace

std::vector<std::string> preferredLanguages() {
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        std::vector<std::string> codes = languagesIn(variable);
        if (!codes.empty()) {
            return codes;
        }
    }
    return {"en"};
}

}  // namespace host
