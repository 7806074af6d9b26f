/*
 * Checks how a sprite turns a texture, a texture rectangle or a sprite frame into its content
 * size, its quad's texture coordinates, vertex positions and colours, and how those reach the
 * pixels of the 64 x 64 test surface when the director draws a frame. The fixture builds half-red,
 * half-blue pictures either as raw RGBA bytes loaded into the director's texture cache or as PNG
 * files in a scratch folder. It places sprites in the running scene with show before a frame is
 * drawn and pixels are read back. Two small probe nodes expose the protected reorder mark and
 * count updateTransform calls, so the dirty and reorder tests can see marks the public interface
 * hides. Frames and animations are looked up by name in the process-wide caches, and failing
 * lookups are checked through captured log lines.
 */
#include "kite/2d/Sprite.h"

#include <png.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "kite/2d/Animation.h"
#include "kite/2d/AnimationCache.h"
#include "kite/2d/Scene.h"
#include "kite/2d/SpriteFrame.h"
#include "kite/2d/SpriteFrameCache.h"
#include "kite/base/Director.h"
#include "kite/platform/Image.h"
#include "kite/renderer/Renderer.h"
#include "kite/renderer/Texture2D.h"
#include "kite/renderer/TextureAtlas.h"
#include "kite/renderer/TextureCache.h"
#include "tests/kite/platform/ImageTestFiles.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SceneTestSurface.h"
#include "tests/support/ScratchFolder.h"

namespace {

using kite::Color4B;
using kite::Director;
using kite::Rect;
using kite::Size;
using kite::Sprite;
using kite::SpriteFrame;
using kite::Texture2D;
using kite::Vec2;
using kite_test::Pixel;

// A sprite that shows whether its children are marked for sorting.
class ProbeSprite : public Sprite {
public:
    // Creates, initialises and autoreleases in the same order as the sprite factories, so the
    // probe behaves like any created sprite.
    static ProbeSprite* create() {
        auto* sprite = new ProbeSprite();
        sprite->init();
        sprite->autorelease();
        return sprite;
    }
    // Reads the protected mark that asks for a node's children to be sorted again, which the
    // reorder test cannot see otherwise.
    bool reorderChildDirty() const { return _reorderChildDirty; }
};

// A node that counts the transform updates passed down to it.
class TransformProbe : public kite::Node {
public:
    // Unlike ProbeSprite, this calls no init before autoreleasing.
    static TransformProbe* create() {
        auto* node = new TransformProbe();
        node->autorelease();
        return node;
    }
    // Replaces the node's own update with a counter, so a test can see whether a parent sprite
    // passed the transform update down to it.
    void updateTransform() override { ++updates; }
    bool reorderChildDirty() const { return _reorderChildDirty; }
    int updates = 0;
};

// Pixels are read back as RGBA; kClear is what the surface holds wherever nothing was drawn.
constexpr Pixel kClear{0, 0, 0, 0};
constexpr Pixel kRed{255, 0, 0, 255};
constexpr Pixel kBlue{0, 0, 255, 255};

// Sprites in a running scene over the 64 x 64 test surface, drawn by the director's frames,
// with pictures made in memory or written as PNG files to a scratch folder.
class SpriteTest : public kite_test::SceneTestSurface {
protected:
    // width x height pixels, the left half red and the right half blue, opaque.
    static std::vector<unsigned char> halves(int width, int height) {
        // Rows run from y = 0 and each pixel adds four bytes, so a 64 x 32 picture gives 64 * 32 *
        // 4 = 8192 bytes.
        std::vector<unsigned char> rgba;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // Integer half: for width 32, columns 0 to 15 are red and 16 to 31 blue; with an
                // odd width the extra middle column goes to blue.
                const bool left = x < width / 2;
                rgba.insert(rgba.end(), {static_cast<unsigned char>(left ? 255 : 0), 0,
                                         static_cast<unsigned char>(left ? 0 : 255), 255});
            }
        }
        return rgba;
    }
    static Texture2D* texture(int width, int height, bool premultiplied,
                              const std::string& key = "halves") {
        const std::vector<unsigned char> rgba = halves(width, height);
        auto* image = new kite::Image();
        // 8 is the bits per component; the premultiplied flag decides the sprite's blend function
        // and how opacity scales its colours, as the opacity test shows.
        image->initWithRawData(rgba.data(), static_cast<ssize_t>(rgba.size()), width, height, 8,
                               premultiplied);
        // Tests that want a second texture at the same time pass another key, such as "small" or
        // "straight".
        Texture2D* made = Director::getInstance()->getTextureCache()->addImage(image, key);
        // Drops the reference taken by new; from here on the test uses only the texture the cache
        // returned.
        image->release();
        return made;
    }
    std::string pngFile(int width, int height) {
        kite_test::PngShape png;
        png.width = width;
        png.height = height;
        // The same RGBA bytes as the in-memory textures, written with alpha, so the PNG reader
        // produces the premultiplied case.
        png.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
        const std::vector<unsigned char> rgba = halves(width, height);
        png.rows.assign(rgba.begin(), rgba.end());
        const kite_test::Bytes bytes = kite_test::writePng(png);
        // Answers the full path of the written file, which is what Sprite::create and the texture
        // cache key take.
        return folder.write("halves.png", std::string(bytes.begin(), bytes.end()));
    }
    Sprite* show(Sprite* sprite, float x, float y) {
        // Positioned before it is added, so the next frame already draws the sprite where the test
        // reads pixels.
        sprite->setPosition(x, y);
        scene->addChild(sprite);
        return sprite;
    }
    static void expectUV(const kite::V3F_C4B_T2F& vertex, float u, float v) {
        EXPECT_FLOAT_EQ(vertex.texCoords.u, u);
        EXPECT_FLOAT_EQ(vertex.texCoords.v, v);
    }
    static void expectXY(const kite::V3F_C4B_T2F& vertex, float x, float y) {
        EXPECT_FLOAT_EQ(vertex.position.x, x);
        EXPECT_FLOAT_EQ(vertex.position.y, y);
    }

    kite_test::ScratchFolder folder;
};

