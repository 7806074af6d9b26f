/*
 * Gives tests a second SQLite connection to a database file, beside the one the game itself keeps.
 * rows runs any SQL through sqlite3_exec and gathers every result row as text. text picks out the
 * first cell. DelayedStatement runs a statement on its own thread after a pause; join, or the
 * destructor, waits for it.
 */
#include "tests/game/SqliteFile.h"

#include <sqlite3.h>

#include <utility>

namespace kite_test {

SqliteFile::SqliteFile(const std::string& path) {
    sqlite3_open(path.c_str(), &_db);
}

SqliteFile::~SqliteFile() {
    sqlite3_close(_db);
}

SqliteFile::Rows SqliteFile::rows(const std::string& sql) const {
    Rows out;
    // sqlite3_exec calls this once for each result row. Returning 0 lets it go on to the next row.
    auto keep = [](void* rows, int columns, char** values, char**) {
        auto& row = static_cast<Rows*>(rows)->emplace_back();
        for (int c = 0; c < columns; ++c) {
            row.emplace_back(values[c] ? values[c] : "NULL");
        }
        return 0;
    };
    char* error = nullptr;
    if (sqlite3_exec(_db, sql.c_str(), keep, &out, &error) != SQLITE_OK) {
        // On failure any rows gathered before the error are dropped. The message from sqlite3_exec
        // is used first, and the connection's message is the fallback.
        out = {{std::string("error: ") + (error ? error : sqlite3_errmsg(_db))}};
    }
    // sqlite3_free accepts a null pointer, so this is needed only when an error text was
    // allocated.
    sqlite3_free(error);
    return out;
}

std::string SqliteFile::text(const std::string& sql) const {
    const Rows found = rows(sql);
    return found.empty() || found[0].empty() ? "" : found[0][0];
}

DelayedStatement::DelayedStatement(const SqliteFile& file, std::chrono::milliseconds pause,
                                   std::string sql)
    : _thread([this, &file, pause, sql = std::move(sql)] {
          std::this_thread::sleep_for(pause);
          _rows = file.rows(sql);
      }) {}

DelayedStatement::~DelayedStatement() {
    // Waits here so the thread never outlives _rows or the file it reads.
    join();
}

SqliteFile::Rows DelayedStatement::join() {
    if (_thread.joinable()) {
        _thread.join();
    }
    // A second call skips the join and answers the same rows.
    return _rows;
}

}  // namespace kite_test
