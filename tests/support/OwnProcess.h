#pragma once

#include <string>
#include <utility>
#include <vector>

namespace kite_test {

// Some facts are taken once per process: the main screen, the bundle, the first object's
// identifier. A case about such a first read, or one made for another screen than the one this
// process runs on, runs again alone in a new process of this program, and that run's outcome
// is the case's.
class OwnProcess {
public:
    using Settings = std::vector<std::pair<std::string, std::string>>;

    // True in the process made for the running case, where the case goes on. Elsewhere, runs
    // the case in such a process, with writable folders of its own and the settings added to
    // its environment, fails the case here when it does not pass there, and answers false: the
    // case has nothing left to do.
    static bool enter(const Settings& settings = {});

    // True when this process runs on the screen that the KITE_SCREEN value names; elsewhere
    // the case runs as enter runs it, with that value, and the answer is false.
    static bool onScreen(const std::string& name);

    // Whether this process was made by enter: nothing was read in it before its one case.
    static bool isOwn();
};

}  // namespace kite_test
