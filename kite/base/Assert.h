#pragma once

// A precondition check that stays on in every build: a broken one logs "Assert failed: <message>"
// (unless a script engine takes the message), names the condition and its source on standard
// error, and stops the process.
#define KITE_ASSERT(condition, message)                                            \
    do {                                                                           \
        if (!(condition)) {                                                        \
            ::kite::detail::assertFailed(#condition, message, __FILE__, __LINE__); \
        }                                                                          \
    } while (false)

namespace kite {
namespace detail {

[[noreturn]] void assertFailed(const char* condition, const char* message, const char* file,
                               int line);

}  // namespace detail
}  // namespace kite
