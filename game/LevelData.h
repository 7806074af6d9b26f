#pragma once

#include "kite/base/Value.h"

// The readers of the level data file "myhero.json". Each reads and parses the file anew and
// answers a vector of maps, one per entry of the asked array: the members it knows, of the
// right JSON type, under their own names. Anything else in the file is logged and left out;
// a file that does not parse gives an empty vector.
class LevelData {
public:
    // The layout of the level's pictures ("Ipad%d" on a tablet, "%d" elsewhere).
    static kite::Value paeseXml(int level);
    // The level's prize pictures ("pic%d").
    static kite::Value paeseLevelSmallPicture(int level);
    // The stand positions of a shape ("shape%d"), each X * 100 + Y in percent.
    static kite::Value paeseLevelShape(int shape);
};
