/*
 * Opens web links by starting the desktop handler as a child process. urlOpenCommand accepts only
 * http or https URLs, in any letter case, that have something after the scheme. openURL logs and
 * refuses any other URL and hands the vector to a spawner. spawnDetached starts the program and
 * reaps it on a background thread.
 */
#include "host/UrlOpener.h"
#include "host/LogSink.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <thread>

extern char** environ;

namespace host {

namespace {

bool startsWithNoCase(const std::string& text, const char* prefix) {
    for (size_t i = 0; prefix[i] != '\0'; ++i) {
        // Only the text is lowercased, so the prefix must be given in lowercase.
        if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) !=
                                    static_cast<unsigned char>(prefix[i])) {
            return false;
        }
    }
    return true;
}

bool isWebUrl(const std::string& url) {
    for (const char* scheme : {"http://", "https://"}) {
        if (startsWithNoCase(url, scheme) && url.size() > std::char_traits<char>::length(scheme)) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::vector<std::string> urlOpenCommand(const std::string& url) {
    if (!isWebUrl(url)) {
        return {};
    }
    return {"xdg-open", url};
}

bool openURL(const std::string& url, const ProcessSpawner& spawn) {
    std::vector<std::string> argv = urlOpenCommand(url);
    if (argv.empty()) {
        host::log("host: refused to open \"%s\": only http and https URLs open", url.c_str());
        return false;
    }
    return spawn(argv);
}

bool openURL(const std::string& url) {
    return openURL(url, spawnDetached);
}

bool spawnDetached(const std::vector<std::string>& argv) {
    if (argv.empty()) {
        return false;
    }
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) {
        // These pointers point into argv's strings, which outlive the spawn call. The nullptr
        // pushed after them ends the list, as posix_spawnp requires.
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (rc != 0) {
        host::log("host: could not start %s (error %d)", args[0], rc);
        return false;
    }
    // The detached thread waits for the child's exit, so the caller returns at once and the
    // finished child is reaped.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

}  // namespace host
