// One action-manager step with ten thousand running actions, one per node.
#include "kite/2d/ActionInterval.h"
#include "kite/2d/ActionManager.h"
#include "kite/2d/Node.h"
#include "kite/base/AutoreleasePool.h"
#include "kite/base/Director.h"
#include "kite/base/PoolManager.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kActions = 10000;

// Runs for as long as the benchmark does.
class Endless : public kite::ActionInterval {
public:
    Endless() { initWithDuration(1e9f); }
    void update(float progress) override { benchmark::DoNotOptimize(progress); }
};

void BM_ActionManagerStep(benchmark::State& state) {
    auto* manager = new kite::ActionManager();
    for (int i = 0; i < kActions; ++i) {
        kite::Node* node = kite::Node::create();
        auto* action = new Endless();
        manager->addAction(action, node, false);
        action->release();
    }
    // The manager's records now hold the nodes alone.
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    for (auto _ : state) {
        manager->update(0.016f);
    }
    state.counters["ns_per_action"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kActions,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    manager->release();
    kite::Director::getInstance()->purgeDirector();
}
BENCHMARK(BM_ActionManagerStep);

}  // namespace

BENCHMARK_MAIN();
