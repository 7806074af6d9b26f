#include "kite/base/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace kite {
namespace {

constexpr size_t kLogBufferSize = 16 * 1024;
// Room for the newline and the terminator, with one byte spare.
constexpr size_t kLogTextLimit = kLogBufferSize - 3;

std::atomic<detail::LogForwarder> g_forwarder{nullptr};

}  // namespace

void log(const char* format, ...) {
    char buffer[kLogBufferSize];
    va_list args;
    va_start(args, format);
    int written = vsnprintf(buffer, kLogTextLimit, format, args);
    va_end(args);
    size_t length = written < 0 ? 0 : std::strlen(buffer);
    buffer[length] = '\n';
    buffer[length + 1] = '\0';

    std::fputs(buffer, stdout);
    std::fflush(stdout);
    if (detail::LogForwarder forward = g_forwarder.load()) {
        forward(buffer);
    }
}

namespace detail {

void setLogForwarder(LogForwarder forwarder) {
    g_forwarder.store(forwarder);
}

}  // namespace detail
}  // namespace kite
