#pragma once

#include <string>

namespace kite {
class Sprite;
}

// The game's pictures come from its resources; one that cannot be loaded is named in the log
// and the scene goes on without it.
namespace pictures {

// A sprite of the picture, or null with the file named in the log.
kite::Sprite* load(const std::string& file);
void logMissing(const std::string& file);

}  // namespace pictures
