/*
 * Checks decoded pictures and picture sizes, with each rule answering one line per problem.
 * maxAlpha finds the highest alpha in a half-open rectangle. checkAtlasStrip uses it to scan each
 * whole cell for ink and each cell's first and last column for clearance, and isBlank uses it to
 * scan the whole picture. checkSameSize works only from a name-to-size map.
 */
#include "tests/game/resources/PictureRules.h"

#include <algorithm>

namespace kite_test::resources {

namespace {

// A cell holds a glyph only when some pixel reaches alpha 128, and its edge columns may reach at
// most 8.
constexpr int kInk = 128;  // a glyph pixel
constexpr int kClear = 8;  // what still counts as empty at a cell's side

// Both ranges are half-open, and an empty range answers 0.
int maxAlpha(const Picture& picture, int x0, int x1, int y0, int y1) {
    int most = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            most = std::max<int>(most, picture.alphaAt(x, y));
        }
    }
    return most;
}

std::string sizeText(const Size& size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

}  // namespace

std::vector<std::string> checkAtlasStrip(const Picture& picture, const AtlasStrip& strip) {
    const Size want{strip.cellWidth * strip.cells, strip.cellHeight};
    // A wrong size ends the check with one line, because the per-cell scans rely on the exact
    // width. For example, 10 cells of 20x30 give 200x30 where 11 cells need 220x30.
    if (picture.width != want.width || picture.height != want.height) {
        return {strip.file + ": is " + sizeText({picture.width, picture.height}) + ", its " +
                std::to_string(strip.cells) + " cells need " + sizeText(want)};
    }
    std::vector<std::string> problems;
    for (int cell = 0; cell < strip.cells; ++cell) {
        const int x0 = cell * strip.cellWidth;
        const int x1 = x0 + strip.cellWidth;
        const std::string where = strip.file + ": cell " + std::to_string(cell);
        if (maxAlpha(picture, x0, x1, 0, picture.height) < kInk) {
            problems.push_back(where + " is empty");
        }
        if (maxAlpha(picture, x0, x0 + 1, 0, picture.height) > kClear ||
            maxAlpha(picture, x1 - 1, x1, 0, picture.height) > kClear) {
            problems.push_back(where + " touches the side of its cell");
        }
    }
    return problems;
}

std::vector<std::string> checkSameSize(const std::map<std::string, Size>& sizes,
                                       const std::vector<std::string>& group) {
    std::vector<std::string> problems;
    const Size* first = nullptr;
    std::string firstName;
    for (const auto& name : group) {
        const auto it = sizes.find(name);
        if (it == sizes.end()) {
            problems.push_back(name + ": missing");
            continue;
        }
        // The first member found sets the reference size, so a missing first name does not turn
        // every later name into a mismatch.
        if (!first) {
            first = &it->second;
            firstName = name;
        } else if (it->second.width != first->width || it->second.height != first->height) {
            problems.push_back(name + ": is " + sizeText(it->second) + ", not " + sizeText(*first) +
                               " like " + firstName);
        }
    }
    return problems;
}

bool isBlank(const Picture& picture) {
    // A picture with zero width or height counts as blank without scanning.
    return picture.width == 0 || picture.height == 0 ||
           maxAlpha(picture, 0, picture.width, 0, picture.height) == 0;
}

}  // namespace kite_test::resources
