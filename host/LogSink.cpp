/*
 * Holds the current sink in an atomic, so one thread can swap it while another writes; each line
 * is formatted into a fixed stack buffer and handed on whole.
 */
#include "host/LogSink.h"

#include <atomic>
#include <cstdio>
#include <cstring>

namespace host {
namespace {

// Room for the newline and the terminator, with one byte spare.
constexpr size_t kLogTextLimit = kLogLineSize - 3;

void writeToStandardOutput(const char* line) {
    std::fputs(line, stdout);
    std::fflush(stdout);
}

std::atomic<LogSink> g_sink{&writeToStandardOutput};

}  // namespace

LogSink setLogSink(LogSink sink) {
    // Null restores the default, so the stored sink is never null and writeLogLine can call it
    // unchecked.
    return g_sink.exchange(sink ? sink : &writeToStandardOutput);
}

void formatLogLine(char* line, const char* format, va_list args) {
    const int written = std::vsnprintf(line, kLogTextLimit, format, args);
    // A format error leaves a line with only the newline; text cut short is still terminated by
    // vsnprintf within kLogTextLimit bytes.
    const size_t length = written < 0 ? 0 : std::strlen(line);
    line[length] = '\n';
    line[length + 1] = '\0';
}

void writeLogLine(const char* line) {
    g_sink.load()(line);
}

void log(const char* format, ...) {
    char line[kLogLineSize];
    va_list args;
    va_start(args, format);
    formatLogLine(line, format, args);
    va_end(args);
    writeLogLine(line);
}

}  // namespace host
