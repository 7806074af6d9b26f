#pragma once

namespace host {

// A point in time as whole seconds and microseconds, the record the director keeps for
// the start of its last frame. Differences are taken field by field before converting to
// floating point, so that precision does not depend on how long the process has run.
struct TimeValue {
    long long seconds = 0;
    long long microseconds = 0;
};

// The monotonic clock that frame timing reads. Tests replace it with a clock they set, so
// that frame times, timers and actions are exact and repeatable.
class Clock {
public:
    // False, leaving `out` untouched, when the clock cannot be read.
    static bool now(TimeValue& out);
    // The same reading in seconds; 0 when the clock cannot be read.
    static double nowSeconds();

    // Test mode: from now on the clock answers `time` until set or advanced again.
    static void setForTest(TimeValue time);
    static void advanceForTest(double seconds);
    // Test mode: every read fails, as a broken system clock would.
    static void setUnreadableForTest();
    // Back to the system's monotonic clock.
    static void useSystemClock();
};

}  // namespace host
