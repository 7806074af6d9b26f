#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "tests/game/resources/PictureRules.h"

namespace kite_test::resources {

// The records the level-data reader hands the play scene, member for member.
struct LayoutRecord {
    int inttag = 0;
    std::string picName;
    int positionX = 0;
    int positionY = 0;
    int rotation = 0;
};

struct PrizeRecord {
    int id = 0;
    std::string pictureName;
    bool isCover = false;
};

struct LevelRecords {
    std::vector<LayoutRecord> phone;   // "N"
    std::vector<LayoutRecord> tablet;  // "IpadN"
    std::vector<PrizeRecord> prizes;   // "picN"
};

using ShapeSlots = std::array<int, 9>;  // "s1".."s9" of a shape's first record, X * 100 + Y

struct LevelFile {
    std::map<int, LevelRecords> levels;
    std::map<int, ShapeSlots> shapes;
};

struct Screen {
    const char* name;
    float width;
    float height;
};

inline constexpr Screen kPhone{"phone", 640.0f, 1136.0f};
inline constexpr Screen kTablet{"tablet", 1536.0f, 2048.0f};

// Reads levels 1..levelCount and shapes 1..shapeCount from the text of "myhero.json",
// adding a line to `problems` for every array, element or member that breaks the format.
LevelFile readLevelFile(const std::string& json, int levelCount, int shapeCount,
                        std::vector<std::string>& problems);

// The rules that make a level winnable on both screens. `sizes` holds the size of every
// picture that exists (the prize, hidden and large pictures, and "gamescene/quan.png").
std::vector<std::string> checkLevel(int number, const LevelRecords& level,
                                    const std::map<std::string, Size>& sizes);

// Every slot within the ring's reach and the pointer's swing, and no two slots so close
// that one throw hits both, on the phone and on the tablet.
std::vector<std::string> checkShape(int number, const ShapeSlots& slots);

}  // namespace kite_test::resources
