#pragma once

#include <string>

namespace kite_test {

// The write points of one database: every write and sync that SQLite makes on the file or its
// rollback journal, and every removal of that journal. They are counted through an SQLite VFS
// that wraps the default one and takes its place; at the chosen point the process kills
// itself with SIGKILL before the write is made, as a player's device may kill the game.
class WritePoints {
public:
    // From now on, opens of files named `fileName` (and of its journal) count. `killAt` is the
    // 1-based point to die at, 0 for none. False when SQLite has no default VFS to wrap.
    static bool install(const std::string& fileName, int killAt);
    static int count();
};

}  // namespace kite_test
