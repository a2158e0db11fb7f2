#pragma once
// An RGBA picture in memory (rows top to bottom) and its PNG files.
#include <cstdint>
#include <string>
#include <vector>

#include "eng/geometry.h"

namespace eng::sdl {

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;   // width x height x 4 bytes

    bool empty() const { return width <= 0 || height <= 0; }
    // Pixel (x, y), y down from the top; transparent black outside.
    Color4B at(int x, int y) const;
};

// False (one log line) when the file cannot be written or read.
bool writePng(const std::string& path, const Image& image);
bool readPng(const std::string& path, Image& out);

} // namespace eng::sdl