// Texture coordinates run with v downward: the top-left takes (0, 0) and the bottom-right (1, 1),
// while positions start at the quad's bottom-left (0, 0) and reach the 64 x 32 content size at the
// top-right.
TEST_F(SpriteTest, APictureFileGivesItsSizeWholeTextureCoordinatesAndAQuadFromTheOrigin) {
    Sprite* sprite = Sprite::create(pngFile(64, 32));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize().width, 64);
    EXPECT_EQ(sprite->getContentSize().height, 32);
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
    const kite::V3F_C4B_T2F_Quad& quad = sprite->getQuad();
    expectUV(quad.tl, 0, 0);
    expectUV(quad.br, 1, 1);
    expectUV(quad.bl, 0, 1);
    expectUV(quad.tr, 1, 0);
    expectXY(quad.bl, 0, 0);
    expectXY(quad.tr, 64, 32);
    // The description carries the tag and the GL name of the sprite's texture.
    EXPECT_EQ(sprite->getDescription(), "<Sprite | Tag = -1, TextureID = " +
                                            std::to_string(sprite->getTexture()->getName()) + ">");
    // The PNG reader premultiplies.
    EXPECT_EQ(sprite->getBlendFunc().src, static_cast<GLenum>(GL_ONE));
    // A premultiplied texture makes the sprite let opacity scale its RGB, matching the GL_ONE
    // source factor above.
    EXPECT_TRUE(sprite->isOpacityModifyRGB());
}

TEST_F(SpriteTest, AMissingFileGivesNoSprite) {
    // folder.at only builds a path and nothing is written there, so the load fails and create
    // answers null.
    EXPECT_EQ(Sprite::create(folder.at("missing.png")), nullptr);
}

