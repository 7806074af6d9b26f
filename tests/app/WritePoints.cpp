/*
 * Counts and can halt at the write points of one SQLite database by putting a wrapping VFS in
 * front of the default one. install registers the wrapper once and sets the shared Counter, which
 * openFile and removeFile read to decide which files count. Each wrapped file is a File header
 * followed by the real VFS's file in one block, and every call forwards to it through kMethods.
 * Writes, syncs and journal removals on counted files call Counter::point, which raises SIGKILL
 * when the running count reaches killAt.
 */
#include "tests/app/WritePoints.h"

#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstring>

namespace kite_test {

namespace {

// State shared by install, the VFS callbacks and every wrapped file; counter() holds the one
// instance for the whole process.
struct Counter {
    sqlite3_vfs* real = nullptr;
    std::string database;
    std::string journal;
    int killAt = 0;
    int count = 0;

    // True only when the path ends in '/' followed by exactly `name`: for "/d/save.db" and
    // "save.db", length 10 and size 7 put '/' at index 2 and the tails match. "/d/save.db-journal"
    // matches the journal name but not the database name. A null path has length 0 and gives
    // false.
    bool names(const char* path, const std::string& name) const {
        const size_t length = path ? std::strlen(path) : 0;
        return length > name.size() && path[length - name.size() - 1] == '/' &&
               name.compare(0, std::string::npos, path + length - name.size()) == 0;
    }
    // The count goes up before the comparison, so killAt 0 never fires and killAt 1 dies at the
    // first point, before that operation is passed on.
    void point() {
        if (++count == killAt) {
            ::kill(::getpid(), SIGKILL);
        }
    }
};

Counter& counter() {
    static Counter instance;
    return instance;
}

// The file SQLite sees; the real VFS's file follows it in the same block.
struct File {
    sqlite3_file base;
    bool counted;
};

// SQLite allocates szOsFile bytes per file, which install sets to sizeof(File) plus the real VFS's
// size, so the real file begins right after the wrapper.
sqlite3_file* real(sqlite3_file* file) {
    return reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + sizeof(File));
}

const sqlite3_io_methods* methodsOf(sqlite3_file* file) {
    return real(file)->pMethods;
}

void countIn(sqlite3_file* file) {
    if (reinterpret_cast<File*>(file)->counted) {
        counter().point();
    }
}

// Version 3 table that forwards each method to the real file; only xWrite and xSync count, and
// they count first, so a kill leaves that write or sync unmade.
const sqlite3_io_methods kMethods = {
    3,
    [](sqlite3_file* f) { return methodsOf(f)->xClose(real(f)); },
    [](sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
        return methodsOf(f)->xRead(real(f), out, amount, offset);
    },
    [](sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
        countIn(f);
        return methodsOf(f)->xWrite(real(f), data, amount, offset);
    },
    [](sqlite3_file* f, sqlite3_int64 size) { return methodsOf(f)->xTruncate(real(f), size); },
    [](sqlite3_file* f, int flags) {
        countIn(f);
        return methodsOf(f)->xSync(real(f), flags);
    },
    [](sqlite3_file* f, sqlite3_int64* size) { return methodsOf(f)->xFileSize(real(f), size); },
    [](sqlite3_file* f, int level) { return methodsOf(f)->xLock(real(f), level); },
    [](sqlite3_file* f, int level) { return methodsOf(f)->xUnlock(real(f), level); },
    [](sqlite3_file* f, int* held) { return methodsOf(f)->xCheckReservedLock(real(f), held); },
    [](sqlite3_file* f, int op, void* arg) { return methodsOf(f)->xFileControl(real(f), op, arg); },
    [](sqlite3_file* f) { return methodsOf(f)->xSectorSize(real(f)); },
    [](sqlite3_file* f) { return methodsOf(f)->xDeviceCharacteristics(real(f)); },
    [](sqlite3_file* f, int region, int size, int extend, void volatile** at) {
        return methodsOf(f)->xShmMap(real(f), region, size, extend, at);
    },
    [](sqlite3_file* f, int offset, int n, int flags) {
        return methodsOf(f)->xShmLock(real(f), offset, n, flags);
    },
    [](sqlite3_file* f) { methodsOf(f)->xShmBarrier(real(f)); },
    [](sqlite3_file* f, int remove) { return methodsOf(f)->xShmUnmap(real(f), remove); },
    [](sqlite3_file* f, sqlite3_int64 offset, int amount, void** at) {
        return methodsOf(f)->xFetch(real(f), offset, amount, at);
    },
    [](sqlite3_file* f, sqlite3_int64 offset, void* at) {
        return methodsOf(f)->xUnfetch(real(f), offset, at);
    },
};

// Whether the file counts is fixed by its name at open. The wrapper's methods stay null until the
// real open has set its own.
int openFile(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    Counter& c = counter();
    auto* wrapper = reinterpret_cast<File*>(file);
    wrapper->base.pMethods = nullptr;
    wrapper->counted = c.names(name, c.database) || c.names(name, c.journal);
    const int code = c.real->xOpen(c.real, name, real(file), flags, outFlags);
    // SQLite closes only a file whose methods are set.
    if (real(file)->pMethods) {
        wrapper->base.pMethods = &kMethods;
    }
    return code;
}

// Only removing the journal counts, and it counts before the delete is passed on.
int removeFile(sqlite3_vfs*, const char* name, int syncFolder) {
    Counter& c = counter();
    if (c.names(name, c.journal)) {
        c.point();
    }
    return c.real->xDelete(c.real, name, syncFolder);
}

sqlite3_vfs* realVfs() {
    return counter().real;
}

// szOsFile and mxPathname here are overwritten by install before registration; every call other
// than open and delete goes to the real VFS.
sqlite3_vfs& counting() {
    static sqlite3_vfs vfs = {
        2,
        0,
        1024,
        nullptr,
        "write-points",
        nullptr,
        &openFile,
        &removeFile,
        [](sqlite3_vfs*, const char* name, int flags, int* out) {
            return realVfs()->xAccess(realVfs(), name, flags, out);
        },
        [](sqlite3_vfs*, const char* name, int size, char* out) {
            return realVfs()->xFullPathname(realVfs(), name, size, out);
        },
        [](sqlite3_vfs*, const char* name) { return realVfs()->xDlOpen(realVfs(), name); },
        [](sqlite3_vfs*, int size, char* out) { realVfs()->xDlError(realVfs(), size, out); },
        [](sqlite3_vfs*, void* library, const char* symbol) {
            return realVfs()->xDlSym(realVfs(), library, symbol);
        },
        [](sqlite3_vfs*, void* library) { realVfs()->xDlClose(realVfs(), library); },
        [](sqlite3_vfs*, int size, char* out) {
            return realVfs()->xRandomness(realVfs(), size, out);
        },
        [](sqlite3_vfs*, int microseconds) { return realVfs()->xSleep(realVfs(), microseconds); },
        [](sqlite3_vfs*, double* now) { return realVfs()->xCurrentTime(realVfs(), now); },
        [](sqlite3_vfs*, int size, char* out) {
            return realVfs()->xGetLastError(realVfs(), size, out);
        },
        [](sqlite3_vfs*, sqlite3_int64* now) {
            return realVfs()->xCurrentTimeInt64(realVfs(), now);
        },
        nullptr,
        nullptr,
        nullptr,
    };
    return vfs;
}

}  // namespace

// Only the first call finds the default VFS and registers the wrapper as the new default, so
// c.real stays the original VFS on later calls. Every call resets the names, killAt and the count,
// so points are numbered from 1 again.
bool WritePoints::install(const std::string& fileName, int killAt) {
    Counter& c = counter();
    if (!c.real) {
        c.real = sqlite3_vfs_find(nullptr);
        if (!c.real) {
            return false;
        }
        counting().szOsFile = static_cast<int>(sizeof(File)) + c.real->szOsFile;
        counting().mxPathname = c.real->mxPathname;
        sqlite3_vfs_register(&counting(), 1);
    }
    c.database = fileName;
    c.journal = fileName + "-journal";
    c.killAt = killAt;
    c.count = 0;
    return true;
}

// Points passed since the last install.
int WritePoints::count() {
    return counter().count;
}

}  // namespace kite_test
