#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kite/2d/Scene.h"
#include "kite/base/Director.h"
#include "tests/support/EngineReset.h"

namespace kite_test {

using Journal = std::vector<std::string>;

// A scene that writes its lifecycle calls and its end into a journal.
class JournalScene : public kite::Scene {
public:
    static JournalScene* create(Journal* journal, const std::string& label) {
        auto* scene = new JournalScene(journal, label);
        scene->init();
        scene->autorelease();
        return scene;
    }
    ~JournalScene() override { record("gone"); }

    void onEnter() override {
        record("enter");
        Scene::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        record("enterDone");
        Scene::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        record("exitStart");
        Scene::onExitTransitionDidStart();
    }
    void onExit() override {
        record("exit");
        Scene::onExit();
    }
    void cleanup() override {
        record("cleanup");
        Scene::cleanup();
    }

private:
    JournalScene(Journal* journal, std::string label)
        : _journal(journal), _label(std::move(label)) {}
    void record(const char* what) { _journal->push_back(_label + " " + what); }

    Journal* _journal;
    std::string _label;
};

// Tears down what the director made, so that the next case finds a director of its own.
class DirectorFixture : public ::testing::Test {
protected:
    void TearDown() override { kite_test::resetEngine(); }

    static kite::Director* director() { return kite::Director::getInstance(); }
    // One display refresh.
    static void frame() { kite::Director::getInstance()->mainLoop(); }
    JournalScene* scene(const std::string& label) { return JournalScene::create(&journal, label); }

    Journal journal;
};

}  // namespace kite_test
