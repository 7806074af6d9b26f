/*
 * Reads time through one shared state that selects the system monotonic clock, a fixed test time,
 * or a clock that always fails. The test functions switch the source, and now and nowSeconds
 * consult it on every read.
 */
#include "host/Clock.h"

#include <cmath>
#include <ctime>

namespace host {

namespace {

enum class Source { System, Test, Unreadable };

struct ClockState {
    Source source = Source::System;
    TimeValue testTime;
};

ClockState& state() {
    static ClockState s;
    return s;
}

}  // namespace

bool Clock::now(TimeValue& out) {
    const ClockState& s = state();
    switch (s.source) {
        case Source::Test:
            out = s.testTime;
            return true;
        case Source::Unreadable:
            return false;
        case Source::System:
            break;
    }
    timespec ts{};
    if (clock_gettime(CLOCK_MONOTONIC, &ts) != 0) {
        return false;
    }
    out.seconds = ts.tv_sec;
    out.microseconds = ts.tv_nsec / 1000;
    return true;
}

double Clock::nowSeconds() {
    TimeValue t;
    if (!now(t)) {
        return 0.0;
    }
    return double(t.seconds) + double(t.microseconds) / 1e6;
}

void Clock::setForTest(TimeValue time) {
    state().source = Source::Test;
    state().testTime = time;
}

void Clock::advanceForTest(double seconds) {
    ClockState& s = state();
    // Advancing from system mode first freezes the current reading as the test time; if that read
    // fails, it starts from zero.
    if (s.source != Source::Test) {
        TimeValue t;
        now(t);
        s.testTime = t;
        s.source = Source::Test;
    }
    // The sum is done in whole microseconds: 2 s 900000 µs advanced by 0.25 s gives 3150000 µs,
    // which is stored as 3 s 150000 µs.
    long long micros =
        s.testTime.seconds * 1000000 + s.testTime.microseconds + std::llround(seconds * 1e6);
    s.testTime.seconds = micros / 1000000;
    s.testTime.microseconds = micros % 1000000;
}

void Clock::setUnreadableForTest() {
    state().source = Source::Unreadable;
}

void Clock::useSystemClock() {
    state().source = Source::System;
}

}  // namespace host
