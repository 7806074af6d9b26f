/*
 * Sets environment defaults before any case runs: the offscreen SDL video driver, and documents
 * and caches folders inside a scratch folder that lives until the process exits. It also reads the
 * main screen at once, except in a process made for a single case.
 */
#include "tests/support/ProcessSettings.h"

#include <cstdlib>
#include <string>

#include "host/Screen.h"
#include "tests/support/OwnProcess.h"
#include "tests/support/ScratchFolder.h"

namespace kite_test {
namespace {

void setUnlessGiven(const char* name, const std::string& value) {
    const char* given = std::getenv(name);
    // An empty value counts as not given and is replaced.
    if (!given || !*given) {
        ::setenv(name, value.c_str(), 1);
    }
}

}  // namespace

void applyProcessSettings() {
    // The static local creates the scratch folder once, on the first call, and keeps it until the
    // process exits, so the folders named in the environment stay valid.
    static const ScratchFolder folders;
    setUnlessGiven("SDL_VIDEODRIVER", "offscreen");
    setUnlessGiven("KITE_DOCUMENTS", folders.makeFolder("documents"));
    setUnlessGiven("KITE_CACHES", folders.makeFolder("caches"));
    if (!OwnProcess::isOwn()) {
        host::Screen::main();
    }
}

}  // namespace kite_test
