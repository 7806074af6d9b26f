/*
 * Tests a layer that fills its content rectangle with a single colour, drawn by the director's
 * frames onto the 64 x 64 test surface. add() creates, sizes and positions a layer and puts it in
 * the scene. Checks read pixels back, or read the renderer's batch and vertex counters after a
 * frame.
 */
#include "kite/2d/LayerColor.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "kite/2d/Scene.h"
#include "kite/base/Director.h"
#include "kite/renderer/Renderer.h"
#include "tests/support/SceneTestSurface.h"

namespace {

using kite::Color4B;
using kite::Director;
using kite::LayerColor;
using kite_test::Pixel;

// A running scene over the whole 64 x 64 test surface, drawn by the director's frames.
class LayerColorTest : public kite_test::SceneTestSurface {
protected:
    // The position is the rectangle's lower-left corner: a layer at (8, 4) sized 20 x 10 covers x
    // 8..28 and y 4..14.
    LayerColor* add(const Color4B& colour, float width, float height, float x, float y) {
        LayerColor* layer = LayerColor::create(colour);
        layer->setContentSize(kite::Size(width, height));
        layer->setPosition(x, y);
        scene->addChild(layer);
        return layer;
    }
    // Compares red, green and blue within one unit to allow for blending rounding; alpha is not
    // compared.
    static void expectNear(Pixel seen, Pixel expected) {
        for (auto [a, b] : {std::pair{seen.r, expected.r}, std::pair{seen.g, expected.g},
                            std::pair{seen.b, expected.b}}) {
            EXPECT_LE(std::abs(a - b), 1) << seen << " expected " << expected;
        }
    }
};

// The renderer clears to transparent black.
constexpr Pixel kBlack{0, 0, 0, 0};
constexpr Pixel kRed{255, 0, 0, 255};

TEST_F(LayerColorTest, FillsItsContentRectangleFromItsPosition) {
    // The layer covers x 8..28 and y 4..14. The outside probes lie about two pixels beyond each
    // edge.
    add(Color4B(255, 0, 0, 255), 20, 10, 8, 4);
    frame();
    // Inside, with a pixel of margin for the 3D projection's edges.
    for (auto [x, y] : {std::pair{9, 5}, std::pair{26, 12}, std::pair{17, 8}}) {
        EXPECT_EQ(readPixel(x, y), kRed) << x << "," << y;
    }
    for (auto [x, y] : {std::pair{6, 8}, std::pair{29, 8}, std::pair{17, 2}, std::pair{17, 15}}) {
        EXPECT_EQ(readPixel(x, y), kBlack) << x << "," << y;
    }
}

TEST_F(LayerColorTest, In2DItsEdgesFallOnWholePixels) {
    // Under the 2D projection, pixels 8..27 and 4..13 are covered exactly, and their neighbours 7,
    // 28 and 14 are not.
    Director::getInstance()->setProjection(Director::Projection::_2D);
    add(Color4B(255, 0, 0, 255), 20, 10, 8, 4);
    frame();
    EXPECT_EQ(readPixel(8, 4), kRed);
    EXPECT_EQ(readPixel(27, 13), kRed);
    EXPECT_EQ(readPixel(7, 4), kBlack);
    EXPECT_EQ(readPixel(28, 13), kBlack);
    EXPECT_EQ(readPixel(27, 14), kBlack);
}

TEST_F(LayerColorTest, TransparentBlackGivenHalfOpacityDarkensWhatLiesBelowByHalf) {
    add(Color4B(255, 255, 255, 255), kWidth, kHeight, 0, 0);
    LayerColor* shade = LayerColor::create(Color4B(0, 0, 0, 0));
    scene->addChild(shade, 1);
    frame();
    EXPECT_EQ(readPixel(32, 32), (Pixel{255, 255, 255, 255}));

    // Black at opacity 128 over white leaves 255 * (1 - 128 / 255) ≈ 127.
    shade->setOpacity(128);
    frame();
    expectNear(readPixel(32, 32), Pixel{127, 127, 127, 255});
}

TEST_F(LayerColorTest, ANewColourAndTheParentsOpacityReachTheCorners) {
    LayerColor* layer = add(Color4B(255, 0, 0, 255), kWidth, kHeight, 0, 0);
    layer->setColor(kite::Color3B(0, 255, 0));
    frame();
    EXPECT_EQ(readPixel(32, 32), (Pixel{0, 255, 0, 255}));

    scene->setCascadeOpacityEnabled(true);
    // With cascading on, the layer's displayed opacity becomes 51, and green becomes 255 * 51 /
    // 255 = 51.
    scene->setOpacity(51);
    frame();
    expectNear(readPixel(32, 32), Pixel{0, 51, 0, 255});
}

TEST_F(LayerColorTest, EachLayerCountsOneDrawCallOfFourVertices) {
    add(Color4B(255, 0, 0, 255), 10, 10, 0, 0);
    add(Color4B(0, 0, 255, 255), 10, 10, 20, 0);
    frame();
    kite::Renderer* renderer = Director::getInstance()->getRenderer();
    EXPECT_EQ(renderer->getDrawnBatches(), 2);
    // Each layer is one batch of four vertices, so two layers give 2 and 8.
    EXPECT_EQ(renderer->getDrawnVertices(), 8);
}

}  // namespace
