#include "tests/support/ProcessSettings.h"

#include <cstdlib>

#include "host/DefaultsStore.h"
#include "host/Screen.h"
#include "kite/base/UserDefault.h"
#include "tests/support/OwnProcess.h"

namespace kite_test {
namespace {

void setUnlessGiven(const char* name, const std::string& value) {
    const char* given = std::getenv(name);
    if (!given || !*given) {
        ::setenv(name, value.c_str(), 1);
    }
}

}  // namespace

void ProcessSettings::SetUp() {
    _folders.emplace();
    setUnlessGiven("SDL_VIDEODRIVER", "offscreen");
    setUnlessGiven("KITE_DOCUMENTS", _folders->makeFolder("documents"));
    setUnlessGiven("KITE_CACHES", _folders->makeFolder("caches"));
    if (!OwnProcess::isOwn()) {
        host::Screen::main();
        host::DefaultsStore::standard();
        kite::UserDefault::getInstance();
        kite::UserDefault::destroyInstance();
    }
}

}  // namespace kite_test
