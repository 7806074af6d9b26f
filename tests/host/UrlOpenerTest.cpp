/*
 * Checks the URL opener. urlOpenCommand turns an http or https URL, with the scheme matched in any
 * case, into the argument list xdg-open followed by the URL; any other input gives an empty list.
 * openURL logs a refused URL and never asks the spawner about it; for an accepted URL it returns
 * whatever the spawner answers. spawnDetached runs a program found through PATH; it logs and
 * returns false when the program is missing, and returns false for an empty list.
 */
#include "host/UrlOpener.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Argv = std::vector<std::string>;

TEST(UrlOpener, OpensOnlyHttpAndHttpsWithTheUrlAsOneArgument) {
    // The second URL holds spaces, quotes and shell characters, yet it must come back as one
    // unchanged argument. An upper-case scheme is accepted as well.
    const char* const opened[] = {
        "http://example.org",
        "https://example.org/a b?q=1;rm -rf ~&x=$(id)",
        "HTTPS://Example.org/",
    };
    for (const char* url : opened) {
        EXPECT_EQ(host::urlOpenCommand(url), (Argv{"xdg-open", url})) << url;
    }
    // Refused: an empty string, a scheme with nothing after it, schemes other than http and https,
    // a URL with a leading space or dash, and a scheme that merely begins with "http".
    const char* const refused[] = {
        "",
        "http://",
        "https:",
        "file:///etc/passwd",
        "ftp://example.org",
        "javascript:alert(1)",
        " http://example.org",
        "-http://example.org",
        "mailto:a@example.org",
        "httpx://example.org",
    };
    for (const char* url : refused) {
        EXPECT_TRUE(host::urlOpenCommand(url).empty()) << url;
    }
}

TEST(UrlOpener, AsksTheSpawnerOnlyForWebUrlsAndAnswersWhatItAnswers) {
    std::vector<Argv> spawned;
    bool answer = true;
    // Records every list it is asked to run and returns the current answer, so the test can show
    // that openURL returns the spawner's result.
    auto spawner = [&](const Argv& argv) {
        spawned.push_back(argv);
        return answer;
    };
    kite_test::LogCapture log;
    EXPECT_FALSE(host::openURL("file:///etc/passwd", spawner));
    EXPECT_NE(log.text().find("file:///etc/passwd"), std::string::npos);
    EXPECT_TRUE(spawned.empty());

    EXPECT_TRUE(host::openURL("https://example.org", spawner));
    answer = false;
    // With the answer now false, an accepted URL still reaches the spawner, but openURL reports
    // failure.
    EXPECT_FALSE(host::openURL("http://example.org", spawner));
    EXPECT_EQ(spawned, (std::vector<Argv>{{"xdg-open", "https://example.org"},
                                          {"xdg-open", "http://example.org"}}));
}

TEST(UrlOpener, SpawnsAProgramFoundInThePath) {
    // The program "true" is found through PATH; the extra argument is only passed along to it.
    EXPECT_TRUE(host::spawnDetached({"true", "https://example.org"}));
    kite_test::LogCapture log;
    EXPECT_FALSE(host::spawnDetached({"kite-no-such-program"}));
    EXPECT_NE(log.text().find("kite-no-such-program"), std::string::npos);
    EXPECT_FALSE(host::spawnDetached({}));
}

}  // namespace
