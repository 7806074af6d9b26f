#pragma once

#include <random>

namespace kite {

// The engine's random numbers, drawn from one shared generator. Not locked: main thread
// only.
class RandomHelper {
public:
    RandomHelper() = delete;

    // Uniform over [min, max], both ends included.
    template <typename T>
    static T random_int(T min, T max) {
        std::uniform_int_distribution<T> distribution(min, max);
        return distribution(getEngine());
    }

    // The shared MT19937, seeded on first use with one draw from "/dev/urandom".
    static std::mt19937& getEngine();
};

// Uniform over [min, max], both ends included.
template <typename T>
T random(T min, T max) {
    return RandomHelper::random_int<T>(min, max);
}

}  // namespace kite
