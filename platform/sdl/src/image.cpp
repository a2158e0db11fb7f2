/*
 * Looks up single pixels in an RGBA buffer and converts whole pictures to and from PNG files with
 * libpng's simplified API.
 */
#include "eng/sdl/image.h"

#include <png.h>

#include <cstring>

#include "eng/log.h"

namespace eng::sdl {

Color4B Image::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    // Widening y first avoids int overflow; with width 10, pixel (3, 2) starts at byte (20 + 3) *
    // 4 = 92.
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

bool writePng(const std::string& path, const Image& image) {
    // A buffer shorter than its stated size is refused, since libpng would read past its end.
    if (image.empty() || image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4) {
        log("png: no picture to write to " + path);
        return false;
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&png, path.c_str(), 0, image.rgba.data(), image.width * 4, nullptr)) {
        log("png: cannot write " + path + " (" + png.message + ")");
        png_image_free(&png);
        return false;
    }
    return true;
}

bool readPng(const std::string& path, Image& out) {
    // Cleared first, so a failed read leaves an empty image.
    out = Image{};
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        log("png: cannot read " + path);
        return false;
    }
    // Must be set before PNG_IMAGE_SIZE, which depends on it; libpng converts the file's own
    // layout to it.
    png.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> buf(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, buf.data(), 0, nullptr)) {
        log("png: cannot decode " + path);
        png_image_free(&png);
        return false;
    }
    out.width = static_cast<int>(png.width);
    out.height = static_cast<int>(png.height);
    out.rgba = std::move(buf);
    return true;
}

} // namespace eng::sdl
