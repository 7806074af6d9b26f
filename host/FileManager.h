#pragma once

#include <optional>
#include <string>

namespace host {

// The platform's file manager: existence tests and whole-file reads and writes.
class FileManager {
public:
    static FileManager& shared();

    // True for anything that exists at the path, folders included.
    bool fileExistsAtPath(const std::string& path) const;

    // The bytes of a regular file; nothing for a missing file, a folder, a FIFO, a device or
    // a read error.
    std::optional<std::string> contentsAtPath(const std::string& path) const;

    // A descriptor of a regular file open for reading (blocking, close-on-exec), which the
    // caller closes; -1 for anything else. Opening never blocks: a FIFO or a device in the
    // file's place is refused instead of holding the caller up. Every whole-file reader opens
    // through here.
    static int openRegularFile(const std::string& path);

    // Writes the bytes to a fresh file beside the target, flushes it to the disk and renames
    // it over the target, so that readers, and a process killed at any moment, see either
    // the old file or the new one whole. An existing file keeps its permissions.
    bool writeAtomically(const std::string& path, const std::string& bytes) const;

    // Removes the fresh files that writes to the path left beside it when the process was
    // killed before the rename: regular files of its folder named after it with a tail of a
    // dot and six letters or digits. Nothing else is touched.
    void removeStaleTemporaries(const std::string& path) const;
};

}  // namespace host
