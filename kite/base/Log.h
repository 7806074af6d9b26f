#pragma once

namespace kite {

// Formats like printf into a 16 KB line (longer output is cut), appends "\n", writes it to
// standard output and hands it to the debug console. Safe from any thread.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

namespace detail {

// Receives every log line, newline included. The director installs its console's receiver
// while it lives; with none installed, lines go to standard output only.
using LogForwarder = void (*)(const char* line);
void setLogForwarder(LogForwarder forwarder);

}  // namespace detail
}  // namespace kite
