/*
 * Finds, and creates when missing, the per-user documents and caches folders. An explicit setting
 * is used first; otherwise the XDG base variable or its default under the home folder, with the
 * app's folder appended. The path is made absolute, stripped of trailing slashes and created level
 * by level.
 */
#include "host/StandardFolders.h"
#include "host/LogSink.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace host {
namespace {

constexpr const char* kAppFolder = "ringtoss";
// Folders created here are private to the user; folders that already exist keep their own mode.
constexpr mode_t kFolderMode = 0700;

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string homeFolder() {
    std::string home = environment("HOME");
    if (!home.empty()) {
        return home;
    }
    const passwd* user = ::getpwuid(::getuid());
    // Falls back from HOME to the password entry of the current user, then to the root.
    return user && user->pw_dir ? user->pw_dir : "/";
}

std::string absolute(const std::string& path) {
    if (!path.empty() && path[0] == '/') {
        return path;
    }
    // With a null buffer getcwd allocates the string, which is freed below; if it fails, the
    // result is "/" plus the path.
    char* cwd = ::getcwd(nullptr, 0);
    std::string result = std::string(cwd ? cwd : "") + "/" + path;
    std::free(cwd);
    return result;
}

std::string withoutTrailingSlashes(std::string path) {
    // Keeps a lone "/" rather than emptying it.
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

void createWithParents(const std::string& path) {
    // Starts searching at 1 to skip the root's slash, so "/home/a/.cache/ringtoss" creates
    // "/home", "/home/a", "/home/a/.cache" and then the full path (substr to npos). An existing
    // level is fine (EEXIST); any other error logs and stops the loop.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string prefix = path.substr(0, slash);
        if (::mkdir(prefix.c_str(), kFolderMode) != 0 && errno != EEXIST) {
            host::log("host: cannot create %s: %s", prefix.c_str(), std::strerror(errno));
            return;
        }
        if (slash == std::string::npos) {
            return;
        }
    }
}

// The XDG rules: an unset, empty or relative base variable falls back to its default.
std::string appFolder(const char* setting, const char* xdgVariable, const char* xdgDefault) {
    std::string path = environment(setting);
    if (path.empty()) {
        std::string base = environment(xdgVariable);
        if (base.empty() || base[0] != '/') {
            base = homeFolder() + "/" + xdgDefault;
        }
        path = base + "/" + kAppFolder;
    }
    path = withoutTrailingSlashes(absolute(path));
    createWithParents(path);
    return path;
}

}  // namespace

std::string documentsFolder() {
    return appFolder("KITE_DOCUMENTS", "XDG_DATA_HOME", ".local/share");
}

std::string cachesFolder() {
    return appFolder("KITE_CACHES", "XDG_CACHE_HOME", ".cache");
}

}  // namespace host
