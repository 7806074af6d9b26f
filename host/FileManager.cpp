/*
 * Reads and writes whole files. Reads open through openRegularFile, which accepts only regular
 * files; writes go to a mkostemp file beside the target that is flushed, closed, renamed over the
 * target, and then has its folder synced. That temporary name is the target's name plus a dot and
 * six letters or digits, and removeStaleTemporaries matches exactly that pattern to clear what
 * interrupted writes left. FileDescriptor closes descriptors on every early return.
 */
#include "host/FileManager.h"
#include "host/LogSink.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace host {
namespace {

// Used only when the target does not exist yet; mkostemp makes a file readable by its owner only,
// so fchmod sets this mode or the existing file's mode.
constexpr mode_t kNewFileMode = 0644;
// mkostemp replaces the six X with letters and digits.
constexpr const char* kTemporaryTail = ".XXXXXX";

// Owns one descriptor and closes it on destruction; release hands it out and leaves -1, which
// close skips. close reports the result of ::close itself, which writeAtomically counts toward
// success.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : _fd(fd) {}
    ~FileDescriptor() { close(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return _fd; }
    int release() { return std::exchange(_fd, -1); }
    bool close() {
        int fd = _fd;
        _fd = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int _fd;
};

// write may accept fewer bytes than asked: with 100 bytes and a first write of 60, the loop writes
// the other 40. EINTR retries; a size of 0 succeeds without writing.
bool writeAll(int fd, const char* bytes, size_t size) {
    while (size > 0) {
        ssize_t written = ::write(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// "a/b/c" gives "a/b", "/c" gives "/", "c" gives ".".
std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// "a/b/c" gives "c"; a path ending in a slash gives an empty name, which removeStaleTemporaries
// treats as nothing to do.
std::string nameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// For name "UserDefaults.plist", "UserDefaults.plist.a1B2c3" matches; a length other than the name
// plus seven, a missing dot or any non-alphanumeric character in the tail does not.
bool isTemporaryOf(const std::string& entry, const std::string& name) {
    const std::string_view tail(kTemporaryTail);
    if (entry.size() != name.size() + tail.size() || entry.compare(0, name.size(), name) != 0 ||
        entry[name.size()] != '.') {
        return false;
    }
    return std::all_of(entry.begin() + std::ptrdiff_t(name.size() + 1), entry.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
}

// unique_ptr skips the deleter for a null folder, so a failed opendir is never closed.
struct FolderCloser {
    void operator()(DIR* folder) const { ::closedir(folder); }
};

// Makes the rename itself last across a power cut; a failure here loses nothing already
// visible, so it is not reported.
void syncFolder(const std::string& folder) {
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) {
        ::fsync(dir.get());
    }
}

}  // namespace

FileManager& FileManager::shared() {
    static FileManager manager;
    return manager;
}

// An empty path is false without a stat call; stat follows links, so a broken link counts as
// missing.
bool FileManager::fileExistsAtPath(const std::string& path) const {
    struct stat info;
    return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

// Every failure returns before release, so the destructor closes the descriptor; only a regular
// file leaves here open.
int FileManager::openRegularFile(const std::string& path) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info;
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return -1;
    }
    const int flags = ::fcntl(file.get(), F_GETFL);
    if (flags < 0 || ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
        return -1;
    }
    return file.release();
}

// Reads 64 KiB chunks until read answers 0; EINTR retries, any other error discards what was read.
// An empty file gives an empty string, not nothing.
std::optional<std::string> FileManager::contentsAtPath(const std::string& path) const {
    FileDescriptor file(openRegularFile(path));
    if (file.get() < 0) {
        return std::nullopt;
    }
    std::string bytes;
    std::vector<char> chunk(64 * 1024);
    for (;;) {
        ssize_t got = ::read(file.get(), chunk.data(), chunk.size());
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::nullopt;
        }
        if (got == 0) {
            return bytes;
        }
        bytes.append(chunk.data(), static_cast<size_t>(got));
    }
}

// mkostemp rewrites the six X of temp in place. Steps run in order: mode, bytes, fsync, close,
// rename, folder sync.
bool FileManager::writeAtomically(const std::string& path, const std::string& bytes) const {
    std::string temp = path + kTemporaryTail;
    FileDescriptor file(::mkostemp(temp.data(), O_CLOEXEC));
    if (file.get() < 0) {
        host::log("host: cannot create a file beside %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    struct stat existing;
    mode_t mode = ::stat(path.c_str(), &existing) == 0 ? existing.st_mode & 07777 : kNewFileMode;
    bool ok = ::fchmod(file.get(), mode) == 0 && writeAll(file.get(), bytes.data(), bytes.size()) &&
              ::fsync(file.get()) == 0;
    // close runs first in the expression, so the descriptor is closed even when an earlier step
    // failed.
    ok = file.close() && ok;
    if (ok && ::rename(temp.c_str(), path.c_str()) == 0) {
        syncFolder(folderOf(path));
        return true;
    }
    // The temporary is unlinked on every failure path after it was made, so a failed write leaves
    // only the old file.
    host::log("host: cannot write %s: %s", path.c_str(), std::strerror(errno));
    ::unlink(temp.c_str());
    return false;
}

// AT_SYMLINK_NOFOLLOW stats entries themselves, so a link with a matching name is not removed and
// its target is never touched.
void FileManager::removeStaleTemporaries(const std::string& path) const {
    const std::string name = nameOf(path);
    std::unique_ptr<DIR, FolderCloser> folder(::opendir(folderOf(path).c_str()));
    if (!folder || name.empty()) {
        return;
    }
    const int fd = ::dirfd(folder.get());
    while (const dirent* entry = ::readdir(folder.get())) {
        struct stat info;
        if (isTemporaryOf(entry->d_name, name) &&
            ::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode) && ::unlinkat(fd, entry->d_name, 0) == 0) {
            host::log("host: removed %s, left by a write that did not finish", entry->d_name);
        }
    }
}

}  // namespace host
