#pragma once

#include <map>
#include <string>
#include <vector>

#include "tests/game/resources/PictureFile.h"

namespace kite_test::resources {

struct Size {
    int width = 0;
    int height = 0;
};

// One row of equal cells, one character a cell, as an atlas label reads its character map.
struct AtlasStrip {
    std::string file;
    int cellWidth;
    int cellHeight;
    int cells;
};

// Each rule answers the problems it finds, one line each; none means the rule holds.

// The strip has exactly cells x cellWidth by cellHeight pixels, every cell holds a visible
// glyph, and no glyph touches the side of its cell (so neighbours never bleed in).
std::vector<std::string> checkAtlasStrip(const Picture& picture, const AtlasStrip& strip);

// Every file of the group is present in `sizes` and all have the size of the first.
std::vector<std::string> checkSameSize(const std::map<std::string, Size>& sizes,
                                       const std::vector<std::string>& group);

// The picture shows something: some pixel is not fully transparent.
bool isBlank(const Picture& picture);

}  // namespace kite_test::resources
