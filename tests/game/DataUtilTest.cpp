// The saved-progress access layer over a scratch documents folder: reads, updates, statements
// committed together, refused names, damaged, read-only and unwritable files and folders, and
// purchases cut short by a killed process.

#include "game/DataUtil.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <random>
#include <stdexcept>

#include "game/ProgressSchema.h"
#include "tests/game/ProgressFixture.h"
#include "tests/game/SqliteFile.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScopedEnv.h"

namespace {

using kite::Value;
using kite::ValueMap;
using kite_test::SqliteFile;

const char* const kProps = "select * from Prop ";

std::string levelQuery(int level) {
    return "select * from User where level=" + std::to_string(level);
}

// Every test starts from a database that ProgressSchema::prepare set up in the scratch documents
// folder.
class DataUtilTest : public kite_test::ProgressFixture {
protected:
    void SetUp() override {
        ProgressFixture::SetUp();
        ProgressSchema::prepare();
    }

    // The rest of the row as stored, after the game's connection has let go of it.
    SqliteFile::Rows stored(const std::string& sql) {
        DataUtil::closeDB();
        // Reads through a separate SQLite connection, so the checks see the file itself and not
        // what DataUtil answers.
        return SqliteFile(databasePath()).rows(sql);
    }
};

TEST_F(DataUtilTest, RowsReadBackAsTexts) {
    const ValueMap first = DataUtil::getRowMap(levelQuery(1));
    // A User row has five columns, and each value reads back as text: numbers as digits and the
    // seeded booleans as "true" or "false".
    EXPECT_EQ(first.size(), 5u);
    EXPECT_EQ(first.at("level").asString(), "1");
    EXPECT_EQ(first.at("isSuo").asString(), "false");
    EXPECT_FALSE(first.at("isSuo").asBool());
    EXPECT_EQ(first.at("starNum").asString(), "0");
    EXPECT_EQ(first.at("useTime").asString(), "0");
    EXPECT_TRUE(first.at("isFile").asBool());

    const ValueMap second = DataUtil::getRowMap(levelQuery(2));
    EXPECT_TRUE(second.at("isSuo").asBool());
    EXPECT_FALSE(second.at("isFile").asBool());
    // Levels 1, 10 and 19 start as save points.
    EXPECT_TRUE(DataUtil::getRowMap(levelQuery(10)).at("isFile").asBool());
    EXPECT_TRUE(DataUtil::getRowMap(levelQuery(19)).at("isFile").asBool());

    const ValueMap props = DataUtil::getRowMap(kProps);
    EXPECT_EQ(props.size(), 3u);
    for (const char* column : {"fileProp", "helpProp", "circleProp"}) {
        // Each prop column starts at 10.
        EXPECT_EQ(props.at(column).asInt(), 10) << column;
    }
}

TEST_F(DataUtilTest, ALevelWithoutARowGivesAnEmptyMap) {
    // Level 37 has no row, since User holds 36. The answer is a MAP-typed Value with no entries
    // rather than NONE, and nothing is logged.
    const Value row = DataUtil::getRow(levelQuery(37));
    ASSERT_EQ(row.getType(), Value::Type::MAP);
    EXPECT_TRUE(row.asValueMap().empty());
    EXPECT_FALSE(log.contains("select table row failed"));
}

TEST_F(DataUtilTest, SqlNullReadsAsAnEmptyText) {
    DataUtil::closeDB();
    // The NULL is written while DataUtil is closed, then the test reopens it.
    SqliteFile(databasePath()).rows("update User set isFile=NULL where level=7");
    DataUtil::initDB("ok.db");

    const ValueMap row = DataUtil::getRowMap(levelQuery(7));
    ASSERT_EQ(row.at("isFile").getType(), Value::Type::STRING);
    EXPECT_EQ(row.at("isFile").asString(), "");
}

TEST_F(DataUtilTest, UpdatesStoreNumbersAndBooleansAsIntegers) {
    DataUtil::updateSuoData(false, 2);
    DataUtil::updateIsFileData(true, 5);
    DataUtil::updateTimeData(12, 3);
    DataUtil::updateStarData(3, 4);

    const ValueMap second = DataUtil::getRowMap(levelQuery(2));
    EXPECT_EQ(second.at("isSuo").asString(), "0");
    EXPECT_FALSE(second.at("isSuo").asBool());
    EXPECT_EQ(DataUtil::getRowMap(levelQuery(5)).at("isFile").asString(), "1");
    EXPECT_EQ(DataUtil::getRowMap(levelQuery(3)).at("useTime").asInt(), 12);
    EXPECT_EQ(DataUtil::getRowMap(levelQuery(6)).at("isSuo").asString(), "true");
    EXPECT_FALSE(log.contains("插入记录失败"));

    // The updated cells become integers while untouched cells keep their seeded text. For example,
    // level 2's isSuo is "0" with type integer, but its isFile is still the text "false".
    EXPECT_EQ(stored("select level, isSuo, typeof(isSuo), isFile, typeof(isFile), starNum, "
                     "useTime from User where level between 2 and 5 order by level"),
              (SqliteFile::Rows{{"2", "0", "integer", "false", "text", "0", "0"},
                                {"3", "true", "text", "false", "text", "0", "12"},
                                {"4", "true", "text", "false", "text", "3", "0"},
                                {"5", "true", "text", "1", "integer", "0", "0"}}));
}

TEST_F(DataUtilTest, PropUpdatesSetOneColumn) {
    DataUtil::updatePropData("fileProp", 9);
    DataUtil::updatePropData("helpProp", 0);
    // Zero and negative counts are stored as given.
    DataUtil::updatePropData("circleProp", -3);

    const ValueMap props = DataUtil::getRowMap(kProps);
    EXPECT_EQ(props.at("fileProp").asInt(), 9);
    EXPECT_EQ(props.at("helpProp").asInt(), 0);
    EXPECT_EQ(props.at("circleProp").asInt(), -3);
    // Prop has a single row, with columns in the order fileProp, helpProp, circleProp.
    EXPECT_EQ(stored("select * from Prop"), (SqliteFile::Rows{{"9", "0", "-3"}}));
}

TEST_F(DataUtilTest, AnUpdateThatFindsNoRowIsLogged) {
    DataUtil::updateStarData(3, 37);
    // An update that matches no row is not an insert failure; it is logged together with the full
    // statement.
    EXPECT_TRUE(log.contains("更新未改变任何记录：update User set starNum=3 WHERE level = 37"));
    EXPECT_FALSE(log.contains("插入记录失败"));
}

// A failed statement takes back the ones before it and keeps the ones after it from running.
TEST_F(DataUtilTest, StatementsInATransactionCommitTogether) {
    // If all succeed, level 1 gets starNum 3 and useTime 40, and level 2's isSuo becomes integer
    // 0. If not, both rows keep their seeded values.
    const SqliteFile::Rows saved = {{"3", "40", "false"}, {"0", "0", "0"}};
    const SqliteFile::Rows unsaved = {{"0", "0", "false"}, {"0", "0", "true"}};
    const struct {
        const char* name;
        const char* second;
        const SqliteFile::Rows& stored;
    } cases[] = {
        {"all succeed", "update User set isSuo=0 WHERE level = 2", saved},
        {"the second fails", "update Nope set isSuo=0", unsaved},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh file: close, wipe the scratch folder, prepare again.
        DataUtil::closeDB();
        scratch.clear();
        ProgressSchema::prepare();
        kite_test::LogCapture caseLog;
        {
            DataUtil::Transaction transaction;
            DataUtil::updateStarData(3, 1);
            DataUtil::insertData(c.second);
            DataUtil::updateTimeData(40, 1);
        }
        // The case is told apart by which row set its reference points to.
        const bool failed = &c.stored == &unsaved;
        EXPECT_EQ(caseLog.contains("事务已回滚，本次修改未保存"), failed);
        EXPECT_EQ(
            caseLog.contains("事务已失败，跳过语句：update User set useTime=40 WHERE level = 1"),
            failed);
        EXPECT_EQ(stored("select starNum, useTime, isSuo from User where level in (1, 2) order by "
                         "level"),
                  c.stored);
    }
}

// The inner scope's end saves nothing by itself. The failed statement after it undoes the starNum
// update from inside the inner scope, and the update after the outer scope runs on its own and is
// kept, giving 0 and 40.
TEST_F(DataUtilTest, ATransactionMadeInsideAnotherJoinsIt) {
    {
        DataUtil::Transaction outer;
        {
            DataUtil::Transaction inner;
            DataUtil::updateStarData(3, 1);
        }
        DataUtil::insertData("update Nope set isSuo=0");
    }
    DataUtil::updateTimeData(40, 1);
    EXPECT_EQ(stored("select starNum, useTime from User where level=1"),
              (SqliteFile::Rows{{"0", "40"}}));
}

// A save cut short by an exception is half of what its scope meant to save, whether the
// exception leaves the whole transaction or only a scope that joined it.
TEST_F(DataUtilTest, AScopeLeftByAnExceptionLeavesTheFileAsItWas) {
    const struct {
        const char* name;
        std::function<void()> save;
    } cases[] = {
        {"the transaction's own scope",
         [] {
             try {
                 DataUtil::Transaction transaction;
                 DataUtil::updateStarData(3, 1);
                 throw std::runtime_error("cut short");
             } catch (const std::runtime_error&) {
             }
         }},
        {"a scope that joined it",
         [] {
             DataUtil::Transaction outer;
             try {
                 DataUtil::Transaction inner;
                 DataUtil::updateStarData(3, 1);
                 throw std::runtime_error("cut short");
             } catch (const std::runtime_error&) {
             }
             // The joined transaction has already failed, so this update is not saved either and
             // useTime stays "0".
             DataUtil::updateTimeData(40, 1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kite_test::LogCapture caseLog;
        c.save();
        EXPECT_TRUE(caseLog.contains("事务已回滚，本次修改未保存")) << caseLog.text();
        EXPECT_EQ(DataUtil::getRowMap(levelQuery(1)).at("starNum").asString(), "0");
        EXPECT_EQ(DataUtil::getRowMap(levelQuery(1)).at("useTime").asString(), "0");
    }
    // A later update outside any transaction is saved as usual, which shows that no transaction
    // was left open.
    DataUtil::updateStarData(2, 1);
    EXPECT_EQ(stored("select starNum, useTime from User where level=1"),
              (SqliteFile::Rows{{"2", "0"}}));
}

TEST_F(DataUtilTest, TableExistenceAndCreationOfAnExistingTable) {
    EXPECT_TRUE(DataUtil::tableIsExist("User"));
    EXPECT_TRUE(DataUtil::tableIsExist("Prop"));

    // Creating a table that already exists leaves its 36 rows in place.
    DataUtil::createTable("create table User(level integer)", "User");
    EXPECT_TRUE(log.contains("表存在"));
    EXPECT_FALSE(log.contains("创建表失败"));
    EXPECT_EQ(stored("select count(*) from User"), (SqliteFile::Rows{{"36"}}));
}

TEST_F(DataUtilTest, NamesOutsideTheFixedOnesAreRefused) {
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* logged;
    };
    // Only User and Prop as tables and the three prop columns are accepted; strings that would
    // change the statement if pasted into it are refused as well.
    const Case cases[] = {
        {"unknown table", [] { EXPECT_FALSE(DataUtil::tableIsExist("Users")); },
         "拒绝查询未知的表"},
        {"quoted table", [] { EXPECT_FALSE(DataUtil::tableIsExist("x' or name='User")); },
         "拒绝查询未知的表"},
        {"new table", [] { DataUtil::createTable("create table Evil(a)", "Evil"); },
         "拒绝创建未知的表"},
        {"dropping table", [] { DataUtil::createTable("drop table User", "Users"); },
         "拒绝创建未知的表"},
        {"unknown column", [] { DataUtil::updatePropData("coins", 99); }, "拒绝更新未知的道具列"},
        {"two columns", [] { DataUtil::updatePropData("fileProp = 0, helpProp", 99); },
         "拒绝更新未知的道具列"},
    };
    for (const Case& c : cases) {
        kite_test::LogCapture caseLog;
        c.call();
        EXPECT_TRUE(caseLog.contains(c.logged)) << c.name << ": " << caseLog.text();
    }
    // Afterwards there are still exactly two tables, and Prop is unchanged.
    EXPECT_EQ(stored("select name from sqlite_master order by name"),
              (SqliteFile::Rows{{"Prop"}, {"User"}}));
    EXPECT_EQ(stored("select * from Prop"), (SqliteFile::Rows{{"10", "10", "10"}}));
}

TEST_F(DataUtilTest, AFailedQueryAnswersNullAndReadsAsAnEmptyMap) {
    // A failed query answers NONE and logs the SQLite code, its message and the statement;
    // getRowMap turns that into an empty map.
    EXPECT_EQ(DataUtil::getRow("select * from Nope").getType(), Value::Type::NONE);
    EXPECT_TRUE(log.contains(
        "select table row failed, number:1, msg:no such table: Nope, sql:select * from Nope"));
    EXPECT_TRUE(DataUtil::getRowMap("select * from Nope").empty());
}

TEST_F(DataUtilTest, ASecondOpenKeepsTheConnection) {
    DataUtil::updateStarData(2, 8);
    // Opening again while open keeps the connection, so the value written before it still reads.
    DataUtil::initDB("ok.db");
    EXPECT_TRUE(log.contains("数据库已打开"));
    EXPECT_EQ(DataUtil::getRowMap(levelQuery(8)).at("starNum").asInt(), 2);
}

class DataUtilFaultTest : public kite_test::ProgressFixture {
protected:
    // What the game can do without a connection: nothing is saved, nothing fails hard.
    void expectPlayWithoutSaving() {
        EXPECT_FALSE(DataUtil::tableIsExist("User"));
        EXPECT_TRUE(DataUtil::getRowMap(kProps).empty());
        EXPECT_EQ(DataUtil::getRow(kProps).getType(), Value::Type::NONE);
        DataUtil::updatePropData("fileProp", 1);
        DataUtil::updateStarData(3, 1);
        EXPECT_TRUE(log.contains("插入记录失败，错误码:21 ，错误原因:no database connection"));
        EXPECT_TRUE(log.contains("select table row failed, number:21"));
    }
};

TEST_F(DataUtilFaultTest, NothingOpenYet) {
    expectPlayWithoutSaving();
}

// A file another program holds is tried again, and its lock logged only when first found; a
// file that cannot be read is not.
TEST_F(DataUtilFaultTest, OnlyALockedFileIsTriedAgain) {
    {
        // A second connection holds an exclusive lock on an empty file while DataUtil opens it.
        SqliteFile other(scratch.write("documents/ok.db", ""));
        ASSERT_EQ(other.rows("begin exclusive"), SqliteFile::Rows{});
        DataUtil::initDB("ok.db");
        EXPECT_TRUE(DataUtil::isLockedOut());
        // Retries fail while the lock is held, but the lock is logged only once.
        EXPECT_FALSE(DataUtil::retryLockedDB("ok.db"));
        EXPECT_FALSE(DataUtil::retryLockedDB("ok.db"));
        EXPECT_EQ(log.count("数据库被其他程序锁定"), 1) << log.text();

        // Committing releases the lock, so the next retry opens the file.
        ASSERT_EQ(other.rows("commit"), SqliteFile::Rows{});
        EXPECT_TRUE(DataUtil::retryLockedDB("ok.db"));
        EXPECT_FALSE(DataUtil::isLockedOut());
        EXPECT_TRUE(log.contains("打开数据库成功"));
    }
    DataUtil::closeDB();

    // A text file is refused as unreadable rather than locked, so a retry is not allowed.
    scratch.write("documents/ok.db", "these are the player's notes, not a database\n");
    kite_test::LogCapture damagedLog;
    DataUtil::initDB("ok.db");
    EXPECT_FALSE(DataUtil::isLockedOut());
    EXPECT_FALSE(DataUtil::retryLockedDB("ok.db"));
    EXPECT_EQ(damagedLog.count("数据库文件无法读取"), 1) << damagedLog.text();
}

// A damaged file stays byte for byte as it was, for the player to keep or mend.
TEST_F(DataUtilFaultTest, AFileThatIsNoDatabaseIsKeptAndNotWritten) {
    std::string whole;
    {
        // Builds a real database elsewhere with helpProp set to 7, to be restored at the end.
        kite_test::ScratchFolder source;
        kite_test::ScopedEnv elsewhere("KITE_DOCUMENTS", source.path().c_str());
        ProgressSchema::prepare();
        DataUtil::updatePropData("helpProp", 7);
        DataUtil::closeDB();
        whole = source.read("ok.db");
    }
    // The file must be longer than 8192 bytes so that the truncated case really cuts it.
    ASSERT_GT(whole.size(), 8192u);
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"text", "these are the player's notes, not a database\n"},
        {"header only", whole.substr(0, 100)},
        {"truncated", whole.substr(0, 8192)},
        {"garbled header", "SQLite format 3" + std::string(1, '\0') + std::string(200, '\x7f')},
    };
    for (const auto& c : cases) {
        scratch.write("documents/ok.db", c.bytes);
        kite_test::LogCapture caseLog;
        ProgressSchema::prepare();
        EXPECT_TRUE(caseLog.contains("数据库文件无法读取，原文件保持不变")) << c.name;
        EXPECT_FALSE(caseLog.contains("打开数据库成功")) << c.name;
        expectPlayWithoutSaving();
        DataUtil::closeDB();
        // The refused file keeps its exact bytes, and no journal appears beside it.
        EXPECT_EQ(scratch.read("documents/ok.db"), c.bytes) << c.name;
        EXPECT_FALSE(scratch.exists("documents/ok.db-journal")) << c.name;
    }

    // The refused file left no connection behind: a good file opens at once.
    scratch.write("documents/ok.db", whole);
    // With the good file back, prepare opens it and reads the 7 written earlier.
    ProgressSchema::prepare();
    EXPECT_EQ(DataUtil::getRowMap(kProps).at("helpProp").asInt(), 7);
}

TEST_F(DataUtilFaultTest, AnEmptyFileIsANewDatabase) {
    // A zero-byte file is taken as a new database, and prepare seeds the props with 10.
    scratch.write("documents/ok.db", "");
    ProgressSchema::prepare();
    EXPECT_EQ(DataUtil::getRowMap(kProps).at("circleProp").asInt(), 10);
}

// Run as a user that the file's and the folder's modes apply to: root writes anything.
void asUnprivilegedUser(const std::function<void()>& body) {
    const int status = kite_test::ChildProcess::run([&] {
        if (::geteuid() == 0) {
            // setgid comes before setuid: once the user is dropped, the process could no longer
            // change its group.
            constexpr gid_t kNobody = 65534;
            ASSERT_EQ(::setgid(kNobody), 0);
            ASSERT_EQ(::setuid(kNobody), 0);
        }
        body();
    });
    EXPECT_TRUE(kite_test::ChildProcess::exitedWith(status, 0))
        << kite_test::ChildProcess::describe(status);
}

// The open says once that nothing will be saved; the rows still read, so the game plays on.
TEST_F(DataUtilFaultTest, AReadOnlyFileOrFolderIsReportedAsNotSaving) {
    ProgressSchema::prepare();
    DataUtil::closeDB();
    const std::string before = scratch.read("documents/ok.db");
    const struct {
        const char* name;
        mode_t file;
        mode_t folder;
    } cases[] = {{"read-only file", 0444, 0755}, {"read-only folder", 0666, 0555}};
    ::chmod(scratch.path().c_str(), 0755);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::chmod(databasePath().c_str(), c.file);
        ::chmod(scratch.at("documents").c_str(), c.folder);
        asUnprivilegedUser([] {
            kite_test::LogCapture childLog;
            ProgressSchema::prepare();
            // Preparing twice proves that the not-saved message is logged only once (its first and
            // last positions match).
            ProgressSchema::prepare();
            EXPECT_EQ(DataUtil::getRowMap(levelQuery(1)).at("isSuo").asString(), "false");
            DataUtil::updateStarData(3, 1);
            const std::string& text = childLog.text();
            const std::string notSaved = "数据库无法写入，进度不会保存：";
            EXPECT_NE(text.find(notSaved), std::string::npos) << text;
            EXPECT_EQ(text.find(notSaved), text.rfind(notSaved)) << text;
            EXPECT_FALSE(childLog.contains("打开数据库成功"));
        });
        ::chmod(scratch.at("documents").c_str(), 0700);
        // Neither mode lets the child change the file.
        EXPECT_EQ(scratch.read("documents/ok.db"), before);
    }
}

