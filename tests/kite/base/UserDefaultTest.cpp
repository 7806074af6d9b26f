#include "kite/base/UserDefault.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <thread>

#include "host/DefaultsStore.h"
#include "host/PropertyList.h"
#include "host/StandardFolders.h"
#include "kite/platform/FileUtils.h"
#include "tests/kite/base/DataText.h"
#include "tests/support/LogCapture.h"
#include "tests/support/OwnProcess.h"

namespace {

using kite::Data;
using kite::UserDefault;

// The user-defaults store and the legacy file's path are taken once per process: this program
// takes them before its first case, in its documents and caches folders, whatever case comes
// first. A process made for one case leaves them to it.
class DefaultsFolders : public ::testing::Environment {
public:
    void SetUp() override {
        if (kite_test::OwnProcess::isOwn()) {
            return;
        }
        host::DefaultsStore::standard();
        UserDefault::getInstance();
        UserDefault::destroyInstance();
    }
};

::testing::Environment* const kDefaultsFolders =
    ::testing::AddGlobalTestEnvironment(new DefaultsFolders);

// The process's store and legacy file: each case uses keys of its own, and starts without a
// legacy file and leaves none.
class UserDefaultTest : public testing::Test {
protected:
    void SetUp() override { std::remove(legacyPath().c_str()); }

    void TearDown() override {
        UserDefault::destroyInstance();
        kite::FileUtils::destroyInstance();
        std::remove(legacyPath().c_str());
    }

    static std::string storePath() { return host::documentsFolder() + "/UserDefaults.plist"; }
    static std::string legacyPath() { return host::cachesFolder() + "/UserDefault.xml"; }

