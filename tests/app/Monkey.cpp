/*
 * Drives a seeded random player over whatever screen runs. act draws one gesture by weight, taking
 * the play table when a GameScene runs unpaused and the menu table otherwise, and each gesture
 * steps its own frames through LaunchedApp. The gestures are taps inside a shown menu item, finger
 * holds and swipes at random screen points, RingThrower throws at ResolvePicture children, frame
 * waits, and back-key presses. A gesture with nothing to act on falls back: tapButton idles, and
 * aimedThrow touches. All draws come from the one _random generator.
 */
#include "tests/app/Monkey.h"

#include <vector>

#include "game/GameScene.h"
#include "game/ResolvePicture.h"
#include "tests/app/RingThrower.h"
#include "tests/support/LaunchedApp.h"

namespace kite_test {

namespace {

using App = LaunchedApp;

// Gestures by weight, out of 100: button taps, taps and holds, swipes, aimed throws, pauses;
// the rest are back-key presses. In play, buttons mostly lead away (pause, then the grid), so
// the monkey plays more there.
struct Weights {
    int button;
    int touch;
    int swipe;
    int aimedThrow;
    int idle;
};
// Each table sums to 98, so 2 draws in 100 are back-key presses; on menus no throw is ever drawn.
constexpr Weights kOnMenus{45, 20, 15, 0, 18};
constexpr Weights kInPlay{8, 35, 10, 35, 10};

bool playing() {
    return App::runningLayer<GameScene>() && !App::director()->isPaused();
}

}  // namespace

void Monkey::act() {
    const Weights& weights = playing() ? kInPlay : kOnMenus;
    int pick = between(0, 99);
    // Each branch subtracts its weight until pick goes negative: on menus a pick of 70 gives 25,
    // then 5, then -10, so a swipe.
    if ((pick -= weights.button) < 0) {
        tapButton();
    } else if ((pick -= weights.touch) < 0) {
        touch();
    } else if ((pick -= weights.swipe) < 0) {
        swipe();
    } else if ((pick -= weights.aimedThrow) < 0) {
        aimedThrow();
    } else if ((pick -= weights.idle) < 0) {
        idle();
    } else {
        backKey();
    }
}

int Monkey::between(int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(_random);
}

kite::Vec2 Monkey::anywhere() {
    const kite::Size size = App::screen();
    // Whole points from 0 to one less than the screen size on each axis.
    return kite::Vec2(static_cast<float>(between(0, static_cast<int>(size.width) - 1)),
                      static_cast<float>(between(0, static_cast<int>(size.height) - 1)));
}

void Monkey::tapButton() {
    const std::vector<kite::MenuItem*> items = App::shownMenuItems();
    if (items.empty()) {
        idle();
        return;
    }
    // The tap lands at a uniform point inside a random item's world box, so it hits the item
    // anywhere, edges included.
    const kite::Rect box = App::worldBox(items[between(0, static_cast<int>(items.size()) - 1)]);
    std::uniform_real_distribution<float> across(box.getMinX(), box.getMaxX());
    std::uniform_real_distribution<float> up(box.getMinY(), box.getMaxY());
    App::tap(kite::Vec2(across(_random), up(_random)));
    App::frames(between(1, 20));
}

// A tap, or a hold that charges the power bar in play.
void Monkey::touch() {
    const kite::Vec2 at = anywhere();
    App::finger(host::TouchPhase::Began, at);
    // A hold of 0 steps no frame between the two phases.
    App::frames(between(0, 90));
    App::finger(host::TouchPhase::Ended, at);
    App::frames(1);
}

void Monkey::swipe() {
    kite::Vec2 at = anywhere();
    const kite::Vec2 end = anywhere();
    const int steps = between(1, 20);
    // Float steps, so after `steps` moves the finger ends at `end` up to rounding.
    const kite::Vec2 step((end.x - at.x) / steps, (end.y - at.y) / steps);
    App::finger(host::TouchPhase::Began, at);
    for (int i = 0; i < steps; ++i) {
        at = at + step;
        // A frame between moves lets each move be seen on its own frame.
        App::frames(1);
        App::finger(host::TouchPhase::Moved, at);
    }
    App::finger(host::TouchPhase::Ended, at);
    App::frames(1);
}

void Monkey::aimedThrow() {
    // Only the play table weights throws, so a GameScene ran when act chose this.
    GameScene* game = App::runningLayer<GameScene>();
    std::vector<kite::Vec2> prizes;
    for (kite::Node* child : game->getChildren()) {
        if (dynamic_cast<ResolvePicture*>(child)) {
            prizes.push_back(child->getPosition());
        }
    }
    RingThrower thrower(game);
    if (prizes.empty() || !thrower.ready()) {
        touch();
        return;
    }
    // The ring is waited home only when the pointer and the bar reached their marks.
    if (thrower.throwAt(prizes[between(0, static_cast<int>(prizes.size()) - 1)])) {
        thrower.land();
    }
}

void Monkey::idle() {
    App::frames(between(1, 120));
}

void Monkey::backKey() {
    App::backKey();
    App::frames(1);
}

}  // namespace kite_test
