/*
 * Checks where documentsFolder and cachesFolder point and that they create the folders.
 * KITE_DOCUMENTS and KITE_CACHES name the folders directly: intermediate folders are created, a
 * trailing slash is dropped, and a relative setting becomes an absolute path under the working
 * folder. Without those settings, XDG_DATA_HOME and XDG_CACHE_HOME with "ringtoss" appended are
 * used. When those are unset or relative, HOME/.local/share and HOME/.cache are used instead. The
 * settings are held by ScopedEnv objects, and their scopes decide which values each call sees.
 */
#include "host/StandardFolders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchFolder.h"

namespace {

using kite_test::ScopedEnv;
using kite_test::ScratchFolder;

// True only when stat succeeds and the path is a directory; a missing path or a plain file gives
// false.
bool isFolder(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

TEST(StandardFolders, SettingsNameTheFoldersAndTheyAreCreated) {
    ScratchFolder scratch;
    // The setting has a trailing slash and two levels that do not exist yet; the result must be
    // the path without the slash, with both levels created.
    ScopedEnv documents("KITE_DOCUMENTS", scratch.at("docs/deeper/").c_str());
    ScopedEnv caches("KITE_CACHES", scratch.at("caches").c_str());
    EXPECT_EQ(host::documentsFolder(), scratch.at("docs/deeper"));
    EXPECT_TRUE(isFolder(scratch.at("docs/deeper")));
    EXPECT_EQ(host::cachesFolder(), scratch.at("caches"));
    EXPECT_TRUE(isFolder(scratch.at("caches")));
}

TEST(StandardFolders, ARelativeSettingCountsFromTheWorkingFolder) {
    ScratchFolder scratch;
    // getcwd with a null buffer allocates the string, which is freed after the old folder is
    // restored. The folder is queried while the scratch folder is current, so "rel" resolves to
    // scratch/rel.
    char* old = ::getcwd(nullptr, 0);
    ASSERT_EQ(::chdir(scratch.path().c_str()), 0);
    ScopedEnv documents("KITE_DOCUMENTS", "rel");
    std::string folder = host::documentsFolder();
    // The working folder is restored before the checks, so a failing check cannot leave later
    // tests in the scratch folder.
    ASSERT_EQ(::chdir(old), 0);
    std::free(old);
    EXPECT_EQ(folder[0], '/');
    EXPECT_TRUE(isFolder(scratch.at("rel")));
}

TEST(StandardFolders, DefaultsFollowTheXdgRules) {
    ScratchFolder scratch;
    ScopedEnv documents("KITE_DOCUMENTS", nullptr);
    ScopedEnv caches("KITE_CACHES", nullptr);
    ScopedEnv home("HOME", scratch.path().c_str());
    {
        ScopedEnv data("XDG_DATA_HOME", scratch.at("data").c_str());
        ScopedEnv cache("XDG_CACHE_HOME", scratch.at("cache").c_str());
        EXPECT_EQ(host::documentsFolder(), scratch.at("data/ringtoss"));
        EXPECT_EQ(host::cachesFolder(), scratch.at("cache/ringtoss"));
    }
    // A relative XDG_DATA_HOME is not used, so the documents fall back to
    // HOME/.local/share/ringtoss. The unset XDG_CACHE_HOME falls back to HOME/.cache/ringtoss.
    ScopedEnv data("XDG_DATA_HOME", "relative/is/ignored");
    ScopedEnv cache("XDG_CACHE_HOME", nullptr);
    EXPECT_EQ(host::documentsFolder(), scratch.at(".local/share/ringtoss"));
    EXPECT_EQ(host::cachesFolder(), scratch.at(".cache/ringtoss"));
    EXPECT_TRUE(isFolder(scratch.at(".local/share/ringtoss")));
}

}  // namespace
