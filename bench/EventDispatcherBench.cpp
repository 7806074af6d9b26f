// One touch dispatched through a thousand node-bound listeners in a thousand-node tree.
#include "kite/2d/Node.h"
#include "kite/2d/Scene.h"
#include "kite/base/Director.h"
#include "kite/base/EventDispatcher.h"
#include "kite/base/EventListenerTouchOneByOne.h"
#include "kite/base/EventTouch.h"
#include "kite/base/Touch.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kNodes = 1000;

// A tree of kNodes nodes, ten levels of fan-out, each node with a listener that lets the
// touch pass.
void BM_TouchThroughSceneGraphListeners(benchmark::State& state) {
    kite::Director* director = kite::Director::getInstance();
    kite::EventDispatcher* dispatcher = director->getEventDispatcher();
    dispatcher->setEnabled(true);
    kite::Scene* scene = kite::Scene::create();
    director->setRunningScene(scene);

    std::vector<kite::Node*> nodes{scene};
    int passes = 0;
    for (int i = 1; i < kNodes; ++i) {
        kite::Node* node = kite::Node::create();
        nodes[static_cast<size_t>((i - 1) / 10)]->addChild(node, i % 3 - 1);
        nodes.push_back(node);
    }
    for (kite::Node* node : nodes) {
        auto* listener = kite::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [&passes](kite::Touch*, kite::Event*) {
            ++passes;
            return false;
        };
        dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
    }
    scene->onEnter();

    auto* touch = new kite::Touch();
    touch->setTouchInfo(0, 10, 10);
    kite::EventTouch event;
    event.setEventCode(kite::EventTouch::EventCode::BEGAN);
    event.setTouches({touch});
    dispatcher->dispatchEvent(&event);  // sorts once

    passes = 0;
    for (auto _ : state) {
        dispatcher->dispatchEvent(&event);
    }
    state.counters["listeners_called"] =
        static_cast<double>(passes) / static_cast<double>(state.iterations());
    state.counters["ns_per_listener"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kNodes,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);

    touch->release();
    scene->onExit();
    director->purgeDirector();
}
BENCHMARK(BM_TouchThroughSceneGraphListeners);

}  // namespace

BENCHMARK_MAIN();
