/*
 * Formats each log line into a stack buffer with the host helpers, writes it to the host sink,
 * then passes it to the forwarder if one is installed.
 */
#include "kite/base/Log.h"

#include <atomic>
#include <cstdarg>

#include "host/LogSink.h"

namespace kite {
namespace {

// Atomic, so that setting the forwarder on one thread and reading it in `log` on another do not
// race.
std::atomic<detail::LogForwarder> g_forwarder{nullptr};

}  // namespace

void log(const char* format, ...) {
    char line[host::kLogLineSize];
    va_list args;
    va_start(args, format);
    host::formatLogLine(line, format, args);
    va_end(args);

    host::writeLogLine(line);
    if (detail::LogForwarder forward = g_forwarder.load()) {
        forward(line);
    }
}

namespace detail {

void setLogForwarder(LogForwarder forwarder) {
    g_forwarder.store(forwarder);
}

}  // namespace detail
}  // namespace kite
