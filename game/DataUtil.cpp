/*
 * Keeps the game's one SQLite connection in static state and sends every statement through exec,
 * which records the last code and error text in result and errMsg. Opening goes through
 * openReadable, which runs a quick_check before accepting a file: a lock sets lockedOut so
 * retryLockedDB can try again, and any other problem leaves the file unopened. Writes go through
 * runStatement, which checks the open Transaction so that a failed begin or statement skips the
 * rest, and the outermost Transaction commits or rolls back. Table and column names are checked
 * against fixed lists before they are spliced into SQL.
 */
#include "game/DataUtil.h"

#include <sqlite3.h>
#include <unistd.h>

#include <exception>
#include <utility>

#include "game/GameNames.h"
#include "kite/base/Log.h"
#include "kite/base/StringUtils.h"
#include "kite/platform/FileUtils.h"

namespace {

constexpr const char* kInsertFailed = "插入记录失败，错误码:%d ，错误原因:%s\n";
constexpr const char* kCreateFailed = "创建表失败，错误码:%d ，错误原因:%s\n";
constexpr const char* kNoConnection = "no database connection";
// Long enough to wait out a backup or another reader, short enough not to look hung.
constexpr int kBusyMilliseconds = 3000;

// Frees SQLite-allocated error text whenever the owning ErrorText leaves scope, on every return
// path.
struct SqliteFree {
    void operator()(void* text) const { sqlite3_free(text); }
};
using ErrorText = std::unique_ptr<char, SqliteFree>;

// Owns the result array of sqlite3_get_table so it is freed on every return path.
struct TableFree {
    void operator()(char** table) const { sqlite3_free_table(table); }
};
using Table = std::unique_ptr<char*, TableFree>;

// These are the only names allowed to be concatenated into SQL text as a table name.
bool isKnownTable(const std::string& name) {
    return name == "User" || name == "Prop";
}

bool isKnownPropColumn(const std::string& column) {
    return column == names::kFileProp || column == names::kHelpProp || column == names::kRingProp;
}

// Keeps the first column of the first row.
int keepFirstText(void* answer, int columns, char** values, char**) {
    auto& text = *static_cast<std::string*>(answer);
    // Later rows leave the first text in place, and a NULL first column leaves it empty. Returning
    // 0 lets sqlite3_exec go on through every row.
    if (text.empty() && columns > 0 && values[0]) {
        text = values[0];
    }
    return 0;
}

const char* textOr(const char* text, const char* fallback) {
    return text ? text : fallback;
}

// Why SQLite cannot read the file as a database: its code and text (code 0 and "" when it
// can, code 0 and the check's verdict when the file is damaged).
struct ReadCheck {
    int code = SQLITE_OK;
    std::string problem;
};

ReadCheck checkReadable(sqlite3* db) {
    std::string verdict;
    char* raw = nullptr;
    // quick_check yields a single "ok" row when it finds nothing wrong, and rows describing
    // problems otherwise; only the first row is kept.
    const int code = sqlite3_exec(db, "pragma quick_check", &keepFirstText, &verdict, &raw);
    ErrorText text(raw);
    if (code != SQLITE_OK) {
        // When exec itself fails, for example because the file is locked or is not a database, its
        // own message is used, or else the generic text for the code.
        return {code, textOr(raw, sqlite3_errstr(code))};
    }
    return {SQLITE_OK, verdict == "ok" ? "" : verdict};
}

bool isLock(int code) {
    // Extended codes keep the primary code in the low byte: SQLITE_BUSY_RECOVERY (261) masks to
    // SQLITE_BUSY (5).
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Writing takes the file and, for the journal, the folder.
bool canSave(sqlite3* db, const std::string& folder) {
    // Both the connection and the folder must be writable; either one failing counts as unable to
    // save.
    return sqlite3_db_readonly(db, "main") == 0 && ::access(folder.c_str(), W_OK) == 0;
}

}  // namespace

DataUtil::Connection DataUtil::pDB;
std::string DataUtil::errMsg;
std::string DataUtil::sqlstr;
int DataUtil::result = SQLITE_OK;
DataUtil::Transaction* DataUtil::openTransaction = nullptr;
bool DataUtil::lockedOut = false;

// The count at creation lets the destructor tell whether an exception began inside this scope.
DataUtil::Transaction::Transaction() : _exceptionsAtStart(std::uncaught_exceptions()) {
    // Made inside another, it adds nothing: the statements belong to the outer one.
    if (openTransaction) {
        return;
    }
    openTransaction = this;
    // begin immediate takes the write lock now, so a busy or read-only database fails here instead
    // of at the first write.
    _begun = exec("begin immediate", nullptr, nullptr) == SQLITE_OK;
    if (!_begun) {
        // Marking the transaction failed makes runStatement skip every statement until it ends.
        _failed = true;
        kite::log("开始事务失败，错误码:%d ，错误原因:%s\n", result, errMsg.c_str());
    }
}

DataUtil::Transaction::~Transaction() {
    // Statements cut short by an exception are half of what their scope meant to save.
    const bool unwinding = std::uncaught_exceptions() > _exceptionsAtStart;
    // A nested one ends nothing itself; it only passes an exception on by failing the outer
    // transaction.
    if (openTransaction != this) {
        if (unwinding && openTransaction) {
            openTransaction->_failed = true;
        }
        return;
    }
    // The slot is cleared first, so it is free whichever path returns below.
    openTransaction = nullptr;
    if (!_begun) {
        return;
    }
    if (unwinding) {
        kite::log("事务因异常中止");
    } else if (!_failed) {
        // Commit is tried only when neither an exception nor a failed statement occurred.
        if (exec("commit", nullptr, nullptr) == SQLITE_OK) {
            return;
        }
        kite::log("提交事务失败，错误码:%d ，错误原因:%s\n", result, errMsg.c_str());
    }
    // Reached on unwinding, after a failed statement, or after a failed commit.
    rollBack();
}

bool DataUtil::Transaction::isOpen() const {
    // This reports on the outermost transaction, even when called on a nested one.
    return openTransaction && !openTransaction->_failed;
}

void DataUtil::Transaction::rollBack() {
    // SQLite itself may have rolled back already, after a full disk or an I/O error.
    if (pDB && !sqlite3_get_autocommit(pDB.get()) &&
        exec("rollback", nullptr, nullptr) != SQLITE_OK) {
        kite::log("回滚事务失败，错误码:%d ，错误原因:%s\n", result, errMsg.c_str());
        return;
    }
    // This is also logged when there is no connection or SQLite had already rolled back.
    kite::log("事务已回滚，本次修改未保存");
}

// A failed close is only logged; the Connection gives up the pointer either way.
void DataUtil::Closer::operator()(sqlite3* db) const {
    if (sqlite3_close(db) != SQLITE_OK) {
        kite::log("关闭数据库失败，错误原因:%s", sqlite3_errmsg(db));
    }
}

void DataUtil::initDB(const char* db) {
    const std::string folder = kite::FileUtils::getInstance()->getWritablePath();
    // A null name turns into an empty one, so the path is then the folder itself.
    const std::string path = folder + textOr(db, "");
    kite::log("数据库路径：%s\n", path.c_str());
    if (pDB) {
        kite::log("数据库已打开，沿用当前连接");
        return;
    }
    // The first open waits up to kBusyMilliseconds for another program's lock.
    open(folder, path, kBusyMilliseconds);
}

bool DataUtil::isLockedOut() {
    return lockedOut;
}

bool DataUtil::retryLockedDB(const char* db) {
    // Reopens only when there is no connection and the last open was stopped by a lock. A wait of
    // 0 makes a still-held lock fail at once.
    if (!pDB && lockedOut) {
        const std::string folder = kite::FileUtils::getInstance()->getWritablePath();
        open(folder, folder + textOr(db, ""), 0);
    }
    return pDB != nullptr;
}

void DataUtil::open(const std::string& folder, const std::string& path, int lockWaitMs) {
    pDB = openReadable(path, lockWaitMs);
    if (!pDB) {
        return;
    }
    // An unwritable file or folder keeps the connection open for reading; this is only logged.
    if (canSave(pDB.get(), folder)) {
        kite::log("打开数据库成功");
    } else {
        kite::log("数据库无法写入，进度不会保存：%s", path.c_str());
    }
}

DataUtil::Connection DataUtil::openReadable(const std::string& path, int lockWaitMs) {
    // Only a lock found by this open keeps the file to be tried again.
    const bool wasLockedOut = std::exchange(lockedOut, false);
    sqlite3* opened = nullptr;
    // sqlite3_open can hand back a handle even on failure; candidate owns it and closes it on
    // every return.
    result = sqlite3_open(path.c_str(), &opened);
    Connection candidate(opened);
    if (result != SQLITE_OK) {
        kite::log("打开数据库失败，错误码:%d ，错误原因:%s\n", result,
                  candidate ? sqlite3_errmsg(candidate.get()) : sqlite3_errstr(result));
        return nullptr;
    }
    // This is set before the check, so the check waits for a lock at most lockWaitMs.
    sqlite3_busy_timeout(candidate.get(), lockWaitMs);
    const ReadCheck check = checkReadable(candidate.get());
    if (isLock(check.code)) {
        lockedOut = true;
        // Repeated retries against the same lock log only the first time it is found.
        if (!wasLockedOut) {
            kite::log("数据库被其他程序锁定，暂不打开，稍后重试：%s，错误原因:%s", path.c_str(),
                      check.problem.c_str());
        }
        return nullptr;
    }
    // Writing into a file that is not a database (or a damaged one) would fail at best and
    // lose the player's progress at worst: the file stays as it is for the player to keep.
    if (!check.problem.empty()) {
        kite::log("数据库文件无法读取，原文件保持不变，进度不会保存：%s，错误原因:%s", path.c_str(),
                  check.problem.c_str());
        return nullptr;
    }
    // Restores the normal wait for later statements, for example after a retry that opened with 0.
    sqlite3_busy_timeout(candidate.get(), kBusyMilliseconds);
    return candidate;
}

bool DataUtil::tableIsExist(std::string name) {
    if (!isKnownTable(name)) {
        kite::log("拒绝查询未知的表：%s", name.c_str());
        return false;
    }
    bool exists = false;
    // No connection or a failed query counts as absent.
    return pDB && askExists(name, exists) && exists;
}

DataUtil::TableContent DataUtil::tableContent(const std::string& name) {
    if (!isKnownTable(name)) {
        kite::log("拒绝查询未知的表：%s", name.c_str());
        return TableContent::Unknown;
    }
    bool exists = false;
    if (!askExists(name, exists)) {
        return TableContent::Unknown;
    }
    if (!exists) {
        return TableContent::Missing;
    }
    std::string count;
    // The count comes back as text, so it is compared as a string below.
    if (exec("select count(*) from " + name, &keepFirstText, &count) != SQLITE_OK) {
        kite::log("查询表失败，错误码:%d ，错误原因:%s\n", result, errMsg.c_str());
        return TableContent::Unknown;
    }
    // For example, "0" gives Empty and "3" gives Filled.
    return count == "0" ? TableContent::Empty : TableContent::Filled;
}

bool DataUtil::askExists(const std::string& name, bool& exists) {
    // The name is spliced in unquoted, so every caller checks it against isKnownTable first.
    sqlstr = "select count(type) from sqlite_master where type='table' and name ='" + name + "'";
    // Reset so that a query returning no row reads as absent.
    exists = false;
    if (exec(sqlstr, &isExisted, &exists) != SQLITE_OK) {
        kite::log("查询表失败，错误码:%d ，错误原因:%s\n", result, errMsg.c_str());
        return false;
    }
    return true;
}

int DataUtil::isExisted(void* para, int n_column, char** column_value, char**) {
    *static_cast<bool*>(para) = n_column > 0 && column_value[0] && column_value[0][0] != '0';
    return 0;
}

void DataUtil::createTable(std::string sql, std::string name) {
    if (!isKnownTable(name)) {
        kite::log("拒绝创建未知的表：%s", name.c_str());
        return;
    }
    // tableIsExist is also false when the query fails, so creation is attempted then.
    if (tableIsExist(name)) {
        kite::log("表存在");
        return;
    }
    runStatement(sql, kCreateFailed);
}

void DataUtil::insertData(std::string sql) {
    runStatement(sql, kInsertFailed);
}

void DataUtil::updateTimeData(int useTime, int level) {
    updateUser(names::kTimeUsed, useTime, level);
}

void DataUtil::updateSuoData(bool isSuo, int level) {
    updateUser(names::kLocked, isSuo ? 1 : 0, level);
}

void DataUtil::updateStarData(int starNum, int level) {
    updateUser(names::kStars, starNum, level);
}

void DataUtil::updateIsFileData(bool isFile, int level) {
    updateUser(names::kSavePoint, isFile ? 1 : 0, level);
}

void DataUtil::updateUser(const char* column, int value, int level) {
    // Only fixed column constants and ints go into the text, for example kStars, 3 and level 7
    // give "update User set starNum=3 WHERE level = 7".
    runUpdate(
        kite::StringUtils::format("update User set %s=%d WHERE level = %d", column, value, level));
}

void DataUtil::updatePropData(std::string column, int value) {
    if (!isKnownPropColumn(column)) {
        kite::log("拒绝更新未知的道具列：%s", column.c_str());
        return;
    }
    // There is no WHERE clause, so every row of Prop is updated.
    runUpdate("update Prop set " + column + " = " + std::to_string(value));
}

kite::Value DataUtil::getRow(std::string sql) {
    char** raw = nullptr;
    int rows = 0;
    int columns = 0;
    char* rawError = nullptr;
    // Without a connection the code is SQLITE_MISUSE, and the log reports there is no connection.
    const int code =
        pDB ? sqlite3_get_table(pDB.get(), sql.c_str(), &raw, &rows, &columns, &rawError)
            : SQLITE_MISUSE;
    // Ownership is taken at once, so the table and the error text are freed on every return.
    Table table(raw);
    ErrorText error(rawError);
    if (code != SQLITE_OK) {
        kite::log("select table row failed, number:%d, msg:%s, sql:%s", code,
                  pDB ? textOr(rawError, sqlite3_errstr(code)) : kNoConnection, sql.c_str());
        return kite::Value();
    }
    kite::ValueMap row;
    // The first `columns` entries are the names, the first row's texts follow them.
    for (int c = 0; rows > 0 && c < columns; ++c) {
        // A repeated column name keeps the later value.
        row[textOr(raw[c], "")] = kite::Value(textOr(raw[columns + c], ""));
    }
    return kite::Value(std::move(row));
}

kite::ValueMap DataUtil::getRowMap(std::string sql) {
    const kite::Value row = getRow(std::move(sql));
    return row.asValueMap();
}

void DataUtil::closeDB() {
    pDB.reset();
    // With lockedOut cleared, retryLockedDB will not reopen the file until initDB is called again.
    lockedOut = false;
}

void DataUtil::runUpdate(const std::string& sql) {
    // sqlite3_changes counts the rows changed by the statement just run on this connection.
    if (runStatement(sql, kInsertFailed) && sqlite3_changes(pDB.get()) == 0) {
        kite::log("更新未改变任何记录：%s", sql.c_str());
    }
}

bool DataUtil::runStatement(const std::string& sql, const char* failureFormat) {
    // Once the transaction has failed, later statements are skipped so it cannot commit a partial
    // set.
    if (openTransaction && openTransaction->_failed) {
        kite::log("事务已失败，跳过语句：%s", sql.c_str());
        return false;
    }
    if (exec(sql, nullptr, nullptr) == SQLITE_OK) {
        return true;
    }
    kite::log(failureFormat, result, errMsg.c_str());
    // Failing the transaction makes its destructor roll back instead of committing.
    if (openTransaction) {
        openTransaction->_failed = true;
    }
    return false;
}

int DataUtil::exec(const std::string& sql, int (*callback)(void*, int, char**, char**),
                   void* answer) {
    // errMsg is set here so the caller's failure log still has text.
    if (!pDB) {
        errMsg = kNoConnection;
        return result = SQLITE_MISUSE;
    }
    char* raw = nullptr;
    result = sqlite3_exec(pDB.get(), sql.c_str(), callback, answer, &raw);
    ErrorText text(raw);
    // On success errMsg becomes "", so no stale text is left over.
    errMsg = textOr(raw, "");
    return result;
}
