/*
 * Tests a label that turns each byte of its text into one quad, textured from one cell of a
 * character-map texture. The maps are made in memory by cells and charMap from a grid of opaque
 * colours, or written to a PNG in a scratch folder. Labels are built with label() and can be put
 * in the running scene with show(). Checks read either the quads in the label's texture atlas
 * (texture coordinates, vertex positions, vertex colours) or pixels read back after frame().
 * Refusals are checked through the messages a LogCapture collects.
 */
#include "kite/2d/LabelAtlas.h"

#include <png.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kite/2d/Scene.h"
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
using kite::LabelAtlas;
using kite::Texture2D;
using kite::V3F_C4B_T2F_Quad;
using kite_test::Pixel;

// The pixel left where nothing is drawn; tests compare against it just past a label's last cell.
constexpr Pixel kClear{0, 0, 0, 0};

// An opaque colour of its own for every cell.
Pixel cellColour(int cell) {
    // For example, cell 0 gives (40, 250, 0, 255) and cell 3 gives (100, 190, 21, 255). For cells
    // past 10 the red and green sums leave 0..255, and the uint8_t cast wraps them.
    return {static_cast<uint8_t>(40 + 20 * cell), static_cast<uint8_t>(250 - 20 * cell),
            static_cast<uint8_t>(7 * cell), 255};
}

// Labels in a running scene over the 64 x 64 test surface, on character maps made in memory:
// a grid of cells, each filled with its cellColour, numbered row by row from the top left.
class LabelAtlasTest : public kite_test::SceneTestSurface {
protected:
    // The pixels go row by row from the top, and each one takes the colour of the cell it falls
    // in. For a 40 x 32 map with 10 x 16 cells, perRow is 4, so pixel (25, 20) lies in cell 1 * 4
    // + 2 = 6.
    static std::vector<unsigned char> cells(int width, int height, int cellWidth, int cellHeight) {
        const int perRow = width / cellWidth;
        std::vector<unsigned char> rgba;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const Pixel p = cellColour(y / cellHeight * perRow + x / cellWidth);
                // Four bytes per pixel, so the vector ends up with width * height * 4 bytes, which
                // matches the 8-bit RGBA data passed to initWithRawData.
                rgba.insert(rgba.end(), {p.r, p.g, p.b, p.a});
            }
        }
        return rgba;
    }
    // Wraps the grid in an Image and hands it to the director's texture cache under a key built
    // from the size and the premultiplied flag. Because of the flag, a straight map and a
    // premultiplied map of the same size get different keys.
    static Texture2D* charMap(int width, int height, int cellWidth, int cellHeight,
                              bool premultiplied = true) {
        const std::vector<unsigned char> rgba = cells(width, height, cellWidth, cellHeight);
        auto* image = new kite::Image();
        image->initWithRawData(rgba.data(), static_cast<ssize_t>(rgba.size()), width, height, 8,
                               premultiplied);
        const std::string key = "map" + std::to_string(width) + "x" + std::to_string(height) +
                                (premultiplied ? "p" : "s");
        Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(image, key);
        // Gives up the reference that new returned. The caller uses only the texture that comes
        // back from the cache.
        image->release();
        return texture;
    }
    static LabelAtlas* label(const std::string& text, Texture2D* map, int cellWidth, int cellHeight,
                             int start = '0') {
        // EXPECT_TRUE only records a failed init, so the label is still returned and the test goes
        // on.
        LabelAtlas* made = LabelAtlas::create();
        EXPECT_TRUE(made->initWithString(text, map, cellWidth, cellHeight, start));
        return made;
    }
    // The label is drawn from the next frame() on.
    LabelAtlas* show(LabelAtlas* shown, float x, float y) {
        shown->setPosition(x, y);
        scene->addChild(shown);
        return shown;
    }
    // Indexes the atlas's raw quad array, so index must be below the atlas's total quads.
    static const V3F_C4B_T2F_Quad& quad(LabelAtlas* of, int index) {
        return of->getTextureAtlas()->getQuads()[index];
    }
    // All four corners must carry the same colour, because the label tints whole quads.
    static void expectColour(LabelAtlas* of, int index, Color4B colour) {
        const V3F_C4B_T2F_Quad& q = quad(of, index);
        for (const kite::V3F_C4B_T2F* vertex : {&q.tl, &q.tr, &q.bl, &q.br}) {
            EXPECT_EQ((Pixel{vertex->color.r, vertex->color.g, vertex->color.b, vertex->color.a}),
                      (Pixel{colour.r, colour.g, colour.b, colour.a}))
                << "quad " << index;
        }
    }
    static void expectPosition(const kite::V3F_C4B_T2F& vertex, float x, float y) {
        EXPECT_FLOAT_EQ(vertex.position.x, x);
        EXPECT_FLOAT_EQ(vertex.position.y, y);
        EXPECT_FLOAT_EQ(vertex.position.z, 0);
    }
    static void expectSize(const kite::Node* node, float width, float height) {
        EXPECT_FLOAT_EQ(node->getContentSize().width, width);
        EXPECT_FLOAT_EQ(node->getContentSize().height, height);
    }

    // Holds the PNG written by the file-map test and gives the path for the missing-file case.
    kite_test::ScratchFolder folder;
};

