#pragma once

namespace host {

// A rectangle in points (or pixels, where a name says so), origin at the top left.
struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
};

}  // namespace host