TEST_F(DataUtilFaultTest, AFolderThatCannotBeWrittenGivesAFailedOpen) {
    // A file where the folder should be: no one, not even root, can make the folder.
    const std::string blocked = scratch.write("blocker", "x") + "/documents";
    kite_test::ScopedEnv unwritable("KITE_DOCUMENTS", blocked.c_str());

    ProgressSchema::prepare();
    EXPECT_TRUE(log.contains("打开数据库失败，错误码:14 ，错误原因:unable to open database file"));
    expectPlayWithoutSaving();
    EXPECT_EQ(scratch.read("blocker"), "x");
}

// A child process keeps buying (read the count, write it plus one) and reports each count
// once it is written; it is killed at random moments. Each time, the file must open whole
// and hold the last reported count or the one being written, never anything else.
void buyForever(int reports) {
    // The buyer opens the existing file itself, without preparing it.
    DataUtil::initDB("ok.db");
    for (;;) {
        const ValueMap props = DataUtil::getRowMap(kProps);
        if (props.empty()) {
            _exit(1);
        }
        const int count = props.at("fileProp").asInt() + 1;
        DataUtil::updatePropData("fileProp", count);
        // A count is reported only after its update has returned.
        if (::write(reports, &count, sizeof count) != sizeof count) {
            _exit(1);
        }
    }
}

