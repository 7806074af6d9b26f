// Decoding and the picture rules, shown failing on damaged files and made-up strips.

#include <gtest/gtest.h>

#include "tests/game/resources/PictureFile.h"
#include "tests/game/resources/PictureRules.h"

namespace {

using namespace kite_test::resources;

// The tests read real files from the Resources folder under KITE_SOURCE_DIR.
const std::string kResources = std::string(KITE_SOURCE_DIR) + "/Resources/";

// A strip of `cells` cells, each with an opaque block from column x0 to x1 (exclusive).
Picture strip(int cells, int cellWidth, int cellHeight, int x0, int x1) {
    Picture p;
    p.width = cells * cellWidth;
    p.height = cellHeight;
    p.rgba.assign(std::size_t(p.width) * p.height * 4, 0);
    for (int cell = 0; cell < cells; ++cell) {
        // Rows 0 and 1 and the last two rows stay clear. Only alpha is written, so the colour
        // bytes stay 0.
        for (int y = 2; y < cellHeight - 2; ++y) {
            for (int x = x0; x < x1; ++x) {
                p.rgba[(std::size_t(y) * p.width + cell * cellWidth + x) * 4 + 3] = 255;
            }
        }
    }
    return p;
}

// True when any problem line contains the text as a substring.
bool mentions(const std::vector<std::string>& problems, const std::string& text) {
    for (const auto& p : problems) {
        if (p.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST(PictureRules, AStripWithItsCellsPasses) {
    // Blocks at columns 3 to 16 of 20-pixel cells leave columns 0 and 19 clear and reach alpha
    // 255, so all 11 cells keep the rules.
    EXPECT_TRUE(checkAtlasStrip(strip(11, 20, 30, 3, 17), {"s.png", 20, 30, 11}).empty());
}

TEST(PictureRules, AStripOfTheWrongSizeIsReported) {
    const auto problems = checkAtlasStrip(strip(10, 20, 30, 3, 17), {"s.png", 20, 30, 11});
    EXPECT_TRUE(mentions(problems, "is 200x30, its 11 cells need 220x30"));
}

TEST(PictureRules, AnEmptyCellIsReported) {
    Picture p = strip(3, 20, 30, 3, 17);
    for (int y = 0; y < 30; ++y) {
        // Clears columns 20 to 39, the whole of cell 1, leaving that cell with alpha 0 throughout.
        for (int x = 20; x < 40; ++x) {
            p.rgba[(std::size_t(y) * p.width + x) * 4 + 3] = 0;
        }
    }
    EXPECT_TRUE(mentions(checkAtlasStrip(p, {"s.png", 20, 30, 3}), "cell 1 is empty"));
}

TEST(PictureRules, AGlyphTouchingItsCellSideIsReported) {
    // A block starting at column 0 gives the left edge alpha 255, above the limit of 8.
    EXPECT_TRUE(mentions(checkAtlasStrip(strip(3, 20, 30, 0, 12), {"s.png", 20, 30, 3}),
                         "cell 0 touches the side of its cell"));
}

TEST(PictureRules, GroupsOfMixedOrMissingSizesAreReported) {
    const std::map<std::string, Size> sizes = {{"a", {10, 10}}, {"b", {10, 10}}, {"c", {10, 12}}};
    EXPECT_TRUE(checkSameSize(sizes, {"a", "b"}).empty());
    EXPECT_TRUE(mentions(checkSameSize(sizes, {"a", "c"}), "c: is 10x12, not 10x10 like a"));
    EXPECT_TRUE(mentions(checkSameSize(sizes, {"a", "gone"}), "gone: missing"));
}

TEST(PictureFile, DamagedOrTruncatedFilesDoNotDecode) {
    for (const char* name : {"logo.png", "background.jpg"}) {
        const auto bytes = readBytes(kResources + name);
        ASSERT_GT(bytes.size(), 64u) << name;
        // The first half of a valid file and same-length filler bytes must both fail, and the half
        // must leave a reason in `error`.
        const std::vector<std::uint8_t> half(bytes.begin(), bytes.begin() + bytes.size() / 2);
        std::vector<std::uint8_t> noise(bytes.size(), 0x5a);
        std::string error;
        const bool png = std::string(name).find(".png") != std::string::npos;
        EXPECT_TRUE(png ? decodePng(bytes, error) : decodeJpeg(bytes, error)) << name << error;
        EXPECT_FALSE(png ? decodePng(half, error) : decodeJpeg(half, error)) << name;
        EXPECT_FALSE(error.empty()) << name;
        EXPECT_FALSE(png ? decodePng(noise, error) : decodeJpeg(noise, error)) << name;
    }
    std::string error;
    // decodeFile fails both on a path with no file and on a name that is neither .png nor .jpg.
    EXPECT_FALSE(decodeFile(kResources + "no-such-picture.png", error));
    EXPECT_FALSE(decodeFile(kResources + "myhero.json", error));
}

TEST(PictureRules, ABlankPictureIsTold) {
    // An x0 equal to x1 draws no block, so every alpha stays 0.
    EXPECT_TRUE(isBlank(strip(1, 20, 30, 0, 0)));
    EXPECT_FALSE(isBlank(strip(1, 20, 30, 3, 17)));
}

}  // namespace
