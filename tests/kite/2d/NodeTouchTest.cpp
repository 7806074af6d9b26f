#include <gtest/gtest.h>

#include <vector>

#include "host/GLShellView.h"
#include "kite/2d/Layer.h"
#include "kite/base/Touch.h"
#include "tests/support/HostAppFixture.h"

namespace {

// A layer that notes where its touches begin in its own space.
class Spot : public kite::Layer {
public:
    static Spot* create() {
        auto* spot = new Spot();
        spot->init();
        spot->autorelease();
        spot->setTouchMode(kite::Touch::DispatchMode::ONE_BY_ONE);
        spot->setTouchEnabled(true);
        return spot;
    }
    bool onTouchBegan(kite::Touch* touch, kite::Event*) override {
        local.push_back(convertTouchToNodeSpace(touch));
        return true;
    }
    std::vector<kite::Vec2> local;
};

using NodeTouchTest = kite_test::HostAppFixture;

TEST_F(NodeTouchTest, ATouchIsConvertedIntoTheNodesOwnSpace) {
    Spot* spot = Spot::create();
    spot->setPosition(100, 200);
    spot->setScale(2);
    spot->ignoreAnchorPointForPosition(false);
    spot->setAnchorPoint(kite::Vec2::ZERO);
    scene->addChild(spot);
    frames(1);
    tap(300, 500);
    ASSERT_EQ(spot->local.size(), 1u);
    // The window system rounds the mouse to whole window coordinates.
    EXPECT_NEAR(spot->local[0].x, 100, 0.25);
    EXPECT_NEAR(spot->local[0].y, 150, 0.25);
}

}  // namespace
