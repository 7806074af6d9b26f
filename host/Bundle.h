#pragma once

#include <string>

namespace host {

// The application's resource folder and the lookups in it.
class Bundle {
public:
    // The resource folder from KITE_RESOURCES, else Resources/ beside the executable, else the
    // source tree's Resources/. Taken once per run.
    static const Bundle& main();

    // A bundle over the given folder; one that does not exist holds no resources.
    explicit Bundle(const std::string& folder);

    // Absolute, symbolic links resolved; empty when the folder does not exist.
    const std::string& resourcePath() const { return _root; }

    // The absolute path of directory/name (directory relative to the resource folder, may be
    // empty) when something exists there, else the empty string.
    std::string pathForResource(const std::string& name, const std::string& directory) const;

private:
    std::string _root;
};

}  // namespace host
