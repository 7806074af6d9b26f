/*
 * JournalNode writes each lifecycle hook, draw, update and tick as "label what" into a journal
 * owned by the test. Each hook records before calling the base, so a parent's line comes before
 * its children's. NodeTest owns the journal, makes labelled nodes through make, and resets the
 * engine after each case so the next case starts fresh.
 */
#pragma once

#include "kite/2d/Node.h"
#include "kite/base/Director.h"
#include "tests/support/EngineReset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kite_test {

// A node that records its lifecycle calls, draws and frames into a shared journal.
class JournalNode : public kite::Node {
public:
    static JournalNode* create(std::vector<std::string>* journal, const std::string& label) {
        auto* node = new JournalNode(journal, label);
        node->autorelease();
        return node;
    }

    void onEnter() override {
        record("enter");
        Node::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        record("enterDone");
        Node::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        record("exitStart");
        Node::onExitTransitionDidStart();
    }
    void onExit() override {
        record("exit");
        Node::onExit();
    }
    void cleanup() override {
        record("cleanup");
        Node::cleanup();
    }
    // This does not call the base draw. It keeps the transform and flags for checks on what the
    // visit passed down.
    void draw(kite::Renderer*, const kite::Mat4& transform, uint32_t flags) override {
        record("draw");
        drawnTransform = transform;
        drawnFlags = flags;
    }
    void update(float) override { record("update"); }
    void tick(float) { record("tick"); }

    kite::Mat4 drawnTransform;
    uint32_t drawnFlags = 0;

private:
    // Nodes are made only through create, which autoreleases them.
    JournalNode(std::vector<std::string>* journal, std::string label)
        : _journal(journal), _label(std::move(label)) {}
    void record(const char* what) { _journal->push_back(_label + " " + what); }

    std::vector<std::string>* _journal;
    std::string _label;
};

// Tears down what the node and the director made, so that the next case finds neither.
class NodeTest : public ::testing::Test {
protected:
    // This runs after every case, so nodes and director state from one case do not reach the next.
    void TearDown() override { kite_test::resetEngine(); }
    JournalNode* make(const std::string& label) { return JournalNode::create(&journal, label); }

    std::vector<std::string> journal;
};

}  // namespace kite_test
