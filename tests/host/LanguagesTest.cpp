/*
 * Checks that preferredLanguages reads the locale variables in order, with each case's variables
 * set or unset through ScopedEnv and restored after it.
 */
#include "host/Languages.h"

#include <gtest/gtest.h>

#include "tests/support/ScopedEnv.h"

namespace {

using kite_test::ScopedEnv;
using Languages = std::vector<std::string>;

TEST(Languages, FromTheLocaleSettingsInOrder) {
    struct Case {
        const char* language;
        const char* all;
        const char* messages;
        const char* lang;
        Languages expected;
    } cases[] = {
        {nullptr, nullptr, nullptr, "zh_CN.UTF-8", {"zh"}},
        {nullptr, nullptr, nullptr, "pt-BR", {"pt"}},
        {nullptr, nullptr, "de_DE@euro", "fr_FR", {"de"}},
        {nullptr, "ja_JP.UTF-8", "de_DE", "fr_FR", {"ja"}},
        {"sv:en_GB:sv", "ja_JP", nullptr, nullptr, {"sv", "en"}},
        {"", nullptr, nullptr, "ES_es", {"es"}},
        {nullptr, "C", nullptr, "it_IT", {"it"}},
        {nullptr, "POSIX", nullptr, nullptr, {"en"}},
        {nullptr, nullptr, nullptr, nullptr, {"en"}},
        {"x:1a:toolong:k\xC3\xA9", nullptr, nullptr, "ru_RU", {"ru"}},
    };
    for (const Case& c : cases) {
        ScopedEnv language("LANGUAGE", c.language);
        ScopedEnv all("LC_ALL", c.all);
        ScopedEnv messages("LC_MESSAGES", c.messages);
        ScopedEnv lang("LANG", c.lang);
        // The table shows that LANGUAGE wins when set and non-empty, then LC_ALL, LC_MESSAGES and
        // LANG. Codes are cut to a lowercase language such as "pt" from "pt-BR", and duplicates
        // are dropped. "C" in LC_ALL is passed over for LANG, and POSIX or nothing set gives "en".
        // Malformed entries fall through to LANG.
        EXPECT_EQ(host::preferredLanguages(), c.expected)
            << (c.language ? c.language : "-") << " " << (c.lang ? c.lang : "-");
    }
}

}  // namespace
