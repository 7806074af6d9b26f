#pragma once

namespace kite {

// Formats like printf into a 16 KB line (longer output is cut), appends "\n", writes it
// through the host's log sink (standard output unless one is installed) and hands it to the
// debug console. Safe from any thread.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

namespace detail {

// Receives every engine log line, newline included, after the sink. The director installs
// its console's receiver while it lives.
using LogForwarder = void (*)(const char* line);
void setLogForwarder(LogForwarder forwarder);

}  // namespace detail
}  // namespace kite
