/*
 * Tests ProgressTimer's geometry and drawing. Geometry covers radial and bar vertices for a given
 * midpoint, change rate and percentage, along with clamping, when vertices are dropped or rebuilt,
 * and how colour and opacity reach the vertices. Drawing covers pixels read back from a 64 × 64
 * surface. The fixture builds a half-red, half-blue texture, wraps it in timers, places them in
 * the running scene with show, and compares vertices with points of the sprite's unit square.
 */
#include "kite/2d/ProgressTimer.h"

#include <gtest/gtest.h>

#include <vector>

#include "kite/2d/Scene.h"
#include "kite/2d/Sprite.h"
#include "kite/base/Director.h"
#include "kite/platform/Image.h"
#include "kite/renderer/Renderer.h"
#include "kite/renderer/Texture2D.h"
#include "kite/renderer/TextureCache.h"
#include "tests/support/SceneTestSurface.h"

namespace {

using kite::Director;
using kite::ProgressTimer;
using kite::Rect;
using kite::Size;
using kite::Sprite;
using kite::Vec2;
using kite_test::Pixel;

using Type = ProgressTimer::Type;

// Expected surface pixels as RGBA; kClear is checked where the timer must leave nothing drawn.
constexpr Pixel kClear{0, 0, 0, 0};
constexpr Pixel kRed{255, 0, 0, 255};
constexpr Pixel kBlue{0, 0, 255, 255};

// Progress timers over a 32 x 16 picture, its left half red and its right half blue, in a
// running scene over the 64 x 64 test surface.
class ProgressTimerTest : public kite_test::SceneTestSurface {
protected:
    static constexpr float kPictureWidth = 32;
    static constexpr float kPictureHeight = 16;

