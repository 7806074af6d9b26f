#pragma once

#include <string>

namespace kite_test {

// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes. Paths are absolute, without a trailing "/".
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return _path; }
    // path() + "/" + relative.
    std::string at(const std::string& relative) const;

    // Writes a file (making its folders), answering its absolute path.
    std::string write(const std::string& relative, const std::string& bytes) const;
    // Makes a folder with its parents, answering its absolute path.
    std::string makeFolder(const std::string& relative) const;
    // The whole file, or "" when it cannot be read.
    std::string read(const std::string& relative) const;
    bool exists(const std::string& relative) const;
    // Removes everything inside, keeping the folder itself.
    void clear() const;

private:
    std::string _path;
};

}  // namespace kite_test
