#pragma once

#include <functional>
#include <string>
#include <vector>

namespace host {

// Starts a program with the given argument vector (argv[0] is looked up in PATH) and
// answers whether it started. Nothing goes through a shell.
using ProcessSpawner = std::function<bool(const std::vector<std::string>& argv)>;

// The desktop's way of showing a web page: "xdg-open" with the URL as its one argument.
// Only http and https URLs are opened; for any other the answer is empty.
std::vector<std::string> urlOpenCommand(const std::string& url);

// Opens an http or https URL with the desktop's handler; false for any other URL (with a
// log line) or when the handler cannot be started.
bool openURL(const std::string& url, const ProcessSpawner& spawn);
bool openURL(const std::string& url);

// The real spawner: posix_spawnp, the child reaped in the background so none is left over.
bool spawnDetached(const std::vector<std::string>& argv);

}  // namespace host