    // Rows are written bottom to top in RGBA at 4 bytes per pixel: columns 0–15 red, 16–31 blue,
    // all opaque. The image is released once the texture cache has made a texture from it under
    // the key "halves".
    static kite::Texture2D* halves() {
        std::vector<unsigned char> rgba;
        for (int y = 0; y < kPictureHeight; ++y) {
            for (int x = 0; x < kPictureWidth; ++x) {
                const bool left = x < kPictureWidth / 2;
                rgba.insert(rgba.end(), {static_cast<unsigned char>(left ? 255 : 0), 0,
                                         static_cast<unsigned char>(left ? 0 : 255), 255});
            }
        }
        auto* image = new kite::Image();
        image->initWithRawData(rgba.data(), static_cast<ssize_t>(rgba.size()), kPictureWidth,
                               kPictureHeight, 8, true);
        kite::Texture2D* texture =
            Director::getInstance()->getTextureCache()->addImage(image, "halves");
        image->release();
        return texture;
    }
    static ProgressTimer* timer(Type type) {
        ProgressTimer* made = ProgressTimer::create(Sprite::createWithTexture(halves()));
        made->setType(type);
        return made;
    }
    // Centred at (32, 32): the sprite covers x 16 to 48 and y 24 to 40.
    ProgressTimer* show(ProgressTimer* shown) {
        Director::getInstance()->setProjection(Director::Projection::_2D);
        shown->setPosition(32, 32);
        scene->addChild(shown);
        return shown;
    }
    // A vertex for a point of the sprite's unit square: positions in the sprite's points, and
    // texture coordinates with v growing downwards.
    static void expectVertices(const ProgressTimer* timer, const std::vector<Vec2>& points) {
        ASSERT_EQ(timer->getVertexCount(), static_cast<int>(points.size()));
        for (size_t i = 0; i < points.size(); ++i) {
            const ProgressTimer::Vertex& vertex = timer->getVertices()[i];
            const Vec2& a = points[i];
            EXPECT_NEAR(vertex.position.x, a.x * kPictureWidth, 1e-4) << "vertex " << i;
            EXPECT_NEAR(vertex.position.y, a.y * kPictureHeight, 1e-4) << "vertex " << i;
            EXPECT_NEAR(vertex.texCoords.u, a.x, 1e-5) << "vertex " << i;
            EXPECT_NEAR(vertex.texCoords.v, 1 - a.y, 1e-5) << "vertex " << i;
        }
    }
};

// A single vertex case, named for SCOPED_TRACE and checked on a fresh timer.
struct Shape {
    const char* name;
    Type type;
    Vec2 midpoint;
    Vec2 rate;
    float percentage;
    std::vector<Vec2> points;
};

// Radial lists start with the midpoint, then the top of the sweep straight above it, then each
// corner passed clockwise, then the point where the sweep ends. For example, 25% turns 90° from
// the top and ends at the right edge (1, 0.5). Bars list their four corners in the order top-left,
// bottom-left, top-right, bottom-right.
TEST_F(ProgressTimerTest, VerticesFollowTheTypeMidpointRateAndPercentage) {
    const Vec2 mid(0.5f, 0.5f);
    const Vec2 top(0.5f, 1);
    const std::vector<Shape> shapes = {
        {"radial quarter", Type::RADIAL, mid, {1, 1}, 25, {mid, top, {1, 1}, {1, 0.5f}}},
        {"radial half", Type::RADIAL, mid, {1, 1}, 50, {mid, top, {1, 1}, {1, 0}, {0.5f, 0}}},
        {"radial three quarters",
         Type::RADIAL,
         mid,
         {1, 1},
         75,
         {mid, top, {1, 1}, {1, 0}, {0, 0}, {0, 0.5f}}},
        {"radial whole",
         Type::RADIAL,
         mid,
         {1, 1},
         100,
         {mid, top, {1, 1}, {1, 0}, {0, 0}, {0, 1}, top}},
        // Out through the right part of the top edge, split at x 0.25: x = 0.25 + 0.5 tan 36°.
        {"radial in the top right",
         Type::RADIAL,
         {0.25f, 0.5f},
         {1, 1},
         10,
         {{0.25f, 0.5f}, {0.25f, 1}, {0.613271f, 1}}},
        // Out through the left part of the top edge at x = 0.75 − 0.5 tan 18°; the right part's
        // line meets the sweep as early, but outside that part.
        {"radial in the top left",
         Type::RADIAL,
         {0.75f, 0.5f},
         {1, 1},
         95,
         {{0.75f, 0.5f}, {0.75f, 1}, {1, 1}, {1, 0}, {0, 0}, {0, 1}, {0.587540f, 1}}},
        {"bar from the left",
         Type::BAR,
         {0, 0.5f},
         {1, 0},
         30,
         {{0, 1}, {0, 0}, {0.3f, 1}, {0.3f, 0}}},
        {"bar from the bottom",
         Type::BAR,
         {0.5f, 0},
         {0, 1},
         20,
         {{0, 0.2f}, {0, 0}, {1, 0.2f}, {1, 0}}},
        {"bar from the centre",
         Type::BAR,
         mid,
         {1, 1},
         50,
         {{0.25f, 0.75f}, {0.25f, 0.25f}, {0.75f, 0.75f}, {0.75f, 0.25f}}},
        // 0.7 to 1.1 slides back to 0.6 to 1.0.
        {"bar past the right edge",
         Type::BAR,
         {0.9f, 0.5f},
         {1, 0},
         40,
         {{0.6f, 1}, {0.6f, 0}, {1, 1}, {1, 0}}},
    };
    // Each case uses a new timer, so earlier midpoints and percentages cannot carry over.
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        ProgressTimer* shown = timer(shape.type);
        shown->setMidpoint(shape.midpoint);
        shown->setBarChangeRate(shape.rate);
        shown->setPercentage(shape.percentage);
        expectVertices(shown, shape.points);
    }
}

