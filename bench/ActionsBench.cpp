// Ten thousand running actions of mixed kinds stepped once a frame by the action manager,
// against a plain loop that applies the same interpolations to the same kind of nodes.
#include "kite/2d/ActionEase.h"
#include "kite/2d/ActionInterval.h"
#include "kite/2d/ActionManager.h"
#include "kite/2d/Node.h"
#include "kite/2d/TweenFunction.h"
#include "kite/base/AutoreleasePool.h"
#include "kite/base/Director.h"
#include "kite/base/PoolManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Kind i % kKinds: kinds 0 to 3 get 1667 entries each, kinds 4 and 5 get 1666.
constexpr int kActions = 10000;
// One 60 Hz frame; both timed loops advance every clock by this much per iteration.
constexpr float kDt = 1.0f / 60.0f;
// Long enough that no action ends while the benchmark runs, except the repeated rounds.
constexpr float kLong = 1e6f;
// One round of the repeating rotation, 30 frames at kDt.
constexpr float kRound = 0.5f;
constexpr int kKinds = 6;

// The enumerators are the kind numbers 0 to 5, so i % kKinds picks them and the default branches
// stand for kEased.
enum Kind { kSequence, kRepeat, kMove, kRotate, kFade, kEased };

// The sequence's two moves of kLong last 2 * kLong in all, which applyPlain mirrors.
kite::FiniteTimeAction* makeAction(int kind) {
    const kite::Vec3 delta(100.0f, 50.0f, 0.0f);
    switch (kind) {
        case kSequence:
            return kite::Sequence::create(kite::MoveBy::create(kLong, delta),
                                          kite::MoveBy::create(kLong, delta));
        case kRepeat:
            return kite::RepeatForever::create(kite::RotateTo::create(kRound, 90.0f));
        case kMove:
            return kite::MoveTo::create(kLong, kite::Vec2(300.0f, 200.0f));
        case kRotate:
            return kite::RotateTo::create(kLong, 90.0f);
        case kFade:
            return kite::FadeOut::create(kLong);
        default:
            return kite::EaseSineOut::create(kite::MoveBy::create(kLong, delta));
    }
}

// Iterations times kActions as a rate, inverted, gives time per action instead of actions per
// second.
void setCounter(benchmark::State& state) {
    state.counters["ns_per_action"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kActions,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ActionsThroughManager(benchmark::State& state) {
    auto* manager = new kite::ActionManager();
    for (int i = 0; i < kActions; ++i) {
        manager->addAction(makeAction(i % kKinds), kite::Node::create(), false);
    }
    // Clearing the pool before timing drops the autorelease holds from create, so none of that
    // work lands in the timed loop.
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    for (auto _ : state) {
        manager->update(kDt);
    }
    setCounter(state);
    manager->release();
    kite::Director::getInstance()->purgeDirector();
}
BENCHMARK(BM_ActionsThroughManager);

// What each action does, written out by hand: the clock, the progress and the property.
struct Plain {
    kite::Node* node;
    int kind;
    // Seconds since the start; for kRepeat it is wrapped back into the current round.
    float elapsed;
    // The starting values, read at setup, that each interpolation moves away from.
    kite::Vec3 start;
    float startAngle;
    std::uint8_t startOpacity;
};

// Share of the duration elapsed, clamped to 0..1: 0.25 s of a 0.5 s round gives 0.5.
float progress(float elapsed, float duration) {
    return std::clamp(elapsed / duration, 0.0f, 1.0f);
}

kite::Vec3 along(const kite::Vec3& start, float dx, float dy, float t) {
    return kite::Vec3(start.x + dx * t, start.y + dy * t, start.z);
}

void applyPlain(Plain& p) {
    p.elapsed += kDt;
    // Two moves of (100, 50) over 2 * kLong make one straight line to start + (200, 100) over the
    // whole time.
    float t = progress(p.elapsed, p.kind == kSequence ? 2.0f * kLong : kLong);
    switch (p.kind) {
        case kSequence:
            p.node->setPosition3D(along(p.start, 200.0f, 100.0f, t));
            break;
        case kRepeat:
            // The round wraps: an elapsed time of 0.51 becomes fmod(0.01, 0.5) = 0.01, so the
            // angle restarts from startAngle.
            if (p.elapsed >= kRound) {
                p.elapsed = std::fmod(p.elapsed - kRound, kRound);
            }
            p.node->setRotation(p.startAngle +
                                (90.0f - p.startAngle) * progress(p.elapsed, kRound));
            break;
        case kMove:
            // The move-to is written as a move by the distance from the start to (300, 200).
            p.node->setPosition3D(along(p.start, 300.0f - p.start.x, 200.0f - p.start.y, t));
            break;
        case kRotate:
            p.node->setRotation(p.startAngle + (90.0f - p.startAngle) * t);
            break;
        case kFade:
            // Opacity falls linearly to zero and the cast truncates: 255 at t = 0.5 gives 127.
            p.node->setOpacity(static_cast<std::uint8_t>(p.startOpacity * (1.0f - t)));
            break;
        default:
            // sineEaseOut reshapes t before the same (100, 50) offset is applied.
            p.node->setPosition3D(along(p.start, 100.0f, 50.0f, kite::tweenfunc::sineEaseOut(t)));
            break;
    }
}

void BM_PlainLoop(benchmark::State& state) {
    std::vector<Plain> plain;
    plain.reserve(kActions);
    for (int i = 0; i < kActions; ++i) {
        kite::Node* node = kite::Node::create();
        // The records hold their nodes themselves, so each is retained before the pool clear and
        // released after timing.
        node->retain();
        plain.push_back({node, i % kKinds, 0.0f, node->getPosition3D(), node->getRotation(),
                         node->getOpacity()});
    }
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
    for (auto _ : state) {
        for (Plain& p : plain) {
            applyPlain(p);
        }
        // Keeps the node writes from being dropped or merged across iterations.
        benchmark::ClobberMemory();
    }
    setCounter(state);
    for (Plain& p : plain) {
        p.node->release();
    }
    kite::Director::getInstance()->purgeDirector();
}
BENCHMARK(BM_PlainLoop);

// Prints the manager's time per frame as a multiple of the plain loop's.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Prints as usual, then keeps each function's adjusted real time for Finalize.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // With repetitions, the mean stands for the function.
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "mean") {
                _times[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        // operator[] yields 0 for a function that did not run, and the check below then prints no
        // ratio.
        double manager = _times["BM_ActionsThroughManager"];
        double plain = _times["BM_PlainLoop"];
        if (manager > 0 && plain > 0) {
            std::printf("actions through the manager / plain loop: %.2f\n", manager / plain);
        }
    }

private:
    std::map<std::string, double> _times;
};

}  // namespace

// Its own main, since the ratio needs RatioReporter in place of the default reporter.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
