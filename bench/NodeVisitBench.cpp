// A visit of a ten-thousand-node tree: transforms only, since plain nodes draw nothing.
#include "kite/2d/Node.h"
#include "kite/base/Director.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Tree size; every benchmark divides its time by this to report time per node.
constexpr int kNodes = 10000;

kite::Node* buildTree() {
    kite::Node* root = kite::Node::create();
    root->retain();
    std::vector<kite::Node*> nodes{root};
    for (int i = 1; i < kNodes; ++i) {
        kite::Node* node = kite::Node::create();
        node->setPosition(static_cast<float>(i % 7), static_cast<float>(i % 5));
        node->setRotation(static_cast<float>(i % 90));
        node->setScale(1.5f);
        node->setContentSize(kite::Size(10, 10));
        node->setAnchorPoint(kite::Vec2(0.5f, 0.5f));
        // Node i goes under node (i - 1) / 10, so nodes 1 to 10 hang from the root and 11 to 20
        // from node 1; local z is -1, 0 or 1 by i % 3.
        nodes[static_cast<size_t>((i - 1) / 10)]->addChild(node, i % 3 - 1);
        nodes.push_back(node);
    }
    // One dirty visit before returning works out every transform, so the timed visits start from
    // computed matrices.
    root->visit(nullptr, kite::Mat4::IDENTITY, kite::Node::FLAGS_TRANSFORM_DIRTY);
    return root;
}

void setNsPerNode(benchmark::State& state) {
    state.counters["ns_per_node"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kNodes,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Every model-view matrix is recomputed, as after the root moved.
void BM_VisitMovingTree(benchmark::State& state) {
    kite::Node* root = buildTree();
    for (auto _ : state) {
        root->visit(nullptr, kite::Mat4::IDENTITY, kite::Node::FLAGS_TRANSFORM_DIRTY);
    }
    setNsPerNode(state);
    // Drops the retain taken in buildTree before the director is purged.
    root->release();
    kite::Director::getInstance()->purgeDirector();
}
BENCHMARK(BM_VisitMovingTree);

// Nothing changed: one flags test per node.
void BM_VisitStillTree(benchmark::State& state) {
    kite::Node* root = buildTree();
    for (auto _ : state) {
        root->visit(nullptr, kite::Mat4::IDENTITY, 0);
    }
    setNsPerNode(state);
    root->release();
    kite::Director::getInstance()->purgeDirector();
}
BENCHMARK(BM_VisitStillTree);

// Every node's own matrix is rebuilt as well, as when each one moved.
void BM_VisitEveryNodeMoved(benchmark::State& state) {
    kite::Node* root = buildTree();
    std::vector<kite::Node*> all;
    // Collected once, outside the timed region.
    root->enumerateChildren("//.*", [&all](kite::Node* node) {
        all.push_back(node);
        return false;
    });
    float offset = 0;
    for (auto _ : state) {
        // The setters run with the clock paused, and offset grows each round so every node gets a
        // new value each time.
        state.PauseTiming();
        offset += 1;
        for (kite::Node* node : all) {
            node->setPositionZ(offset);
        }
        state.ResumeTiming();
        // Flags 0: any rebuilding comes from the nodes' own changed state, not from the root.
        root->visit(nullptr, kite::Mat4::IDENTITY, 0);
    }
    setNsPerNode(state);
    root->release();
    kite::Director::getInstance()->purgeDirector();
}
BENCHMARK(BM_VisitEveryNodeMoved);

}  // namespace

BENCHMARK_MAIN();
