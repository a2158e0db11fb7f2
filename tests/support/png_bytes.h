#pragma once
// Real PNG files made in memory, for tests that load pictures.
#include <cstdint>
#include <string>

namespace kvtest {

// w x h pixels, every channel of every pixel `fill`.
std::string greyPng(int w, int h, uint8_t fill = 128);

// w x h pixels, pixel (x, y) = (x, y, 7, 255 - x), so a test can tell
// where a pixel came from.
std::string makePng(int w, int h);

} // namespace kvtest