    static void writeLegacyFile(const std::string& bytes) {
        std::ofstream(legacyPath(), std::ios::binary | std::ios::trunc) << bytes;
    }
    static void writeLegacy(const std::string& elements) {
        writeLegacyFile("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<userDefaultRoot>" + elements +
                        "</userDefaultRoot>\n");
    }
    static std::string legacy() {
        std::ifstream in(legacyPath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static bool legacyExists() { return ::access(legacyPath().c_str(), F_OK) == 0; }

    // What a fresh reader of the file sees, with no help from this process's memory.
    static host::DefaultsStore onDisk() { return host::DefaultsStore(storePath()); }
};

using kite_test::dataFrom;
using kite_test::textOf;

TEST_F(UserDefaultTest, GettersGiveTheirDefaultsUntilSetAndTheValuesAfter) {
    UserDefault* defaults = UserDefault::getInstance();
    ASSERT_EQ(defaults, UserDefault::getInstance());
    EXPECT_EQ(defaults->getIntegerForKey("level"), 0);
    EXPECT_EQ(defaults->getIntegerForKey("level", -4), -4);
    EXPECT_TRUE(defaults->getBoolForKey("b", true));
    EXPECT_EQ(defaults->getFloatForKey("ratio", 1.5f), 1.5f);
    EXPECT_EQ(defaults->getDoubleForKey("precise", 2.5), 2.5);
    EXPECT_EQ(defaults->getStringForKey("text", "none"), "none");
    EXPECT_EQ(textOf(defaults->getDataForKey("data", dataFrom("dflt"))), "dflt");

    defaults->setIntegerForKey("level", 7);
    defaults->setBoolForKey("b", false);
    defaults->setFloatForKey("ratio", 0.1f);
    defaults->setDoubleForKey("precise", 0.1);
    defaults->setStringForKey("text", std::string("ring\0toss", 9));
    defaults->setDataForKey("data", dataFrom(std::string("\0\xFF\x01", 3)));
    defaults->setDataForKey("emptyData", Data());

    EXPECT_EQ(defaults->getIntegerForKey("level"), 7);
    EXPECT_FALSE(defaults->getBoolForKey("b", true));
    EXPECT_EQ(defaults->getFloatForKey("ratio", 0), 0.1f);
    EXPECT_EQ(defaults->getDoubleForKey("precise", 0), 0.1);
    EXPECT_EQ(defaults->getStringForKey("text", ""), "ring");
    EXPECT_EQ(textOf(defaults->getDataForKey("data", Data())), std::string("\0\xFF\x01", 3));
    EXPECT_TRUE(defaults->getDataForKey("emptyData", dataFrom("dflt")).isNull());

    // Mismatched kinds convert as the store does; data refuses to be a number.
    EXPECT_EQ(defaults->getStringForKey("level", ""), "7");
    EXPECT_EQ(defaults->getDoubleForKey("level", 0), 7.0);
    EXPECT_EQ(defaults->getIntegerForKey("data", 9), 9);
    EXPECT_EQ(textOf(defaults->getDataForKey("level", dataFrom("dflt"))), "dflt");
}

TEST_F(UserDefaultTest, EveryChangeIsOnDiskWithoutAFlush) {
    UserDefault* defaults = UserDefault::getInstance();
    defaults->setIntegerForKey("comeInLevel", 12);
    EXPECT_EQ(onDisk().intForKey("comeInLevel"), 12);
    defaults->setStringForKey("name", "x");
    EXPECT_EQ(onDisk().stringForKey("name"), "x");
    defaults->setIntegerForKey("comeInLevel", 13);
    EXPECT_EQ(onDisk().intForKey("comeInLevel"), 13);
}

TEST_F(UserDefaultTest, NullKeysGiveDefaultsAndStoreNothing) {
    UserDefault* defaults = UserDefault::getInstance();
    writeLegacy("<a>1</a>");
    defaults->setIntegerForKey(nullptr, 3);
    EXPECT_EQ(defaults->getIntegerForKey(nullptr, 5), 5);
    EXPECT_EQ(defaults->getStringForKey(nullptr, "d"), "d");
    EXPECT_NE(legacy().find("<a>1</a>"), std::string::npos);
}

TEST_F(UserDefaultTest, LegacyValuesMoveIntoTheStoreOnFirstRead) {
    writeLegacy(
        "<cLevel>5</cLevel><on>true</on><shout>TRUE</shout><f>2.5</f><d>0.125</d>"
        "<s>a &amp; b</s><blob>QUJD</blob><big>99999999999</big><keep>stays</keep>");
    UserDefault* defaults = UserDefault::getInstance();

    EXPECT_EQ(defaults->getIntegerForKey("cLevel"), 5);
    EXPECT_EQ(onDisk().intForKey("cLevel"), 5);
    EXPECT_EQ(legacy().find("cLevel"), std::string::npos);
    EXPECT_NE(legacy().find("<keep>stays</keep>"), std::string::npos);
    EXPECT_EQ(defaults->getIntegerForKey("cLevel"), 5);

    EXPECT_TRUE(defaults->getBoolForKey("on", false));
    EXPECT_FALSE(defaults->getBoolForKey("shout", true));
    EXPECT_EQ(onDisk().boolForKey("shout"), false);
    EXPECT_EQ(defaults->getFloatForKey("f", 0), 2.5f);
    EXPECT_EQ(defaults->getDoubleForKey("d", 0), 0.125);
    EXPECT_EQ(defaults->getStringForKey("s", ""), "a & b");
    EXPECT_EQ(textOf(defaults->getDataForKey("blob", Data())), "ABC");
    EXPECT_EQ(onDisk().dataForKey("blob"), "ABC");
    EXPECT_EQ(defaults->getIntegerForKey("big"), INT_MAX);

    for (const char* gone : {"<on>", "<shout>", "<f>", "<d>", "<s>", "<blob>", "<big>"}) {
        EXPECT_EQ(legacy().find(gone), std::string::npos) << gone;
    }
    EXPECT_NE(legacy().find("<keep>stays</keep>"), std::string::npos);
}

TEST_F(UserDefaultTest, UndecodableDataStaysAndTextlessElementsGo) {
    writeLegacy("<garbled>Q=</garbled><empty/><hollow></hollow><other>1</other>");
    UserDefault* defaults = UserDefault::getInstance();
    defaults->setIntegerForKey("empty", 8);

    EXPECT_EQ(textOf(defaults->getDataForKey("garbled", dataFrom("dflt"))), "dflt");
    EXPECT_NE(legacy().find("<garbled>Q=</garbled>"), std::string::npos);

    EXPECT_EQ(defaults->getIntegerForKey("hollow", 4), 4);
    EXPECT_EQ(legacy().find("hollow"), std::string::npos);
    EXPECT_NE(legacy().find("<other>1</other>"), std::string::npos);
}

TEST_F(UserDefaultTest, SettingAKeyDropsItsLegacyElement) {
    writeLegacy("<cLevel>5</cLevel><other>1</other>");
    UserDefault* defaults = UserDefault::getInstance();
    defaults->setIntegerForKey("cLevel", 9);
    EXPECT_EQ(legacy().find("cLevel"), std::string::npos);
    EXPECT_EQ(onDisk().intForKey("cLevel"), 9);
    EXPECT_EQ(defaults->getIntegerForKey("cLevel"), 9);
}

// The store takes only UTF-8 text: a legacy value it refuses must stay in the file, or it is
// lost, whether a read tries to move it or a write of a refused string replaces it.
TEST_F(UserDefaultTest, ALegacyElementTheStoreRefusesStaysInTheFile) {
    const std::string latin1 = "caf\xE9";
    writeLegacy("<latin>" + latin1 + "</latin><other>1</other>");
    UserDefault* defaults = UserDefault::getInstance();

    {
        kite_test::LogCapture capture;
        EXPECT_EQ(defaults->getStringForKey("latin", "dflt"), latin1);
        EXPECT_EQ(defaults->getStringForKey("latin", "dflt"), latin1);
        defaults->setStringForKey("latin", "\xFF");
    }

    EXPECT_NE(legacy().find("<latin>" + latin1 + "</latin>"), std::string::npos);
    EXPECT_FALSE(onDisk().stringForKey("latin").has_value());
}

TEST_F(UserDefaultTest, TheLegacyFileIsDeletedOnceItsRootIsEmpty) {
    writeLegacy("<only>3</only>");
    UserDefault* defaults = UserDefault::getInstance();
    EXPECT_EQ(defaults->getIntegerForKey("only"), 3);
    EXPECT_TRUE(legacyExists());
    EXPECT_EQ(defaults->getIntegerForKey("anything"), 0);
    EXPECT_FALSE(legacyExists());
}

TEST_F(UserDefaultTest, BrokenLegacyFilesAreReportedAndLeftAlone) {
    UserDefault* defaults = UserDefault::getInstance();
    defaults->setIntegerForKey("cLevel", 2);
    struct Case {
        std::string content;
        const char* message;
    } cases[] = {
        {"", "can not read xml file\n"},
        {"<root><cLevel>5</cLevel>", "read root node error\n"},
        {"plain text", "read root node error\n"},
    };
    for (const Case& c : cases) {
        writeLegacyFile(c.content);
        kite_test::LogCapture capture;
        EXPECT_EQ(defaults->getIntegerForKey("cLevel"), 2);
        EXPECT_EQ(capture.text(), c.message);
        EXPECT_EQ(legacy(), c.content);
    }
}

// The durability the store promises: a writer killed at any moment leaves a file that reads,
// holding for each key the value it had before or one the writer set.
TEST_F(UserDefaultTest, SurvivesBeingKilledAtAnyMomentWhileWriting) {
    // Each writer is a fork that must read the store from the file: in a process of its own,
    // nothing loads the store before them.
    if (!kite_test::OwnProcess::enter()) {
        return;
    }
    const std::vector<std::string> keys = {"k0", "k1", "k2", "k3", "k4"};
    {
        host::DefaultsStore initial(storePath());
        for (const std::string& key : keys) {
            ASSERT_TRUE(initial.setObject(key, host::PlistValue::integer(0)));
        }
    }
    std::mt19937 random(20240601);
    std::uniform_int_distribution<int> pause(0, 30000);
    std::vector<int64_t> before(keys.size(), 0);
    for (int round = 0; round < 200; ++round) {
        // This round writes only numbers above everything the file holds.
        const int first = static_cast<int>(before.front()) + 1;
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            UserDefault* defaults = UserDefault::getInstance();
            const std::string padding(4000, 'p');
            for (int n = first;; ++n) {
                for (const std::string& key : keys) {
                    defaults->setIntegerForKey(key.c_str(), n);
                    // The clock starts once a first value is on disk: start-up and a slow first
                    // sync (under sanitizers, on a loaded machine) could otherwise outlast the
                    // pause in every round, and no round would kill a writer that had written.
                    if (n == first && key == keys.front()) {
                        (void)!::write(ready[1], "r", 1);
                    }
                }
                defaults->setStringForKey("padding", padding + std::to_string(n));
            }
        }
        ::close(ready[1]);
        char byte = 0;
        bool started = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        if (started) {
            std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(started && WIFSIGNALED(status)) << "round " << round;

        std::optional<host::PlistValue> root = host::readPropertyListFile(storePath());
        ASSERT_TRUE(root) << "round " << round;
        std::vector<int64_t> after;
        for (const std::string& key : keys) {
            auto found = root->entries().find(key);
            ASSERT_NE(found, root->entries().end()) << key << " in round " << round;
            ASSERT_EQ(found->second.kind(), host::PlistValue::Kind::Integer);
            after.push_back(found->second.integerValue());
        }
        for (size_t i = 0; i < keys.size(); ++i) {
            ASSERT_TRUE(after[i] == before[i] || after[i] >= first)
                << keys[i] << " went from " << before[i] << " to " << after[i] << " in round "
                << round;
            // Written in order, each key is at most as new as the one before it.
            ASSERT_TRUE(i == 0 || after[i] <= after[i - 1]) << "round " << round;
        }
        before = after;
    }
    EXPECT_GT(before.front(), 0);

    // A clean restart clears what the killed writes left beside the file.
    host::DefaultsStore restarted(storePath());
    EXPECT_EQ(restarted.intForKey("k0"), before.front());
    std::vector<std::string> leftovers;
    auto closeFolder = [](DIR* folder) { ::closedir(folder); };
    std::unique_ptr<DIR, decltype(closeFolder)> documents(
        ::opendir(host::documentsFolder().c_str()), closeFolder);
    ASSERT_TRUE(documents);
    while (const dirent* entry = ::readdir(documents.get())) {
        const std::string name = entry->d_name;
        if (name.rfind("UserDefaults.plist.", 0) == 0) {
            leftovers.push_back(name);
        }
    }
    EXPECT_EQ(leftovers, std::vector<std::string>{});
}

}  // namespace
