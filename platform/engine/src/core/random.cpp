/*
 * Draws numbers from one shared generator with a fixed first seed, so equal seeds and an equal
 * order of draws repeat the engine's output.
 */
#include "eng/random.h"

namespace eng {

std::mt19937& Random::engine() {
    static std::mt19937 e(5489u);
    return e;
}

void Random::seed(uint32_t s) { engine().seed(s); }

int Random::intIn(int lo, int hi) {
    if (lo > hi) std::swap(lo, hi);
    std::uniform_int_distribution<int> d(lo, hi);
    return d(engine());
}

float Random::unit() {
    float f = static_cast<float>(static_cast<double>(engine()()) / 4294967296.0);
    // Rounding to float turns the largest draws, such as 4294967295 / 4294967296, into 1.0.
    return f < 1.0f ? f : 0.99999994f;
}

} // namespace eng
