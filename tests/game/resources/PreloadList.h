#pragma once

#include <string>
#include <vector>

namespace kite_test::resources {

// What the logo scene takes from "loadPicture.xml": the picture names of its leaves, in
// document order, found by the same walk (a leaf is an element whose first child is text;
// its text names a picture when ".png" starts before position 100).
struct PreloadList {
    std::vector<std::string> pictures;
    std::vector<std::string> problems;  // faults of the list itself, one line each
};

PreloadList readPreloadList(const std::string& xml);

}  // namespace kite_test::resources
