#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

struct sqlite3;

namespace kite_test {

// A database file read and written with SQLite directly, beside the game's own connection.
class SqliteFile {
public:
    using Rows = std::vector<std::vector<std::string>>;

    // Opens (and, when missing, creates) the file; opening rolls back an interrupted write.
    explicit SqliteFile(const std::string& path);
    ~SqliteFile();
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;

    // Every row as texts, SQL NULL as "NULL"; a failing statement gives one row "error: ...".
    Rows rows(const std::string& sql) const;
    // The first column of the first row, "" when there is none.
    std::string text(const std::string& sql) const;

private:
    sqlite3* _db = nullptr;
};

// A statement run on the file's connection after a pause, on a thread of its own, while the
// test goes on: another program letting go of its lock, or committing, at a chosen moment.
class DelayedStatement {
public:
    DelayedStatement(const SqliteFile& file, std::chrono::milliseconds pause, std::string sql);
    ~DelayedStatement();
    DelayedStatement(const DelayedStatement&) = delete;
    DelayedStatement& operator=(const DelayedStatement&) = delete;

    // Waits for the statement and answers its rows.
    SqliteFile::Rows join();

private:
    SqliteFile::Rows _rows;
    std::thread _thread;
};

}  // namespace kite_test