TEST_F(SpriteTest, ATextureRectChoosesTheCoordinatesAndTheSize) {
    // Rect(16, 0, 16, 16) in a 64 x 32 texture: u runs from 16/64 = 0.25 to 32/64 = 0.5 and v from
    // 0 to 16/32 = 0.5, while the content becomes the rect's 16 x 16.
    Sprite* sprite = Sprite::createWithTexture(texture(64, 32, true));
    sprite->setTextureRect(Rect(16, 0, 16, 16));
    EXPECT_TRUE(sprite->getContentSize().equals(Size(16, 16)));
    const kite::V3F_C4B_T2F_Quad& quad = sprite->getQuad();
    expectUV(quad.tl, 0.25f, 0);
    expectUV(quad.br, 0.5f, 0.5f);
    expectXY(quad.tr, 16, 16);

    // Turned by 90 degrees: 16 wide, 32 tall, lying in the texture as 32 x 16.
    sprite->setTextureRect(Rect(0, 0, 16, 32), true, Size(16, 32));
    // Rotated, the corners turn a quarter: the bottom-left takes the texture's top-left (0, 0),
    // and the 32 x 16 footprint spans u 0 to 32/64 = 0.5 and v 0 to 16/32 = 0.5.
    expectUV(quad.bl, 0, 0);
    expectUV(quad.br, 0, 0.5f);
    expectUV(quad.tl, 0.5f, 0);
    expectUV(quad.tr, 0.5f, 0.5f);
    EXPECT_TRUE(sprite->isTextureRectRotated());
}

TEST_F(SpriteTest, ANewTextureKeepsTheOldRectangle) {
    Sprite* sprite = Sprite::createWithTexture(texture(64, 32, true));
    // setTexture only swaps the texture: the 64 x 32 rectangle and content size stay, even though
    // the new texture is 16 x 16.
    sprite->setTexture(texture(16, 16, true, "small"));
    EXPECT_TRUE(sprite->getContentSize().equals(Size(64, 32)));
    EXPECT_TRUE(sprite->getTextureRect().size.equals(Size(64, 32)));
}

TEST_F(SpriteTest, OpacityScalesThePremultipliedColoursAndOnlyTheAlphaOfTheOthers) {
    Sprite* premultiplied = Sprite::createWithTexture(texture(4, 4, true));
    // A separate key gives the straight texture its own cache entry; its source factor is
    // GL_SRC_ALPHA instead of GL_ONE.
    Sprite* straight = Sprite::createWithTexture(texture(4, 4, false, "straight"));
    EXPECT_EQ(straight->getBlendFunc().src, static_cast<GLenum>(GL_SRC_ALPHA));
    for (Sprite* sprite : {premultiplied, straight}) {
        sprite->setColor(kite::Color3B(255, 200, 10));
        sprite->setOpacity(128);
    }
    // Premultiplied: each channel is scaled by 128/255, so 255 gives 128, 200 gives 100 and 10
    // gives 5, with alpha 128.
    const Color4B half = premultiplied->getQuad().br.color;
    EXPECT_EQ(std::vector<int>({half.r, half.g, half.b, half.a}),
              std::vector<int>({128, 100, 5, 128}));
    // Straight alpha: the RGB stays as set and only the alpha carries the opacity.
    const Color4B kept = straight->getQuad().tl.color;
    EXPECT_EQ(std::vector<int>({kept.r, kept.g, kept.b, kept.a}),
              std::vector<int>({255, 200, 10, 128}));
}

TEST_F(SpriteTest, DrawsItsPictureAroundItsAnchor) {
    // With the 2D projection the expected pixel coordinates below follow directly from the
    // sprite's position and size.
    Director::getInstance()->setProjection(Director::Projection::_2D);
    show(Sprite::create(pngFile(32, 16)), 32, 32);
    frame();
    // Centred at (32, 32): x from 16 to 48, y from 24 to 40; red on the left, blue on the right.
    EXPECT_EQ(readPixel(17, 30), kRed);
    EXPECT_EQ(readPixel(30, 39), kRed);
    EXPECT_EQ(readPixel(34, 25), kBlue);
    EXPECT_EQ(readPixel(47, 33), kBlue);
    // Each clear read sits a pixel or so outside an edge of the quad, so a quad grown by a pixel
    // would show up.
    EXPECT_EQ(readPixel(15, 30), kClear);
    EXPECT_EQ(readPixel(49, 30), kClear);
    EXPECT_EQ(readPixel(30, 41), kClear);
}

