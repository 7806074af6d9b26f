#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace kite_fuzz {

// A folder for the files a target hands to the readers, on tmpfs where there is one so that
// writes and flushes stay cheap. Made once per run; the settings point the host's folders
// into it, so a run never touches the user's own.
inline const std::string& scratchFolder() {
    static const std::string folder = [] {
        std::string base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string pattern = base + "/kite-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data())) {
            std::abort();
        }
        for (const char* name : {"resources", "documents", "caches"}) {
            ::mkdir((pattern + "/" + name).c_str(), 0700);
        }
        ::setenv("KITE_RESOURCES", (pattern + "/resources").c_str(), 1);
        ::setenv("KITE_DOCUMENTS", (pattern + "/documents").c_str(), 1);
        ::setenv("KITE_CACHES", (pattern + "/caches").c_str(), 1);
        return pattern;
    }();
    return folder;
}

inline std::string writeScratchFile(const std::string& name, const uint8_t* data, size_t size) {
    std::string path = scratchFolder() + "/" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::abort();
    }
    if (size > 0) {
        std::fwrite(data, 1, size, file);
    }
    std::fclose(file);
    return path;
}

}  // namespace kite_fuzz
