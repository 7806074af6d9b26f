#include "kite/base/Assert.h"

#include "kite/base/Log.h"
#include "kite/base/ScriptEngineManager.h"

#include <cstdio>
#include <cstdlib>

namespace kite {
namespace detail {

void assertFailed(const char* condition, const char* message, const char* file, int line) {
    if (!kt_assert_script_compatible(message)) {
        log("Assert failed: %s", message);
    }
    // Written directly, not through the log sink: the process aborts next, and a sink that
    // keeps lines (a capture) or is half torn down would lose the one line that says why.
    std::fprintf(stderr, "%s:%d: Assertion `%s' failed.\n", file, line, condition);
    std::abort();
}

}  // namespace detail
}  // namespace kite
