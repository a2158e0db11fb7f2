#pragma once
// The one shared 32-bit Mersenne Twister every draw of the game uses.
#include <cstdint>
#include <random>

namespace eng {

class Random {
public:
    static std::mt19937& engine();
    static void seed(uint32_t s);
    static int intIn(int lo, int hi);   // inclusive bounds, lo <= hi
    static float unit();                // [0, 1): one draw / 2^32
};

} // namespace eng
