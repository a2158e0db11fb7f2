/*
 * Fills RGBA buffers, four bytes a pixel with the top row first, and has libpng's simplified
 * writer turn them into PNG files in memory.
 */
#include "png_bytes.h"

#include <png.h>

#include <cstring>
#include <vector>

namespace kvtest {

namespace {

std::string encode(int w, int h, const std::vector<uint8_t>& rgba) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = uint32_t(w);
    image.height = uint32_t(h);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With no buffer this call only reports the size needed; the second call writes the file. A
    // row stride of 0 means rows without padding.
    png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
    std::string out(size, '\0');
    png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr);
    out.resize(size);
    return out;
}

} // namespace

std::string greyPng(int w, int h, uint8_t fill) {
    return encode(w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, fill));
}

std::string makePng(int w, int h) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            // Coordinates are kept in one byte, so positions are distinct up to 256 x 256; x = 300
            // would read as 44.
            p[0] = uint8_t(x);
            p[1] = uint8_t(y);
            p[2] = 7;
            p[3] = uint8_t(255 - x);
        }
    return encode(w, h, rgba);
}

} // namespace kvtest