TEST_F(SpriteTest, AnAnchorAtTheOriginAndATextureRectOfTheRightHalfDrawBlueFromThePosition) {
    // Anchor (0, 0) puts the quad's bottom-left at the position (10, 10); the right half of the 32
    // x 16 picture is 16 x 16 and all blue, so it covers x and y from 10 to 26.
    Sprite* sprite = Sprite::create(pngFile(32, 16));
    sprite->setTextureRect(Rect(16, 0, 16, 16));
    sprite->setAnchorPoint(Vec2(0, 0));
    show(sprite, 10, 10);
    frame();
    EXPECT_EQ(readPixel(12, 12), kBlue);
    EXPECT_EQ(readPixel(24, 24), kBlue);
    EXPECT_EQ(readPixel(8, 12), kClear);
    EXPECT_EQ(readPixel(28, 12), kClear);
}

TEST_F(SpriteTest, WithoutATextureASpriteIsASolidRectangleOfItsColour) {
    // With a null texture and a rect, the sprite uses the cache's white texture, so the 20 x 10
    // quad shows the colour set below; centred at (32, 32) it covers x 22 to 42 and y 27 to 37.
    Sprite* sprite = Sprite::createWithTexture(nullptr, Rect(0, 0, 20, 10));
    sprite->setColor(kite::Color3B(0, 255, 0));
    show(sprite, 32, 32);
    frame();
    EXPECT_EQ(readPixel(32, 32), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(readPixel(24, 29), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(readPixel(32, 40), kClear);
    EXPECT_EQ(sprite->getTexture(),
              Director::getInstance()->getTextureCache()->getTextureForKey("/kt_2x2_white_image"));
}

TEST_F(SpriteTest, SpritesOffTheWindowAreCulledAndComeBackWhenMovedIn) {
    // Both sprites share one texture, so the renderer can join their quads into one draw call.
    Texture2D* shared = texture(8, 8, true);
    Sprite* inside = show(Sprite::createWithTexture(shared), 10, 10);
    show(Sprite::createWithTexture(shared), 50, 50);
    kite::Renderer* renderer = Director::getInstance()->getRenderer();
    frame();
    // Consecutive quads of one texture, program and blend draw in one call.
    EXPECT_EQ(renderer->getDrawnBatches(), 1);
    // Two quads of six vertices each; once the first moves to x = 200, beyond the 64-pixel window,
    // only the other's six are drawn.
    EXPECT_EQ(renderer->getDrawnVertices(), 12);

    inside->setPosition(200, 10);
    frame();
    EXPECT_EQ(renderer->getDrawnVertices(), 6);
    inside->setPosition(10, 10);
    frame();
    EXPECT_EQ(renderer->getDrawnVertices(), 12);
    // The 8 x 8 sprite centred at (10, 10) spans x 6 to 14, so x = 8 lies in its red left half.
    EXPECT_EQ(readPixel(8, 10), kRed);
}

TEST_F(SpriteTest, ASpriteFrameWithATrimmingOffsetPlacesTheRectangleInsideItsUntrimmedSize) {
    Texture2D* shared = texture(64, 32, true);
    // A 16 x 16 rect inside an untrimmed 20 x 20 is centred, leaving (20 - 16) / 2 = 2 on each
    // side, then moved by the offset (2, 3), so it starts at (4, 5) and ends at (20, 21).
    SpriteFrame* frame = SpriteFrame::createWithTexture(shared, Rect(16, 0, 16, 16), false,
                                                        Vec2(2, 3), Size(20, 20));
    Sprite* sprite = Sprite::createWithSpriteFrame(frame);
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->getContentSize().equals(Size(20, 20)));
    EXPECT_EQ(sprite->getOffsetPosition(), Vec2(4, 5));
    expectXY(sprite->getQuad().bl, 4, 5);
    expectXY(sprite->getQuad().tr, 20, 21);
    EXPECT_TRUE(sprite->isFrameDisplayed(frame));

    // The frame the sprite answers with carries the same rect, offset, original size and texture
    // as the one it was made from.
    SpriteFrame* shown = sprite->getSpriteFrame();
    EXPECT_TRUE(shown->getRectInPixels().equals(Rect(16, 0, 16, 16)));
    EXPECT_EQ(shown->getOffsetInPixels(), Vec2(2, 3));
    EXPECT_TRUE(shown->getOriginalSizeInPixels().equals(Size(20, 20)));
    EXPECT_EQ(shown->getTexture(), shared);

    // The clone copies the rect and offset and points to the same texture.
    SpriteFrame* copy = frame->clone();
    EXPECT_TRUE(copy->getRect().equals(frame->getRect()));
    EXPECT_EQ(copy->getOffset(), frame->getOffset());
    EXPECT_EQ(copy->getTexture(), shared);

    // Setting a rect by hand makes the sprite no longer match the frame.
    sprite->setTextureRect(Rect(0, 0, 8, 8));
    EXPECT_FALSE(sprite->isFrameDisplayed(frame));
}

TEST_F(SpriteTest, AFrameNamedByAFileLoadsItsTextureWhenAsked) {
    const std::string path = pngFile(32, 16);
    // Made with no texture first; initWithTextureFilename then names the file, and getTexture
    // loads it into the director's cache under its path.
    auto* frame =
        SpriteFrame::createWithTexture(nullptr, Rect(0, 0, 8, 8), false, Vec2(), Size(8, 8));
    frame->initWithTextureFilename(path, Rect(0, 0, 8, 8), false, Vec2(), Size(8, 8));
    Texture2D* loaded = frame->getTexture();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded, Director::getInstance()->getTextureCache()->getTextureForKey(path));
}

