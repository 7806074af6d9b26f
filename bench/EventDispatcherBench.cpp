// One touch dispatched through a thousand node-bound listeners in a thousand-node tree: in a
// still scene (the order of the listeners stays sorted), and in the case a real frame pays,
// where a listening node was re-ordered since the last touch, so the scene-graph sort runs.
#include "kite/2d/Node.h"
#include "kite/2d/Scene.h"
#include "kite/base/Director.h"
#include "kite/base/EventDispatcher.h"
#include "kite/base/EventListenerTouchOneByOne.h"
#include "kite/base/EventTouch.h"
#include "kite/base/Touch.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kNodes = 1000;

// A tree of kNodes nodes, ten levels of fan-out, each node with a listener that lets the
// touch pass; the scene runs and the order has been sorted once.
class ListeningTree {
public:
    ListeningTree() : _director(kite::Director::getInstance()) {
        kite::EventDispatcher* dispatcher = _director->getEventDispatcher();
        dispatcher->setEnabled(true);
        _scene = kite::Scene::create();
        _director->setRunningScene(_scene);
        _nodes.push_back(_scene);
        for (int i = 1; i < kNodes; ++i) {
            kite::Node* node = kite::Node::create();
            _nodes[static_cast<size_t>((i - 1) / 10)]->addChild(node, i % 3 - 1);
            _nodes.push_back(node);
        }
        for (kite::Node* node : _nodes) {
            auto* listener = kite::EventListenerTouchOneByOne::create();
            listener->onTouchBegan = [this](kite::Touch*, kite::Event*) {
                ++_passes;
                return false;
            };
            dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
        }
        _scene->onEnter();

        _touch = new kite::Touch();
        _touch->setTouchInfo(0, 10, 10);
        _event.setEventCode(kite::EventTouch::EventCode::BEGAN);
        _event.setTouches({_touch});
        dispatch();
        _passes = 0;
    }
    ~ListeningTree() {
        _touch->release();
        _scene->onExit();
        _director->purgeDirector();
    }
    ListeningTree(const ListeningTree&) = delete;
    ListeningTree& operator=(const ListeningTree&) = delete;

    void dispatch() { _director->getEventDispatcher()->dispatchEvent(&_event); }
    kite::Node* node(int index) const { return _nodes[static_cast<size_t>(index)]; }

    void count(benchmark::State& state) const {
        state.counters["listeners_called"] =
            static_cast<double>(_passes) / static_cast<double>(state.iterations());
        state.counters["ns_per_listener"] =
            benchmark::Counter(static_cast<double>(state.iterations()) * kNodes,
                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }

private:
    kite::Director* _director;
    kite::Scene* _scene = nullptr;
    std::vector<kite::Node*> _nodes;
    kite::Touch* _touch = nullptr;
    kite::EventTouch _event;
    int _passes = 0;
};

void BM_TouchThroughSceneGraphListeners(benchmark::State& state) {
    ListeningTree tree;
    for (auto _ : state) {
        tree.dispatch();
    }
    tree.count(state);
}
BENCHMARK(BM_TouchThroughSceneGraphListeners);

// A listening node in the middle of the tree changes its local z order before every touch,
// as a game re-orders or re-adds nodes between frames: every touch sorts all the listeners.
void BM_TouchAfterReorderEveryFrame(benchmark::State& state) {
    ListeningTree tree;
    kite::Node* moved = tree.node(kNodes / 2);
    int z = 0;
    for (auto _ : state) {
        z = 1 - z;
        moved->setLocalZOrder(z);
        tree.dispatch();
    }
    tree.count(state);
}
BENCHMARK(BM_TouchAfterReorderEveryFrame);

}  // namespace

BENCHMARK_MAIN();