// A fresh timer has no vertices until a percentage change builds them. Going back to 0 leaves the
// midpoint and two copies of the top point.
TEST_F(ProgressTimerTest, AFreshTimerHasNoVerticesAndARadialAtZeroCollapsesToALine) {
    ProgressTimer* radial = timer(Type::RADIAL);
    EXPECT_EQ(radial->getType(), Type::RADIAL);
    EXPECT_EQ(radial->getPercentage(), 0);
    EXPECT_EQ(radial->getMidpoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(radial->getBarChangeRate(), Vec2(1, 1));
    EXPECT_EQ(radial->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_TRUE(radial->getContentSize().equals(Size(kPictureWidth, kPictureHeight)));
    EXPECT_EQ(radial->getVertexCount(), 0);

    radial->setPercentage(50);
    radial->setPercentage(0);
    expectVertices(radial, {{0.5f, 0.5f}, {0.5f, 1}, {0.5f, 1}});
}

// Moving the midpoint and then changing the percentage must move every vertex, not just the last
// one. At 24% (86.4°) from (0.4, 0.5), the sweep reaches the right edge at y = 0.5 + 0.6 × tan
// 3.6° ≈ 0.5377.
TEST_F(ProgressTimerTest, EveryRadialVertexFollowsAMidpointChangeEvenWhenTheCountStays) {
    ProgressTimer* radial = timer(Type::RADIAL);
    radial->setPercentage(25);
    radial->setMidpoint(Vec2(0.4f, 0.5f));
    radial->setPercentage(24);
    ASSERT_EQ(radial->getVertexCount(), 4);
    expectVertices(radial, {{0.4f, 0.5f}, {0.4f, 1}, {1, 1}, {1, 0.537748f}});
}

// Percentage is clamped to 0–100 and each midpoint component to 0–1.
TEST_F(ProgressTimerTest, PercentageAndMidpointAreClampedAndRepeatsDoNoWork) {
    ProgressTimer* bar = timer(Type::BAR);
    bar->setPercentage(150);
    EXPECT_EQ(bar->getPercentage(), 100);
    bar->setPercentage(-5);
    EXPECT_EQ(bar->getPercentage(), 0);
    bar->setMidpoint(Vec2(-1, 2));
    EXPECT_EQ(bar->getMidpoint(), Vec2(0, 1));

    // A type change drops the vertices; only a change of percentage rebuilds them.
    bar->setType(Type::RADIAL);
    EXPECT_EQ(bar->getVertexCount(), 0);
    // Setting the percentage to 0 when it is already 0 is a repeat, so nothing is rebuilt and the
    // count stays 0.
    bar->setPercentage(0);
    EXPECT_EQ(bar->getVertexCount(), 0);
    bar->setPercentage(100);
    EXPECT_EQ(bar->getVertexCount(), 7);
}

// A new sprite with a null texture and a 10 × 20 rect drops the old vertices and sets the timer's
// content size.
TEST_F(ProgressTimerTest, ANewSpriteDropsTheVerticesAndGivesItsSize) {
    ProgressTimer* bar = timer(Type::BAR);
    bar->setPercentage(50);
    Sprite* white = Sprite::createWithTexture(nullptr, Rect(0, 0, 10, 20));
    bar->setSprite(white);
    EXPECT_EQ(bar->getSprite(), white);
    EXPECT_EQ(bar->getVertexCount(), 0);
    EXPECT_TRUE(bar->getContentSize().equals(Size(10, 20)));
}

// With no sprite, the percentage and opacity are still stored, yet a frame draws no vertices.
TEST_F(ProgressTimerTest, ATimerWithoutASpriteKeepsItsPercentageAndBuildsNothing) {
    ProgressTimer* empty = ProgressTimer::create(nullptr);
    empty->setPercentage(40);
    EXPECT_EQ(empty->getPercentage(), 40);
    EXPECT_EQ(empty->getVertexCount(), 0);
    empty->setOpacity(100);
    EXPECT_EQ(empty->getOpacity(), 100);
    show(empty);
    frame();
    EXPECT_EQ(Director::getInstance()->getRenderer()->getDrawnVertices(), 0);
}

// Worked example: 200 × 128 / 255 = 100.4, which becomes 100, and 10 × 128 / 255 ≈ 5.0, which
// becomes 5. Red stays 255 × 128 / 255 = 128, and alpha is 128.
TEST_F(ProgressTimerTest, ColourAndOpacityAreTheSpritesAndTintEveryVertex) {
    ProgressTimer* bar = timer(Type::BAR);
    bar->setPercentage(50);
    bar->setColor(kite::Color3B(255, 200, 10));
    bar->setOpacity(128);
    EXPECT_EQ(bar->getSprite()->getOpacity(), 128);
    EXPECT_EQ(bar->getSprite()->getColor().g, 200);
    EXPECT_EQ(bar->getColor().g, 200);
    for (int i = 0; i < bar->getVertexCount(); ++i) {
        const kite::Color4B colour = bar->getVertices()[i].color;
        // The picture is premultiplied, so the colour is scaled by the opacity.
        EXPECT_EQ(std::vector<int>({colour.r, colour.g, colour.b, colour.a}),
                  std::vector<int>({128, 100, 5, 128}));
    }
}

// The quarter sweep covers the sprite's top-right quarter, x 32–48 and y 32–40, which is blue.
// Probes in the other quarters must stay clear. The fill is a single batch of the 4 radial
// vertices.
TEST_F(ProgressTimerTest, ARadialQuarterDrawsTheTopRightOfThePictureWhereTheNodeStands) {
    show(timer(Type::RADIAL))->setPercentage(25);
    frame();
    EXPECT_EQ(readPixel(34, 34), kBlue);
    EXPECT_EQ(readPixel(46, 38), kBlue);
    EXPECT_EQ(readPixel(29, 34), kClear);
    EXPECT_EQ(readPixel(34, 29), kClear);
    EXPECT_EQ(readPixel(20, 28), kClear);
    kite::Renderer* renderer = Director::getInstance()->getRenderer();
    EXPECT_EQ(renderer->getDrawnBatches(), 1);
    EXPECT_EQ(renderer->getDrawnVertices(), 4);
}

// A bar from the left at 50% covers x 16–32, the red half. At 100% it covers all of x 16–48, and x
// 49 is outside the sprite.
TEST_F(ProgressTimerTest, ABarFromTheLeftGrowsAcrossThePictureAsThePercentageRises) {
    ProgressTimer* bar = show(timer(Type::BAR));
    bar->setMidpoint(Vec2(0, 0.5f));
    bar->setBarChangeRate(Vec2(1, 0));
    bar->setPercentage(50);
    frame();
    EXPECT_EQ(readPixel(17, 25), kRed);
    EXPECT_EQ(readPixel(31, 39), kRed);
    EXPECT_EQ(readPixel(33, 32), kClear);
    EXPECT_EQ(readPixel(47, 32), kClear);

    bar->setPercentage(100);
    frame();
    EXPECT_EQ(readPixel(33, 32), kBlue);
    EXPECT_EQ(readPixel(47, 39), kBlue);
    EXPECT_EQ(readPixel(49, 32), kClear);
}

// A bar from the bottom at 50% covers y 16–32 of the sprite. These checks show that it is measured
// in the sprite's frame and not in the texture's.
TEST_F(ProgressTimerTest, ARotatedPictureShowsThePartOfTheSpriteNotOfTheTexture) {
    // 16 wide and 32 tall, lying in the texture as 32 x 16: the sprite's bottom half is the
    // texture's left (red) half.
    Sprite* turned = Sprite::createWithTexture(halves(), Rect(0, 0, 16, 32), true);
    ProgressTimer* bar = show(ProgressTimer::create(turned));
    bar->setType(Type::BAR);
    bar->setMidpoint(Vec2(0.5f, 0));
    bar->setBarChangeRate(Vec2(0, 1));
    bar->setPercentage(50);
    frame();
    // The sprite covers x 24 to 40 and y 16 to 48.
    EXPECT_EQ(readPixel(25, 17), kRed);
    EXPECT_EQ(readPixel(39, 31), kRed);
    EXPECT_EQ(readPixel(32, 33), kClear);
    EXPECT_EQ(readPixel(32, 47), kClear);
}

}  // namespace
