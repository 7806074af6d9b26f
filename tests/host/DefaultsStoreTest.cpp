/*
 * Tests host::DefaultsStore, a key-value store backed by a property-list file. Each setObject
 * writes the file at once, typed accessors convert stored values, and opening deals with damaged,
 * hostile or leftover files. The fixture gives each test a fresh scratch folder, and onDisk reads
 * a key straight from the file with readPropertyListFile, bypassing the store. That lets tests
 * tell what reached the disk from what only sits in memory. Registered defaults, and the standard
 * store built from environment settings, are checked as well.
 */
#include "host/DefaultsStore.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "host/PropertyList.h"
#include "tests/support/LogCapture.h"
#include "tests/support/OwnProcess.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchFolder.h"

namespace {

using host::DefaultsStore;
using host::PlistValue;
using kite_test::ScopedEnv;
using kite_test::ScratchFolder;

class DefaultsStoreTest : public testing::Test {
protected:
    ScratchFolder scratch;
    // Initialised after scratch because members initialise in declaration order; swapping the two
    // would read an unconstructed folder.
    std::string path = scratch.at("UserDefaults.plist");

    // Returns nullopt when the file is missing or unreadable, as well as when the key is absent.
    std::optional<PlistValue> onDisk(const std::string& key) const {
        std::optional<PlistValue> root = host::readPropertyListFile(path);
        if (!root) {
            return std::nullopt;
        }
        auto found = root->entries().find(key);
        if (found == root->entries().end()) {
            return std::nullopt;
        }
        return found->second;
    }
};

TEST_F(DefaultsStoreTest, EveryChangeIsOnDiskAtOnceAndReadsBack) {
    {
        DefaultsStore store(path);
        EXPECT_FALSE(store.objectForKey("cLevel"));
        ASSERT_TRUE(store.setObject("cLevel", PlistValue::integer(7)));
        ASSERT_TRUE(onDisk("cLevel"));
        EXPECT_EQ(onDisk("cLevel")->integerValue(), 7);
        ASSERT_TRUE(store.setObject("name", PlistValue::string("ring")));
        ASSERT_TRUE(store.setObject("blob", PlistValue::data(std::string("\0\1", 2))));
        ASSERT_TRUE(store.setObject("cLevel", PlistValue::integer(8)));
        EXPECT_EQ(onDisk("cLevel")->integerValue(), 8);
    }
    // A second store on the same path reads all three types back, including the embedded NUL in
    // the data value.
    DefaultsStore reopened(path);
    EXPECT_EQ(reopened.intForKey("cLevel"), 8);
    EXPECT_EQ(reopened.stringForKey("name"), "ring");
    EXPECT_EQ(reopened.dataForKey("blob"), std::string("\0\1", 2));
}

TEST_F(DefaultsStoreTest, TypedAccessorsConvertAsThePlatformDoes) {
    DefaultsStore store(path);
    store.setObject("int", PlistValue::integer(42));
    store.setObject("wide", PlistValue::integer((int64_t{1} << 32) + 5));
    store.setObject("real", PlistValue::real(-2.75));
    store.setObject("huge", PlistValue::real(1e20));
    store.setObject("nan", PlistValue::real(NAN));
    store.setObject("yes", PlistValue::boolean(true));
    store.setObject("text", PlistValue::string("  12.5abc"));
    store.setObject("word", PlistValue::string("abc"));
    store.setObject("Yes", PlistValue::string(" Yes"));
    store.setObject("zeros", PlistValue::string("-007"));
    store.setObject("tooBig", PlistValue::string("99999999999"));
    store.setObject("blob", PlistValue::data("12"));
    store.setObject("list", PlistValue::array({PlistValue::integer(1)}));

    EXPECT_EQ(store.intForKey("int"), 42);
    // Worked cases: the integer 2^32+5 reads as 5 through intForKey, -2.75 truncates to -2, and
    // both 1e20 and the 11-digit string clamp to INT_MAX. NaN gives 0, and a string is read from
    // its leading number after spaces, so "  12.5abc" gives 12 as an int and 12.5 as a double.
    EXPECT_EQ(store.intForKey("wide"), 5);
    EXPECT_EQ(store.intForKey("real"), -2);
    EXPECT_EQ(store.intForKey("huge"), INT_MAX);
    EXPECT_EQ(store.intForKey("nan"), 0);
    EXPECT_EQ(store.intForKey("yes"), 1);
    EXPECT_EQ(store.intForKey("text"), 12);
    EXPECT_EQ(store.intForKey("word"), 0);
    EXPECT_EQ(store.intForKey("tooBig"), INT_MAX);
    EXPECT_EQ(store.doubleForKey("text"), 12.5);
    EXPECT_EQ(store.floatForKey("real"), -2.75f);
    EXPECT_EQ(store.doubleForKey("int"), 42.0);
    EXPECT_EQ(store.boolForKey("int"), true);
    EXPECT_EQ(store.boolForKey("Yes"), true);
    EXPECT_EQ(store.boolForKey("zeros"), true);
    EXPECT_EQ(store.boolForKey("word"), false);
    EXPECT_EQ(store.stringForKey("int"), "42");
    EXPECT_EQ(store.stringForKey("real"), "-2.75");
    EXPECT_EQ(store.stringForKey("yes"), "1");

    // Data, arrays and missing keys give an empty optional from every scalar and string accessor,
    // and dataForKey refuses integers and strings.
    for (const char* refused : {"blob", "list", "missing"}) {
        EXPECT_FALSE(store.intForKey(refused)) << refused;
        EXPECT_FALSE(store.boolForKey(refused)) << refused;
        EXPECT_FALSE(store.doubleForKey(refused)) << refused;
        EXPECT_FALSE(store.floatForKey(refused)) << refused;
        EXPECT_FALSE(store.stringForKey(refused)) << refused;
    }
    EXPECT_FALSE(store.dataForKey("int"));
    EXPECT_FALSE(store.dataForKey("text"));
}

TEST_F(DefaultsStoreTest, AnUnreadableFileStartsEmptyAndIsReplacedByTheNextChange) {
    // A truncated file opens as empty, and the first setObject replaces it with a valid file; a
    // file whose root is an array also opens as empty.
    scratch.write("UserDefaults.plist", "<plist><dict><key>a</key>");
    DefaultsStore store(path);
    EXPECT_FALSE(store.objectForKey("a"));
    ASSERT_TRUE(store.setObject("a", PlistValue::integer(1)));
    EXPECT_EQ(onDisk("a")->integerValue(), 1);

    scratch.write("UserDefaults.plist", "<plist><array></array></plist>");
    EXPECT_FALSE(DefaultsStore(path).objectForKey("a"));
}

// A store file that could crash every start (closing tags hidden in a processing
// instruction pay for deep nesting) is refused, kept aside and never overwritten.
TEST_F(DefaultsStoreTest, ARefusedFileIsMovedAsideWithoutClobberingAnEarlierOne) {
    // A million array tags in each direction, with all the opening tags after the processing
    // instruction; the store must refuse the file rather than nest that deep.
    const int levels = 1000000;
    std::string hostile = "<?x > ";
    for (int i = 0; i < levels; ++i) {
        hostile += "</array>";
    }
    hostile += " ?><plist version=\"1.0\">";
    for (int i = 0; i < levels; ++i) {
        hostile += "<array>";
    }
    const std::string broken = "<plist><dict><key>a</key>";
    // Runs twice: the first refused file takes the .refused name, and the second finds that name
    // taken and goes to .refused.1, so neither file is lost.
    for (const std::string& content : {hostile, broken}) {
        scratch.write("UserDefaults.plist", content);
        kite_test::LogCapture log;
        DefaultsStore store(path);
        const std::string& logged = log.text();
        EXPECT_NE(logged.find("unreadable"), std::string::npos) << logged;
        EXPECT_FALSE(store.objectForKey("a"));
        EXPECT_FALSE(scratch.exists("UserDefaults.plist"));
        // After each refusal the store writes a fresh file, which the next pass overwrites with
        // the next content.
        ASSERT_TRUE(store.setObject("a", PlistValue::integer(1)));
    }
    EXPECT_EQ(scratch.read("UserDefaults.plist.refused"), hostile);
    EXPECT_EQ(scratch.read("UserDefaults.plist.refused.1"), broken);
    EXPECT_EQ(DefaultsStore(path).intForKey("a"), 1);
}

// A write killed before its rename leaves its temporary file; opening removes the store's
// own and nothing else.
TEST_F(DefaultsStoreTest, OpeningRemovesTheTemporariesOfKilledWrites) {
    scratch.write("UserDefaults.plist",
                  "<plist><dict><key>a</key><integer>4</integer></dict></plist>");
    // Only regular files named as the store's file plus a dot and six letters or digits are
    // removed; longer, shorter or punctuated suffixes, other stores, nested paths and folders all
    // stay.
    for (const char* stale : {"UserDefaults.plist.Ab12Z9", "UserDefaults.plist.zzzzzz"}) {
        scratch.write(stale, "<plist><dict>");
    }
    const char* kept[] = {
        "UserDefaults.plist.refused", "UserDefaults.plist.Ab12Z", "UserDefaults.plist.Ab12Z9x",
        "UserDefaults.plist.Ab-2Z9",  "Other.plist.Ab12Z9",       "sub/UserDefaults.plist.Ab12Z9",
    };
    for (const char* name : kept) {
        scratch.write(name, "mine");
    }
    scratch.makeFolder("UserDefaults.plist.Folder");

    kite_test::LogCapture log;
    DefaultsStore store(path);
    EXPECT_EQ(store.intForKey("a"), 4);
    EXPECT_FALSE(scratch.exists("UserDefaults.plist.Ab12Z9"));
    EXPECT_FALSE(scratch.exists("UserDefaults.plist.zzzzzz"));
    for (const char* name : kept) {
        EXPECT_EQ(scratch.read(name), "mine") << name;
    }
    EXPECT_TRUE(scratch.exists("UserDefaults.plist.Folder"));
}

TEST_F(DefaultsStoreTest, TextTheFileCannotHoldIsRefusedAndChangesNothing) {
    DefaultsStore store(path);
    ASSERT_TRUE(store.setObject("k", PlistValue::string("good")));
    // Invalid UTF-8 in a value or a key, an embedded NUL, and invalid UTF-8 in a nested key are
    // each refused, leaving both the stored value and the file unchanged.
    EXPECT_FALSE(store.setObject("k", PlistValue::string("bad\xFF")));
    EXPECT_FALSE(store.setObject("\xC3", PlistValue::integer(1)));
    EXPECT_FALSE(store.setObject("k", PlistValue::string(std::string("cut\0short", 9))));
    EXPECT_FALSE(
        store.setObject("nested", PlistValue::dictionary({{"\xFF", PlistValue::integer(1)}})));
    EXPECT_EQ(store.stringForKey("k"), "good");
    EXPECT_EQ(DefaultsStore(path).stringForKey("k"), "good");
}

TEST_F(DefaultsStoreTest, AFailedWriteKeepsTheValueAndIsRetried) {
    // Points at a folder that does not exist yet, so every write fails until makeFolder creates
    // it.
    path = scratch.at("later/UserDefaults.plist");
    DefaultsStore store(path);
    EXPECT_FALSE(store.setObject("a", PlistValue::integer(3)));
    // The failed write still keeps the value in memory; synchronize retries the write and succeeds
    // once the folder exists.
    EXPECT_EQ(store.intForKey("a"), 3);
    EXPECT_FALSE(store.synchronize());
    scratch.makeFolder("later");
    EXPECT_TRUE(store.synchronize());
    EXPECT_EQ(onDisk("a")->integerValue(), 3);
}

TEST_F(DefaultsStoreTest, RegisteredDefaultsAnswerOnlyWhereTheFileIsSilent) {
    DefaultsStore store(path);
    // Registered defaults answer reads but are never written to the file, and a stored value for
    // the same key takes precedence.
    store.registerDefaults({{"a", PlistValue::integer(1)}, {"b", PlistValue::integer(2)}});
    store.setObject("b", PlistValue::integer(20));
    EXPECT_EQ(store.intForKey("a"), 1);
    EXPECT_EQ(store.intForKey("b"), 20);
    EXPECT_FALSE(onDisk("a"));
}

TEST(DefaultsStoreStandard, LivesInTheDocumentsFolderAndKnowsTheLanguages) {
    // Made at its first use, which only a process of its own leaves to this case.
    if (!kite_test::OwnProcess::enter()) {
        return;
    }
    ScratchFolder scratch;
    // The standard store takes its folder from KITE_DOCUMENTS and fills AppleLanguages from
    // LANGUAGE, split at the colons and kept in order.
    ScopedEnv documents("KITE_DOCUMENTS", scratch.path().c_str());
    ScopedEnv language("LANGUAGE", "fr:de");
    DefaultsStore& store = DefaultsStore::standard();
    std::optional<PlistValue> languages = store.objectForKey("AppleLanguages");
    ASSERT_TRUE(languages);
    ASSERT_EQ(languages->items().size(), 2u);
    EXPECT_EQ(languages->items()[0].bytes(), "fr");
    EXPECT_EQ(languages->items()[1].bytes(), "de");

    // The first write creates the file under the documents folder with the store's file name.
    ASSERT_TRUE(store.setObject("x", PlistValue::integer(1)));
    EXPECT_TRUE(scratch.exists("UserDefaults.plist"));
}

}  // namespace
