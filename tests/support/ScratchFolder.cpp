/*
 * Creates a private folder with mkdtemp and empties or removes it with depth-first nftw walks;
 * every other method joins a relative path onto that folder's path.
 */
#include "tests/support/ScratchFolder.h"

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kite_test {
namespace {

int removeEntry(const char* path, const struct stat*, int, FTW*) {
    ::remove(path);
    return 0;
}

// nftw reports the scratch folder itself at level 0; skipping it lets clear() keep the folder.
int removeInnerEntry(const char* path, const struct stat*, int, FTW* walk) {
    if (walk->level > 0) {
        ::remove(path);
    }
    return 0;
}

}  // namespace

ScratchFolder::ScratchFolder() {
    const char* base = std::getenv("TMPDIR");
    // mkdtemp fills in the XXXXXX in place, so pattern then holds the new path.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/kite-test-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot make a scratch folder");
    }
    _path = pattern;
}

// FTW_DEPTH visits entries before their folder, so each folder is already empty when removed;
// FTW_PHYS removes symbolic links instead of following them.
ScratchFolder::~ScratchFolder() {
    // Restores write permission first, in case a test took it away.
    ::chmod(_path.c_str(), 0700);
    ::nftw(_path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

std::string ScratchFolder::at(const std::string& relative) const {
    return _path + "/" + relative;
}

std::string ScratchFolder::makeFolder(const std::string& relative) const {
    std::string full = at(relative);
    // Makes each parent below the folder first, skipping the folder's own path: for "a/b/c", a and
    // then a/b; mkdir errors, such as an existing folder, are ignored.
    for (size_t slash = full.find('/', _path.size() + 1); slash != std::string::npos;
         slash = full.find('/', slash + 1)) {
        ::mkdir(full.substr(0, slash).c_str(), 0700);
    }
    ::mkdir(full.c_str(), 0700);
    return full;
}

std::string ScratchFolder::write(const std::string& relative, const std::string& bytes) const {
    size_t slash = relative.find_last_of('/');
    if (slash != std::string::npos) {
        makeFolder(relative.substr(0, slash));
    }
    std::string full = at(relative);
    std::ofstream(full, std::ios::binary) << bytes;
    return full;
}

std::string ScratchFolder::read(const std::string& relative) const {
    std::ifstream in(at(relative), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void ScratchFolder::clear() const {
    ::nftw(_path.c_str(), removeInnerEntry, 16, FTW_DEPTH | FTW_PHYS);
}

bool ScratchFolder::exists(const std::string& relative) const {
    struct stat info;
    return ::lstat(at(relative).c_str(), &info) == 0;
}

}  // namespace kite_test
