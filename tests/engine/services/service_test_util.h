#pragma once
// Small helpers shared by the service tests.
#include <png.h>

#include <cstring>
#include <string>
#include <vector>

#include "eng/journal.h"

namespace kvtest {

inline std::vector<std::string> logLines() {
    std::vector<std::string> out;
    for (const auto& r : eng::Journal::instance().records("log")) out.push_back(r.str("text"));
    return out;
}

// A real PNG file's bytes: w x h, pixel (x, y) = (x, y, 7, 255 - x).
inline std::string makePng(int w, int h) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = uint8_t(x);
            p[1] = uint8_t(y);
            p[2] = 7;
            p[3] = uint8_t(255 - x);
        }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = w;
    image.height = h;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
    std::string out(size, '\0');
    png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr);
    out.resize(size);
    return out;
}

} // namespace kvtest