TEST_F(SpriteTest, TheCachesFindFramesAndAnimationsByNameAndIgnoreUnknownOnes) {
    Texture2D* shared = texture(64, 32, true);
    SpriteFrame* left =
        SpriteFrame::createWithTexture(shared, Rect(0, 0, 32, 32), false, Vec2(), Size(32, 32));
    SpriteFrame* right =
        SpriteFrame::createWithTexture(shared, Rect(32, 0, 32, 32), false, Vec2(), Size(32, 32));
    kite::SpriteFrameCache* frames = kite::SpriteFrameCache::getInstance();
    frames->addSpriteFrame(left, "left");
    EXPECT_EQ(frames->getSpriteFrameByName("left"), left);
    // An unknown name answers null.
    EXPECT_EQ(frames->getSpriteFrameByName("nothing"), nullptr);

    Sprite* sprite = Sprite::createWithSpriteFrame(right);
    // setSpriteFrame by name goes through the same frame cache, replacing right with left.
    sprite->setSpriteFrame("left");
    EXPECT_TRUE(sprite->isFrameDisplayed(left));

    kite::Animation* walk = kite::Animation::create();
    walk->addSpriteFrame(left);
    walk->addSpriteFrame(right);
    kite::AnimationCache::getInstance()->addAnimation(walk, "walk");
    // Index 1 is right, the second frame added to walk.
    sprite->setDisplayFrameWithAnimationName("walk", 1);
    EXPECT_TRUE(sprite->isFrameDisplayed(right));

    // Each bad request below must leave the sprite showing right and write a log line instead.
    kite_test::LogCapture log;
    sprite->setSpriteFrame("nothing");
    sprite->setSpriteFrame(static_cast<SpriteFrame*>(nullptr));
    // Index 2 lies past walk's two frames.
    sprite->setDisplayFrameWithAnimationName("walk", 2);
    sprite->setDisplayFrameWithAnimationName("run", 0);
    EXPECT_TRUE(sprite->isFrameDisplayed(right));
    EXPECT_TRUE(log.contains("no sprite frame named \"nothing\""));
    EXPECT_TRUE(log.contains("refused a null sprite frame"));
    EXPECT_TRUE(log.contains("has no frame 2"));
    EXPECT_TRUE(log.contains("no animation named \"run\""));

    Sprite* named = Sprite::createWithTexture(nullptr);
    EXPECT_TRUE(named->initWithSpriteFrameName("left"));
    EXPECT_TRUE(named->isFrameDisplayed(left));
    // A name unknown to the frame cache makes initialisation answer false.
    EXPECT_FALSE(named->initWithSpriteFrameName("nothing"));
}

