#pragma once

#include <random>

#include "kite/math/Vec2.h"

namespace kite_test {

// A player who knows nothing of the game: gestures drawn from a seeded generator, each a few
// frames long, over whatever screen runs. Half of its taps go to the buttons shown, so that it
// gets through the screens; in play it now and then aims a throw at a prize, so that it wins
// levels too.
class Monkey {
public:
    explicit Monkey(unsigned seed) : _random(seed) {}

    // One gesture, with the frames it takes.
    void act();

private:
    int between(int low, int high);
    kite::Vec2 anywhere();
    void tapButton();
    void touch();
    void swipe();
    void aimedThrow();
    void idle();
    void backKey();

    std::mt19937 _random;
};

}  // namespace kite_test
