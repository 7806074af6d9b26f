#pragma once

#include <memory>
#include <string>

#include "kite/base/Value.h"

struct sqlite3;

// The saved progress: one process-wide SQLite connection to a file in the writable folder,
// statements built only from numbers and fixed names, and rows read back as texts. Main
// thread only.
class DataUtil {
public:
    // The statements run while one lives commit together: "begin immediate" when it is made,
    // "commit" when it goes if every one of them succeeded, else "rollback". After a failed
    // begin or statement the rest are skipped, so nothing is half-saved. One made while another
    // lives joins it: its statements commit with the outer one's. A scope left by an exception
    // rolls back, and fails the transaction it joined.
    class Transaction {
    public:
        Transaction();
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

        // Whether statements run now belong to a begun transaction in which none has failed.
        bool isOpen() const;

    private:
        friend class DataUtil;
        void rollBack();

        bool _begun = false;
        bool _failed = false;
        int _exceptionsAtStart = 0;
    };

    // What a table holds: Unknown when a query about it failed (logged).
    enum class TableContent { Missing, Empty, Filled, Unknown };

    // Opens the file in the writable folder; while a connection is open, it stays in use. A
    // file that SQLite cannot read as a database is left untouched and no connection is made;
    // nor is one while another program holds the file locked, so a later call tries again.
    static void initDB(const char* db);
    // Whether the last open found the file locked by another program and made no connection.
    static bool isLockedOut();
    // While locked out, opens the file again without waiting for the lock; true once a
    // connection is open. The lock is logged only when it is first found.
    static bool retryLockedDB(const char* db);
    // Only "User" and "Prop" are asked after; any other name is refused (false).
    static bool tableIsExist(std::string name);
    // Only "User" and "Prop"; any other name is refused (Unknown).
    static TableContent tableContent(const std::string& name);
    static void createTable(std::string sql, std::string name);
    static void insertData(std::string sql);
    static void updateTimeData(int useTime, int level);
    static void updateSuoData(bool isSuo, int level);
    static void updateStarData(int starNum, int level);
    static void updateIsFileData(bool isFile, int level);
    // Only "fileProp", "helpProp" and "circleProp"; any other column is refused.
    static void updatePropData(std::string column, int value);
    // The first row as column name -> text (SQL NULL as ""); an empty map when the query
    // yields no row, a null value when it fails.
    static kite::Value getRow(std::string sql);
    // getRow's map, or an empty map when the query failed: the form callers read rows in.
    static kite::ValueMap getRowMap(std::string sql);
    static void closeDB();

private:
    struct Closer {
        void operator()(sqlite3* db) const;
    };
    using Connection = std::unique_ptr<sqlite3, Closer>;

    static void open(const std::string& folder, const std::string& file, int lockWaitMs);
    // A connection to the file with a busy timeout, once SQLite has read the file as a
    // database, waiting for a lock at most `lockWaitMs`; null (with a log line) when it cannot
    // open or read it.
    static Connection openReadable(const std::string& path, int lockWaitMs);
    // Asks whether the table exists; false when the query failed (logged).
    static bool askExists(const std::string& name, bool& exists);
    static int isExisted(void* para, int n_column, char** column_value, char** column_name);
    static void updateUser(const char* column, int value, int level);
    // An update that succeeds yet finds no row to change is logged.
    static void runUpdate(const std::string& sql);
    // Runs a statement without rows, inside the open transaction if there is one; keeps its
    // code and error text. False when it failed or was skipped.
    static bool runStatement(const std::string& sql, const char* failureFormat);
    static int exec(const std::string& sql, int (*callback)(void*, int, char**, char**),
                    void* answer);

    static Connection pDB;
    static std::string errMsg;
    static std::string sqlstr;
    static int result;
    static Transaction* openTransaction;
    static bool lockedOut;
};
