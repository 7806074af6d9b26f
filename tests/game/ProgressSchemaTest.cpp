// The first run's tables and rows, later runs that keep what was saved, tables left without
// rows, and a file that another program locks or fills at the same moment.

#include "game/ProgressSchema.h"

#include <gtest/gtest.h>

#include <chrono>

#include "game/DataUtil.h"
#include "tests/game/ProgressFixture.h"
#include "tests/game/SqliteFile.h"

namespace {

using kite_test::DelayedStatement;
using kite_test::SqliteFile;

class ProgressSchemaTest : public kite_test::ProgressFixture {};

TEST_F(ProgressSchemaTest, FirstRunMakesBothTablesWithTheirStartingRows) {
    ProgressSchema::prepare();
    DataUtil::closeDB();

    SqliteFile file(databasePath());
    EXPECT_EQ(
        file.rows("select name, sql from sqlite_master order by name"),
        (SqliteFile::Rows{
            {"Prop", "CREATE TABLE Prop(fileProp integer,helpProp integer,circleProp integer)"},
            {"User",
             "CREATE TABLE User(level integer,isSuo bool,starNum integer,useTime "
             "integer,isFile bool)"}}));
    EXPECT_EQ(file.rows("select * from Prop"), (SqliteFile::Rows{{"10", "10", "10"}}));

    SqliteFile::Rows expected;
    for (int level = 1; level <= 36; ++level) {
        const bool savePoint = level == 1 || level == 10 || level == 19;
        expected.push_back({std::to_string(level), level == 1 ? "false" : "true", "text", "0", "0",
                            savePoint ? "true" : "false", "text"});
    }
    EXPECT_EQ(file.rows("select level, isSuo, typeof(isSuo), starNum, useTime, isFile, "
                        "typeof(isFile) from User order by rowid"),
              expected);
    EXPECT_TRUE(log.contains("数据库路径：" + databasePath()));
    EXPECT_TRUE(log.contains("打开数据库成功"));
}

TEST_F(ProgressSchemaTest, UserRowsAreOneInsertWithoutBlanks) {
    const std::string sql = ProgressSchema::userRows();
    EXPECT_EQ(sql.rfind("insert into User values(1,'false',0,0,'true'),(2,'true',0,0,'false'),"
                        "(3,'true',0,0,'false'),",
                        0),
              0u);
    EXPECT_NE(sql.find(",(10,'true',0,0,'true'),"), std::string::npos);
    EXPECT_NE(sql.find(",(19,'true',0,0,'true'),"), std::string::npos);
    EXPECT_EQ(sql.substr(sql.size() - 24), ",(36,'true',0,0,'false')");
    EXPECT_EQ(sql.find(' ', std::string("insert into User values").size()), std::string::npos);
}

TEST_F(ProgressSchemaTest, LaterRunsCreateNothingAndKeepTheChanges) {
    ProgressSchema::prepare();
    DataUtil::updateStarData(3, 1);
    DataUtil::updatePropData("circleProp", 4);
    ProgressSchema::prepare();  // the connection stays open across scenes
    DataUtil::closeDB();
    ProgressSchema::prepare();  // and a fresh process opens it anew
    DataUtil::closeDB();

    EXPECT_FALSE(log.contains("创建表失败"));
    EXPECT_FALSE(log.contains("插入记录失败"));
    EXPECT_TRUE(log.contains("数据库已打开"));
    SqliteFile file(databasePath());
    EXPECT_EQ(file.text("select count(*) from User"), "36");
    EXPECT_EQ(file.text("select starNum from User where level=1"), "3");
    EXPECT_EQ(file.rows("select * from Prop"), (SqliteFile::Rows{{"10", "10", "4"}}));
}

TEST_F(ProgressSchemaTest, ADatabaseWithoutOneTableGetsOnlyThatTable) {
    {
        SqliteFile file(scratch.write("documents/ok.db", ""));
        file.rows(ProgressSchema::kCreateUser);
        file.rows("insert into User values(1,'false',2,40,'true')");
    }
    ProgressSchema::prepare();
    DataUtil::closeDB();

    SqliteFile file(databasePath());
    EXPECT_EQ(file.rows("select * from User"),
              (SqliteFile::Rows{{"1", "false", "2", "40", "true"}}));
    EXPECT_EQ(file.rows("select * from Prop"), (SqliteFile::Rows{{"10", "10", "10"}}));
}

// What an interrupted first launch of an earlier build could leave: a table with no rows.
TEST_F(ProgressSchemaTest, ATableLeftWithoutRowsGetsItsFirstRowsAndOneWithRowsIsKept) {
    const struct {
        const char* name;
        const char* userRow;  // nullptr: none
        const char* propRow;
    } cases[] = {
        {"User empty", nullptr, "insert into Prop values(1,2,3)"},
        {"Prop empty", "insert into User values(1,'false',2,40,'true')", nullptr},
        {"both empty", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scratch.clear();
        {
            SqliteFile file(scratch.write("documents/ok.db", ""));
            file.rows(ProgressSchema::kCreateUser);
            file.rows(ProgressSchema::kCreateProp);
            file.rows(c.userRow ? c.userRow : "select 1");
            file.rows(c.propRow ? c.propRow : "select 1");
        }
        kite_test::LogCapture caseLog;
        ProgressSchema::prepare();
        DataUtil::closeDB();

        EXPECT_EQ(caseLog.contains("表中没有记录，补写初始记录：User"), !c.userRow);
        EXPECT_EQ(caseLog.contains("表中没有记录，补写初始记录：Prop"), !c.propRow);
        EXPECT_FALSE(caseLog.contains("创建表失败"));
        SqliteFile file(databasePath());
        EXPECT_EQ(file.rows("select * from User where level=1"),
                  (SqliteFile::Rows{
                      {"1", "false", c.userRow ? "2" : "0", c.userRow ? "40" : "0", "true"}}));
        EXPECT_EQ(file.text("select count(*) from User"), c.userRow ? "1" : "36");
        EXPECT_EQ(file.rows("select * from Prop"),
                  (SqliteFile::Rows{c.propRow ? std::vector<std::string>{"1", "2", "3"}
                                              : std::vector<std::string>{"10", "10", "10"}}));
    }
}

// Another program holding the file past the wait: reported as a lock, not as a damaged file,
// and the next creation step (the next time the grid is built) opens it and saves.
TEST_F(ProgressSchemaTest, ALockAtStartUpIsReportedAndTheNextCreationStepSaves) {
    SqliteFile other(scratch.write("documents/ok.db", ""));
    ASSERT_EQ(other.rows("begin exclusive"), SqliteFile::Rows{});
    ProgressSchema::prepare();
    EXPECT_TRUE(log.contains("数据库被其他程序锁定，暂不打开，稍后重试：" + databasePath() +
                             "，错误原因:database is locked"));
    EXPECT_FALSE(log.contains("数据库文件无法读取"));
    EXPECT_FALSE(log.contains("打开数据库成功"));

    ASSERT_EQ(other.rows("commit"), SqliteFile::Rows{});
    ProgressSchema::prepare();
    EXPECT_TRUE(log.contains("打开数据库成功"));
    DataUtil::updateStarData(2, 1);
    DataUtil::closeDB();
    EXPECT_EQ(other.text("select count(*) from User"), "36");
    EXPECT_EQ(other.text("select starNum from User where level=1"), "2");
    EXPECT_EQ(other.rows("select * from Prop"), (SqliteFile::Rows{{"10", "10", "10"}}));
}

// Two copies of the game started together on a fresh folder: the other one creates and fills
// both tables in one transaction and commits while this one's creation step waits for it.
TEST_F(ProgressSchemaTest, AFileFilledByAnotherCopyMeanwhileGetsNoSecondSetOfRows) {
    SqliteFile other(scratch.write("documents/ok.db", ""));
    other.rows("pragma busy_timeout=10000");
    for (const std::string& sql :
         {std::string("begin immediate"), std::string(ProgressSchema::kCreateUser),
          ProgressSchema::userRows(), std::string(ProgressSchema::kCreateProp),
          std::string(ProgressSchema::kPropRow)}) {
        ASSERT_EQ(other.rows(sql), SqliteFile::Rows{}) << sql;
    }
    DelayedStatement commit(other, std::chrono::seconds(1), "commit");
    ProgressSchema::prepare();
    EXPECT_EQ(commit.join(), SqliteFile::Rows{});
    DataUtil::closeDB();

    EXPECT_EQ(other.text("select count(*) from User"), "36");
    EXPECT_EQ(other.text("select count(*) from Prop"), "1");
    EXPECT_FALSE(log.contains("创建表失败"));
    EXPECT_FALSE(log.contains("插入记录失败"));
}

// A backup holding the player's file past the wait, and letting go during the step: a question
// that could not be asked under the lock must not be taken for "no table".
TEST_F(ProgressSchemaTest, AFilledFileLockedPastTheWaitDuringTheStepGetsNothingWritten) {
    ProgressSchema::prepare();
    DataUtil::updateStarData(3, 1);
    SqliteFile other(databasePath());
    ASSERT_EQ(other.rows("begin exclusive"), SqliteFile::Rows{});
    DelayedStatement release(other, std::chrono::milliseconds(3500), "commit");
    ProgressSchema::prepare();
    EXPECT_EQ(release.join(), SqliteFile::Rows{});
    DataUtil::closeDB();

    EXPECT_TRUE(log.contains("开始事务失败，错误码:5"));
    EXPECT_EQ(other.text("select count(*) from User"), "36");
    EXPECT_EQ(other.text("select starNum from User where level=1"), "3");
    EXPECT_EQ(other.text("select count(*) from Prop"), "1");
}

}  // namespace
