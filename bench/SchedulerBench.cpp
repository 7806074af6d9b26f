// One scheduler frame with ten thousand per-frame updates and ten thousand timers.
#include "kite/base/Scheduler.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kEntries = 10000;

class Target : public kite::Ref {
public:
    void update(float dt) { benchmark::DoNotOptimize(_total += dt); }
    void tick(float elapsed) { benchmark::DoNotOptimize(_total += elapsed); }

private:
    float _total = 0.0f;
};

void setNsPerEntry(benchmark::State& state, int entries) {
    state.counters["ns_per_entry"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * entries,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Every update runs and every timer fires in each frame.
void BM_SchedulerFrame(benchmark::State& state) {
    auto* scheduler = new kite::Scheduler();
    std::vector<std::unique_ptr<Target>> updated(kEntries);
    std::vector<std::unique_ptr<Target>> timed(kEntries);
    for (int i = 0; i < kEntries; ++i) {
        updated[i] = std::make_unique<Target>();
        timed[i] = std::make_unique<Target>();
        scheduler->scheduleUpdate(updated[i].get(), 0, false);
        scheduler->schedule(kite::scheduleSelector(&Target::tick), timed[i].get(), 0.0f, false);
    }
    scheduler->update(0.016f);  // starts the timers
    for (auto _ : state) {
        scheduler->update(0.016f);
    }
    setNsPerEntry(state, 2 * kEntries);
    scheduler->release();
}
BENCHMARK(BM_SchedulerFrame);

// Timers that wait for their interval: the common case of a frame.
void BM_SchedulerWaitingTimers(benchmark::State& state) {
    auto* scheduler = new kite::Scheduler();
    std::vector<std::unique_ptr<Target>> timed(kEntries);
    for (int i = 0; i < kEntries; ++i) {
        timed[i] = std::make_unique<Target>();
        scheduler->schedule(kite::scheduleSelector(&Target::tick), timed[i].get(), 1e9f, false);
    }
    for (auto _ : state) {
        scheduler->update(0.016f);
    }
    setNsPerEntry(state, kEntries);
    scheduler->release();
}
BENCHMARK(BM_SchedulerWaitingTimers);

}  // namespace

BENCHMARK_MAIN();