int lastReported(int reports, int before) {
    int count = 0;
    // Reads until end-of-file, which comes once the killed child's end is closed, keeping the last
    // count seen.
    while (::read(reports, &count, sizeof count) == sizeof count) {
        before = count;
    }
    return before;
}

TEST_F(DataUtilFaultTest, AKilledPurchaseLeavesTheOldOrTheNewCount) {
    ProgressSchema::prepare();
    DataUtil::closeDB();
    // The fixed seed makes the delays the same on every run.
    std::mt19937 random(1729);
    std::uniform_int_distribution<int> delayMicroseconds(0, 20000);

    int count = 10;
    for (int round = 0; round < 100; ++round) {
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child branch never returns: buyForever loops until it is killed or calls _exit.
        if (child == 0) {
            ::close(pipeEnds[0]);
            buyForever(pipeEnds[1]);
        }
        ::close(pipeEnds[1]);
        // Killed once it has bought, however slowly the build starts a process.
        int first = 0;
        // The blocking read waits for the first report, so at least one purchase happens before
        // the kill.
        ASSERT_EQ(::read(pipeEnds[0], &first, sizeof first), static_cast<ssize_t>(sizeof first))
            << "round " << round << ": the buyer stopped before buying";
        ::usleep(static_cast<useconds_t>(delayMicroseconds(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the buyer stopped itself";
        const int reported = lastReported(pipeEnds[0], first);
        ::close(pipeEnds[0]);

        SqliteFile file(databasePath());
        ASSERT_EQ(file.text("pragma integrity_check"), "ok") << "round " << round;
        const SqliteFile::Rows props = file.rows("select * from Prop");
        ASSERT_EQ(props.size(), 1u) << "round " << round;
        // Each round's child reads from the file that the last round left, so the count keeps
        // rising across rounds.
        count = std::stoi(props[0][0]);
        // The child can die after an update but before reporting it. For example, a last report of
        // 57 allows 57 or 58 to be stored.
        ASSERT_TRUE(count == reported || count == reported + 1)
            << "round " << round << ": stored " << count << ", reported " << reported;
        ASSERT_EQ(props[0][1], "10");
        ASSERT_EQ(props[0][2], "10");
    }
    EXPECT_GT(count, 10);

    // Reopening through DataUtil in this process reads the same count.
    DataUtil::initDB("ok.db");
    EXPECT_EQ(DataUtil::getRowMap(kProps).at("fileProp").asInt(), count);
}

}  // namespace