TEST_F(SpriteTest, EachTransformSetterMarksTheSpriteAndTheSpritesBelowItThroughSprites) {
    // Each setter changes a transform or the visibility; the loop checks that each one alone marks
    // the same nodes.
    const std::vector<std::pair<const char*, std::function<void(Sprite*)>>> setters = {
        {"setScaleX", [](Sprite* s) { s->setScaleX(2); }},
        {"setScaleY", [](Sprite* s) { s->setScaleY(2); }},
        {"setScale", [](Sprite* s) { s->setScale(2); }},
        {"setScale(x, y)", [](Sprite* s) { s->setScale(2, 3); }},
        {"setPosition", [](Sprite* s) { s->setPosition(Vec2(4, 5)); }},
        {"setPosition(x, y)", [](Sprite* s) { s->setPosition(4, 5); }},
        {"setPositionZ", [](Sprite* s) { s->setPositionZ(1); }},
        {"setSkewX", [](Sprite* s) { s->setSkewX(10); }},
        {"setSkewY", [](Sprite* s) { s->setSkewY(10); }},
        {"setAnchorPoint", [](Sprite* s) { s->setAnchorPoint(Vec2(0, 0)); }},
        {"setVisible", [](Sprite* s) { s->setVisible(false); }},
        {"setRotation", [](Sprite* s) { s->setRotation(30); }},
        {"setRotationSkewX", [](Sprite* s) { s->setRotationSkewX(30); }},
        {"setRotationSkewY", [](Sprite* s) { s->setRotationSkewY(30); }},
    };
    for (const auto& [name, set] : setters) {
        SCOPED_TRACE(name);
        Sprite* parent = Sprite::createWithTexture(nullptr);
        Sprite* child = Sprite::createWithTexture(nullptr);
        Sprite* grandchild = Sprite::createWithTexture(nullptr);
        kite::Node* plain = kite::Node::create();
        Sprite* underPlain = Sprite::createWithTexture(nullptr);
        // A sprite chain parent, child, grandchild, and a plain Node between parent and
        // underPlain, to show that the marks pass only from sprite to sprite.
        parent->addChild(child);
        child->addChild(grandchild);
        parent->addChild(plain);
        plain->addChild(underPlain);

        parent->setDirtyRecursively(false);
        // underPlain is cleared on its own, so the check after the setter starts from a known
        // false.
        underPlain->setDirty(false);
        EXPECT_FALSE(grandchild->isDirty());
        set(parent);
        EXPECT_TRUE(parent->isDirty());
        EXPECT_TRUE(child->isDirty());
        EXPECT_TRUE(grandchild->isDirty());
        // The plain Node stops the marking, so the sprite under it stays unmarked.
        EXPECT_FALSE(underPlain->isDirty());
    }
}

