#pragma once

#include <cstdarg>
#include <cstddef>

namespace host {

// Every line the system writes, the engine's log and the host layer's own notes, goes to one
// sink as a whole line with its newline. The default sink writes it to standard output.
using LogSink = void (*)(const char* line);

// Installs the sink (null: the default) and answers the one it replaces, so that whoever
// installs one for a while can put the previous one back. Safe from any thread.
LogSink setLogSink(LogSink sink);

// A line's buffer: at most 16380 characters of text, the newline and the terminator.
constexpr size_t kLogLineSize = 16 * 1024;

// Formats like vprintf into `line` (kLogLineSize bytes), cutting longer text, and appends
// the newline.
void formatLogLine(char* line, const char* format, va_list args)
    __attribute__((format(printf, 2, 0)));

// Hands a whole line to the sink.
void writeLogLine(const char* line);

// Formats a line and hands it to the sink: the host layer's own notes.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace host
