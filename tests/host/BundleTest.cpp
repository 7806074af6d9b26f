/*
 * Exercises host::Bundle lookups in scratch folders. Resources are found relative to the bundle's
 * root, either at the top or in a named subfolder, and a missing name, root or match gives an
 * empty string. It also checks that the root is resolved through a symlink, and that Bundle::main
 * takes its root from KITE_RESOURCES.
 */
#include "host/Bundle.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/support/OwnProcess.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchFolder.h"

namespace {

using kite_test::ScopedEnv;
using kite_test::ScratchFolder;

TEST(Bundle, LooksUpFilesAndFoldersUnderItsRoot) {
    ScratchFolder scratch;
    std::string top = scratch.write("res/logo.png", "png");
    std::string inner = scratch.write("res/gamescene/ring.png", "png");
    host::Bundle bundle(scratch.at("res"));

    EXPECT_EQ(bundle.resourcePath(), scratch.at("res"));
    EXPECT_EQ(bundle.pathForResource("logo.png", ""), top);
    EXPECT_EQ(bundle.pathForResource("ring.png", "gamescene"), inner);
    EXPECT_EQ(bundle.pathForResource("ring.png", "gamescene/"), inner);
    EXPECT_EQ(bundle.pathForResource("gamescene", ""), scratch.at("res/gamescene"));
    // A file inside a subfolder is not found when no folder is given, so lookups do not search
    // below the named folder.
    EXPECT_EQ(bundle.pathForResource("ring.png", ""), "");
    EXPECT_EQ(bundle.pathForResource("missing.png", "gamescene"), "");
    EXPECT_EQ(bundle.pathForResource("", "gamescene"), "");
}

TEST(Bundle, ResolvesItsRootAndAnswersNothingWithoutOne) {
    ScratchFolder scratch;
    scratch.write("real/a.txt", "a");
    ASSERT_EQ(::symlink(scratch.at("real").c_str(), scratch.at("link").c_str()), 0);
    // The root, given through the link with a trailing slash, comes back as the real folder's path
    // without that slash.
    host::Bundle linked(scratch.at("link/"));
    EXPECT_EQ(linked.resourcePath(), scratch.at("real"));
    EXPECT_EQ(linked.pathForResource("a.txt", ""), scratch.at("real/a.txt"));

    host::Bundle none(scratch.at("absent"));
    EXPECT_EQ(none.resourcePath(), "");
    EXPECT_EQ(none.pathForResource("a.txt", ""), "");
}

TEST(Bundle, MainBundleFollowsTheSetting) {
    // Taken once per process: only a process of its own leaves the first look to here.
    if (!kite_test::OwnProcess::enter()) {
        return;
    }
    ScratchFolder scratch;
    scratch.write("res/x.json", "{}");
    // KITE_RESOURCES is set before the first call to Bundle::main, and that first call is the one
    // the result depends on.
    ScopedEnv resources("KITE_RESOURCES", scratch.at("res").c_str());
    EXPECT_EQ(host::Bundle::main().pathForResource("x.json", ""), scratch.at("res/x.json"));
}

}  // namespace
