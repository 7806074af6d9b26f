#pragma once

#include "kite/math/Vec2.h"

namespace kite_test {

// A player of the launched program who knows its level data: where a level's pictures hide
// and where the grid's cells stand.
class Player {
public:
    // The logo's second and the fade's 1.2 s, with room.
    static constexpr int kLogoFrames = 180;

    // A point of the play field, in per cent of the visible size from its origin.
    static kite::Vec2 fieldPoint(float xPercent, float yPercent);
    // Throws at every prize of the running level that hides a picture and waits for the
    // success overlay; answers the stars it lights (0, with a test failure, when not won).
    static int winLevel(int level);

    // A level's cell on the grid's first page: where its button stands, and its stars below.
    struct Cell {
        explicit Cell(int level);
        bool locked() const;
        int litStars() const;

        kite::Vec2 button;
        kite::Vec2 stars[3];
    };
};

}  // namespace kite_test