TEST_F(SpriteTest, ASpriteOutsideABatchKeepsItsDirtyMarks) {
    Sprite* sprite = Sprite::createWithTexture(texture(8, 4, true));
    // A new sprite belongs to no batch and starts marked dirty.
    EXPECT_EQ(sprite->getBatchNode(), nullptr);
    EXPECT_TRUE(sprite->isDirty());

    // The recursive mark set at initialisation stops the setters from marking again.
    sprite->setDirty(false);
    sprite->setPosition(3, 3);
    EXPECT_FALSE(sprite->isDirty());

    // Only batch drawing consumes the marks: the update goes on to the children and leaves the
    // quad where it was.
    sprite->setDirty(true);
    TransformProbe* child = TransformProbe::create();
    sprite->addChild(child);
    // Outside a batch the update reaches the child once but leaves the quad at its untransformed 8
    // x 4 and the dirty mark on.
    sprite->updateTransform();
    EXPECT_EQ(child->updates, 1);
    EXPECT_TRUE(sprite->isDirty());
    expectXY(sprite->getQuad().tr, 8, 4);

    // Leaving a batch clears both marks: the next setter marks again.
    sprite->setBatchNode(nullptr);
    EXPECT_FALSE(sprite->isDirty());
    expectXY(sprite->getQuad().bl, 0, 0);
    expectXY(sprite->getQuad().tr, 8, 4);
    sprite->setRotation(45);
    EXPECT_TRUE(sprite->isDirty());
}

TEST_F(SpriteTest, LeavingABatchForgetsTheAtlasAndTheIndexInIt) {
    Sprite* sprite = Sprite::createWithTexture(texture(8, 4, true));
    EXPECT_EQ(sprite->getTextureAtlas(), nullptr);
    EXPECT_EQ(sprite->getAtlasIndex(), -1);

    // adopt takes over the reference from new, so the atlas keeps a count of 1 that the sprite
    // does not add to.
    kite::RefPtr<kite::TextureAtlas> atlas =
        kite::RefPtr<kite::TextureAtlas>::adopt(new kite::TextureAtlas());
    sprite->setTextureAtlas(atlas);
    sprite->setAtlasIndex(5);
    EXPECT_EQ(sprite->getTextureAtlas(), atlas.get());
    EXPECT_EQ(sprite->getAtlasIndex(), 5);
    EXPECT_EQ(atlas->getReferenceCount(), 1u) << "the batch node keeps the atlas, not the sprite";

    sprite->setBatchNode(nullptr);
    EXPECT_EQ(sprite->getTextureAtlas(), nullptr);
    EXPECT_EQ(sprite->getAtlasIndex(), -1);

    // Initialisation leaves the batch too.
    sprite->setAtlasIndex(2);
    // initWithTexture resets the atlas index to -1 again.
    ASSERT_TRUE(sprite->initWithTexture(texture(8, 4, true)));
    EXPECT_EQ(sprite->getAtlasIndex(), -1);
}

TEST_F(SpriteTest, AReorderMarkClimbsThroughTheSpritesAbove) {
    // A plain probe node between the scene and the sprites shows where the reorder mark stops
    // climbing.
    TransformProbe* root = TransformProbe::create();
    ProbeSprite* parent = ProbeSprite::create();
    ProbeSprite* child = ProbeSprite::create();
    root->addChild(parent);
    parent->addChild(child);
    scene->addChild(root);
    // One frame sorts the tree and clears the reorder marks before the test sets one.
    frame();
    ASSERT_FALSE(parent->reorderChildDirty());
    ASSERT_FALSE(root->reorderChildDirty());

    // The mark lands on the sprite itself and on its sprite parent, and stops at root, the first
    // node above that is not a sprite.
    child->setReorderChildDirtyRecursively();
    EXPECT_TRUE(child->reorderChildDirty());
    EXPECT_TRUE(parent->reorderChildDirty());
    EXPECT_FALSE(root->reorderChildDirty());
}

TEST_F(SpriteTest, TheDisplayFrameIsWhatTheSpriteShows) {
    // The display frame is built from the sprite's current texture and rect.
    Sprite* sprite = Sprite::createWithTexture(texture(64, 32, true), Rect(16, 0, 16, 16));
    SpriteFrame* shown = sprite->displayFrame();
    EXPECT_TRUE(shown->getRectInPixels().equals(Rect(16, 0, 16, 16)));
    EXPECT_EQ(shown->getTexture(), sprite->getTexture());
    EXPECT_TRUE(sprite->isFrameDisplayed(shown));
}

}  // namespace
