#pragma once

#include "kite/base/Log.h"

#include <cstdio>

namespace kite_test {

// Death tests match the child's standard error only, so send log lines there too.
inline void logToStderr() {
    kite::detail::setLogForwarder([](const char* line) { std::fputs(line, stderr); });
}

}  // namespace kite_test
