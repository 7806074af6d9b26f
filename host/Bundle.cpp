/*
 * Finds the resource folder once per run and answers paths inside it. main chooses the folder, and
 * the constructor resolves it to an absolute real path. pathForResource joins the directory and
 * the name under that path, and returns the result only when the file manager finds something
 * there.
 */
#include "host/Bundle.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "host/FileManager.h"
#include "host/LogSink.h"

namespace host {
namespace {

std::string realPath(const std::string& path) {
    char resolved[PATH_MAX];
    // An empty path, or one that cannot be resolved, gives an empty root, which pathForResource
    // treats as a bundle with no resources.
    return !path.empty() && ::realpath(path.c_str(), resolved) ? resolved : "";
}

std::string executableFolder() {
    char path[PATH_MAX];
    // readlink does not terminate the text, so the string is built from the returned length; a
    // failure gives an empty folder.
    ssize_t length = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0) {
        return "";
    }
    std::string exe(path, static_cast<size_t>(length));
    // For example, /opt/game/bin/run gives /opt/game/bin.
    return exe.substr(0, exe.find_last_of('/'));
}

std::string defaultResourceFolder() {
    if (const char* setting = std::getenv("KITE_RESOURCES"); setting && *setting) {
        return setting;
    }
    std::string beside = executableFolder() + "/Resources";
    if (FileManager::shared().fileExistsAtPath(beside)) {
        return beside;
    }
    return KITE_SOURCE_RESOURCES;
}

void appendComponent(std::string& path, const std::string& component) {
    // Leading and trailing slashes are stripped, so "/img//" appends "/img", and an empty or
    // all-slash component adds nothing.
    size_t start = component.find_first_not_of('/');
    if (start == std::string::npos) {
        return;
    }
    size_t end = component.find_last_not_of('/');
    path += '/';
    path.append(component, start, end - start + 1);
}

}  // namespace

const Bundle& Bundle::main() {
    static const Bundle bundle = [] {
        std::string folder = defaultResourceFolder();
        Bundle made(folder);
        if (made.resourcePath().empty()) {
            host::log("host: no resource folder at %s", folder.c_str());
        }
        return made;
    }();
    return bundle;
}

Bundle::Bundle(const std::string& folder) : _root(realPath(folder)) {}

std::string Bundle::pathForResource(const std::string& name, const std::string& directory) const {
    // An empty or all-slash name would name the folder itself rather than a resource, so it
    // answers empty.
    if (_root.empty() || name.find_first_not_of('/') == std::string::npos) {
        return "";
    }
    // A root of "/" starts from empty, so joining gives "/name" and not "//name".
    std::string path = _root == "/" ? "" : _root;
    appendComponent(path, directory);
    appendComponent(path, name);
    return FileManager::shared().fileExistsAtPath(path) ? path : "";
}

}  // namespace host