// Each byte minus start, taken as an unsigned byte, is the cell index. Column is index % perRow
// and row is index / perRow.
TEST_F(LabelAtlasTest, EveryByteTakesItsCellFromTheStartCharacterRowByRow) {
    struct Cell {
        int column, row;
    };
    struct Case {
        int width, height, cellWidth, cellHeight, start;
        std::string text;
        std::vector<Cell> cells;
    };
    // Worked numbers for the last case: '/' minus '0' is -1, which as an unsigned byte is 255;
    // with ten cells a row that is column 5, row 25. 0xc3 is 195, and 195 minus 48 is 147, which
    // is column 7, row 14.
    const std::vector<Case> cases = {
        // Ten digits in one row.
        {120, 16, 12, 16, '0', "305", {{3, 0}, {0, 0}, {5, 0}}},
        // The byte after '9' takes the eleventh cell.
        {220, 30, 20, 30, '0', ":10", {{10, 0}, {1, 0}, {0, 0}}},
        // Four cells a row, two rows.
        {40, 32, 10, 16, 'a', "aehd", {{0, 0}, {0, 1}, {3, 1}, {3, 0}}},
        // A byte below the start wraps round to cell 255; a byte above 127 counts unsigned.
        {120, 16, 12, 16, '0', "/\xc3", {{5, 25}, {7, 14}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LabelAtlas* made = label(c.text, charMap(c.width, c.height, c.cellWidth, c.cellHeight),
                                 c.cellWidth, c.cellHeight, c.start);
        // The cell's size as a fraction of the map. For example, 12 / 120 gives u = 0.1 and 16 /
        // 16 gives v = 1. Texture v counts down from the top row, so the top corners take the
        // row's top and the bottom corners take top + v.
        const float u = static_cast<float>(c.cellWidth) / c.width;
        const float v = static_cast<float>(c.cellHeight) / c.height;
        for (size_t i = 0; i < c.cells.size(); ++i) {
            const V3F_C4B_T2F_Quad& q = quad(made, static_cast<int>(i));
            const float left = c.cells[i].column * u;
            const float top = c.cells[i].row * v;
            EXPECT_FLOAT_EQ(q.tl.texCoords.u, left);
            EXPECT_FLOAT_EQ(q.tl.texCoords.v, top);
            EXPECT_FLOAT_EQ(q.br.texCoords.u, left + u);
            EXPECT_FLOAT_EQ(q.br.texCoords.v, top + v);
            EXPECT_FLOAT_EQ(q.bl.texCoords.u, left);
            EXPECT_FLOAT_EQ(q.bl.texCoords.v, top + v);
            EXPECT_FLOAT_EQ(q.tr.texCoords.u, left + u);
            EXPECT_FLOAT_EQ(q.tr.texCoords.v, top);
            // Quad i sits cellWidth * i from the label's own origin, on a baseline of 0, whatever
            // the node's position.
            const float x0 = static_cast<float>(i) * c.cellWidth;
            expectPosition(q.bl, x0, 0);
            expectPosition(q.br, x0 + c.cellWidth, 0);
            expectPosition(q.tl, x0, c.cellHeight);
            expectPosition(q.tr, x0 + c.cellWidth, c.cellHeight);
        }
        // For "305" on 12 x 16 cells, the content size is 3 * 12 = 36 wide and 16 high.
        expectSize(made, static_cast<float>(c.cells.size() * c.cellWidth), c.cellHeight);
        EXPECT_EQ(made->getQuadsToDraw(), static_cast<ssize_t>(c.cells.size()));
    }
}

// The PNG holds the same cell grid. Creating the label from a file path must leave its texture in
// the cache under that path, as the check on the texture shows.
TEST_F(LabelAtlasTest, AFileMapGivesALabelThatDescribesItself) {
    kite_test::PngShape png;
    png.width = 120;
    png.height = 16;
    png.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    png.rows = cells(120, 16, 12, 16);
    const kite_test::Bytes bytes = kite_test::writePng(png);
    const std::string file = folder.write("digits.png", std::string(bytes.begin(), bytes.end()));

    LabelAtlas* made = LabelAtlas::create("305", file, 12, 16, '0');
    ASSERT_NE(made, nullptr);
    made->setTag(7);
    EXPECT_EQ(made->getString(), "305");
    EXPECT_EQ(made->getDescription(), "<LabelAtlas | Tag = 7, Label = '305'>");
    EXPECT_EQ(made->getTexture(),
              Director::getInstance()->getTextureCache()->getTextureForKey(file));
    expectSize(made, 36, 16);
    show(made, 0, 0);
    frame();
    // The label sits at the origin with 12-wide cells, so x 18 falls in the second cell (12..24).
    // That cell shows '0', which is cell 0.
    EXPECT_EQ(readPixel(18, 8), cellColour(0));
}

TEST_F(LabelAtlasTest, ADrawnLabelShowsEachCharactersCellInOneDrawCall) {
    // At (2, 10) with 10 x 16 cells, cell i spans x 2 + 10i .. 12 + 10i and y 10..26. The reads
    // take each cell's middle column at y 18.
    LabelAtlas* shown = show(label("052", charMap(40, 32, 10, 16), 10, 16), 2, 10);
    frame();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(readPixel(2 + 10 * i + 5, 18), cellColour(std::string("052")[i] - '0'))
            << "cell " << i;
    }
    // x 33 lies just past the third cell's right edge at 32.
    EXPECT_EQ(readPixel(2 + 31, 18), kClear);
    // All quads come from one atlas and one texture, so the whole label takes a single batch.
    EXPECT_EQ(Director::getInstance()->getRenderer()->getDrawnBatches(), 1);

    // A shorter text draws only its own cells, though the atlas keeps the longer one's quads.
    shown->setString("4");
    frame();
    EXPECT_EQ(readPixel(2 + 5, 18), cellColour(4));
    EXPECT_EQ(readPixel(2 + 15, 18), kClear);
    EXPECT_EQ(shown->getTextureAtlas()->getTotalQuads(), 3);
}

TEST_F(LabelAtlasTest, LongerTextsGrowTheAtlasAndShorterOnesDrawFewerQuads) {
    LabelAtlas* made = label("1", charMap(120, 16, 12, 16), 12, 16);
    // The first text sizes the atlas to its length, here one quad.
    EXPECT_EQ(made->getTextureAtlas()->getCapacity(), 1);
    made->setString("12345");
    EXPECT_EQ(made->getTextureAtlas()->getCapacity(), 5);
    EXPECT_EQ(made->getTextureAtlas()->getTotalQuads(), 5);
    EXPECT_EQ(made->getQuadsToDraw(), 5);
    // '5' is cell 5 in a row of ten, so its left u is 5 * 0.1 = 0.5.
    EXPECT_FLOAT_EQ(quad(made, 4).tl.texCoords.u, 0.5f);
    made->setString("98");
    EXPECT_EQ(made->getQuadsToDraw(), 2);
    // The capacity does not shrink for a shorter text; only the count of quads to draw drops.
    EXPECT_EQ(made->getTextureAtlas()->getCapacity(), 5);
    expectSize(made, 24, 16);
    made->setString("");
    EXPECT_EQ(made->getQuadsToDraw(), 0);
    // An empty text makes the label 0 wide but keeps the cell height.
    expectSize(made, 0, 16);

    // Starting empty, the first text grows the atlas from nothing.
    LabelAtlas* empty = show(label("", charMap(120, 16, 12, 16), 12, 16), 0, 0);
    frame();
    // (6, 8) lies inside where the first cell would go.
    EXPECT_EQ(readPixel(6, 8), kClear);
    empty->setString("7");
    frame();
    EXPECT_EQ(readPixel(6, 8), cellColour(7));
}

// On a premultiplied map, opacity scales red, green and blue as well as alpha. For example, 255 *
// 128 / 255 = 128, and a colour of (255, 200, 10) gives (128, 100, 5). getColor still returns the
// unscaled 200.
TEST_F(LabelAtlasTest, OpacityScalesPremultipliedColoursOnceAndStraightOnesOnlyInAlpha) {
    LabelAtlas* premultiplied = show(label("00", charMap(120, 16, 12, 16), 12, 16), 0, 0);
    EXPECT_TRUE(premultiplied->isOpacityModifyRGB());
    EXPECT_EQ(premultiplied->getBlendFunc().src, static_cast<GLenum>(GL_ONE));
    premultiplied->setOpacity(128);
    expectColour(premultiplied, 1, Color4B(128, 128, 128, 128));
    premultiplied->setColor(kite::Color3B(255, 200, 10));
    expectColour(premultiplied, 0, Color4B(128, 100, 5, 128));
    EXPECT_EQ(premultiplied->getColor().g, 200);
    // A new text keeps the scaled colours.
    premultiplied->setString("000");
    expectColour(premultiplied, 2, Color4B(128, 100, 5, 128));

    // On a straight map the blend takes source alpha, so only alpha drops to 128 and the colour
    // stays white.
    LabelAtlas* straight = label("0", charMap(120, 16, 12, 16, false), 12, 16);
    EXPECT_FALSE(straight->isOpacityModifyRGB());
    EXPECT_EQ(straight->getBlendFunc().src, static_cast<GLenum>(GL_SRC_ALPHA));
    straight->setOpacity(128);
    expectColour(straight, 0, Color4B(255, 255, 255, 128));

    // Opacity cascading from a parent scales the colours by the displayed opacity.
    kite::Node* parent = kite::Node::create();
    parent->setCascadeOpacityEnabled(true);
    LabelAtlas* child = label("0", charMap(120, 16, 12, 16), 12, 16);
    parent->addChild(child);
    // The child's displayed opacity becomes 51, and 255 * 51 / 255 = 51 on every channel.
    parent->setOpacity(51);
    expectColour(child, 0, Color4B(51, 51, 51, 51));

    // Cell 0, (40, 250, 0), tinted by (128, 100, 5, 128) over the clear surface.
    frame();
    // Only the premultiplied label is in the scene; its first cell lies at (6, 8). Cell 0 times
    // the vertex colour gives 40 * 128 / 255 ≈ 20 and 250 * 100 / 255 ≈ 98. The GL_ONE blend over
    // a clear surface keeps these values, and the tolerance allows for rounding.
    const Pixel drawn = readPixel(6, 8);
    EXPECT_NEAR(drawn.r, 20, 1);
    EXPECT_NEAR(drawn.g, 98, 1);
    EXPECT_EQ(drawn.b, 0);
    EXPECT_NEAR(drawn.a, 128, 1);
}

TEST_F(LabelAtlasTest, BadCellsAMissingMapAndATooLongTextAreRefused) {
    kite_test::LogCapture logs;
    Texture2D* map = charMap(120, 16, 12, 16);
    // Zero and negative cell sizes must all fail; the logged message is checked only for the
    // first.
    for (const auto& size : std::vector<std::pair<int, int>>{{0, 16}, {12, 0}, {-12, 16}}) {
        LabelAtlas* made = LabelAtlas::create();
        EXPECT_FALSE(made->initWithString("1", map, size.first, size.second, '0'))
            << size.first << " x " << size.second;
    }
    EXPECT_TRUE(logs.contains("AtlasNode: refused cells of 0 x 16"));

    // A map file that cannot be read makes create return null rather than a label with no texture.
    EXPECT_EQ(LabelAtlas::create("1", folder.at("missing.png"), 12, 16, '0'), nullptr);
    EXPECT_TRUE(logs.contains("LabelAtlas: no character map"));

    // One more quad than the atlas may ever hold makes the first init fail.
    const std::string tooLong(kite::TextureAtlas::MAX_CAPACITY + 1, '1');
    EXPECT_FALSE(LabelAtlas::create()->initWithString(tooLong, map, 12, 16, '0'));
    EXPECT_TRUE(logs.contains("AtlasNode: no texture atlas"));

    // A text the atlas cannot grow for leaves the old one drawn.
    LabelAtlas* shown = show(label("3", map, 12, 16), 0, 0);
    // Growing fails here too, and the label keeps its old text, size and quad count.
    shown->setString(tooLong);
    EXPECT_TRUE(logs.contains("the text stays \"3\""));
    EXPECT_EQ(shown->getString(), "3");
    EXPECT_EQ(shown->getQuadsToDraw(), 1);
    expectSize(shown, 12, 16);
    frame();
    EXPECT_EQ(readPixel(6, 8), cellColour(3));
}

// A label made by create() with no init has no texture. setString and setTexture are both refused
// and logged, and nothing is drawn.
TEST_F(LabelAtlasTest, AnUninitialisedLabelRefusesTextsAndDrawsNothing) {
    kite_test::LogCapture logs;
    LabelAtlas* bare = show(LabelAtlas::create(), 0, 0);
    bare->setString("12");
    EXPECT_TRUE(logs.contains("LabelAtlas: refused a text before init"));
    EXPECT_EQ(bare->getString(), "");
    EXPECT_EQ(bare->getTexture(), nullptr);
    bare->setTexture(charMap(120, 16, 12, 16));
    EXPECT_TRUE(logs.contains("AtlasNode: refused a texture before init"));
    frame();
    EXPECT_EQ(readPixel(6, 8), kClear);
}

}  // namespace
