#include "kvtools/image.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include <png.h>

namespace kvtools {

// Takes #RRGGBB or #RRGGBBAA in either letter case; alpha stays 255 when it is left out. "#FF8000"
// gives 255, 128, 0, 255.
std::optional<Rgba> parseColour(const std::string& text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
    uint8_t v[4] = {0, 0, 0, 255};
    // The allowed lengths leave an even number of digits, so reading pairs cannot run past the
    // end. i takes 1, 3, 5 and perhaps 7, which i / 2 maps to channels 0 to 3.
    for (size_t i = 1; i < text.size(); i += 2) {
        int n = 0;
        for (size_t k = i; k < i + 2; ++k) {
            char ch = text[k];
            int d = ch >= '0' && ch <= '9' ? ch - '0'
                  : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                  : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10 : -1;
            if (d < 0) return std::nullopt;
            n = n * 16 + d;
        }
        v[i / 2] = uint8_t(n);
    }
    return Rgba{v[0], v[1], v[2], v[3]};
}

// t must lie in 0..1, as it is not clamped and the result has to fit a byte: 100 towards 200 at
// 0.25 gives 125. Alpha is mixed like the colours.
Rgba mix(Rgba a, Rgba b, float t) {
    auto m = [t](uint8_t x, uint8_t y) { return uint8_t(std::lround(x + (float(y) - x) * t)); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

// Picks a palette entry by the 32-bit FNV-1a hash of the name, so a name keeps its colour from run
// to run. Adding, removing or reordering palette entries changes the colours of existing names.
Rgba colourForName(const std::string& name) {
    static const Rgba palette[] = {
        {0xE5, 0x73, 0x73, 255}, {0xF0, 0x9A, 0x4A, 255}, {0xE8, 0xC3, 0x3F, 255}, {0x8B, 0xC3, 0x4A, 255},
        {0x4D, 0xB6, 0xAC, 0xFF}, {0x4F, 0xA3, 0xE0, 255}, {0x79, 0x86, 0xCB, 255}, {0xBA, 0x68, 0xC8, 255},
        {0xF0, 0x62, 0x92, 255}, {0x64, 0xB5, 0x6A, 255}, {0xA1, 0x88, 0x7F, 255}, {0x26, 0xA6, 0x9A, 255},
    };
    uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return palette[h % (sizeof(palette) / sizeof(palette[0]))];
}

// Negative sizes become 0. px_ is sized from the clamped members, so they must be declared before
// it; the zero fill makes a new image fully transparent.
Image::Image(int w, int h) : w_(std::max(0, w)), h_(std::max(0, h)), px_(size_t(w_) * size_t(h_) * 4, 0) {}

Rgba Image::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return {0, 0, 0, 0};
    const uint8_t* p = &px_[(size_t(y) * w_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// Source-over compositing; coverage scales the alpha of c. Pixels outside the image are ignored,
// so the fill functions may pass shapes that stick out.
void Image::blend(int x, int y, Rgba c, float coverage) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_ || coverage <= 0.f) return;
    float sa = (c.a / 255.f) * std::min(coverage, 1.f);
    uint8_t* p = &px_[(size_t(y) * w_ + x) * 4];
    float da = p[3] / 255.f;
    float oa = sa + da * (1.f - sa);
    // Both layers are fully transparent here, and the division by oa below would be by zero.
    if (oa <= 0.f) return;
    // Dividing by oa takes the alpha back out of the colour. Half coverage of an opaque colour on
    // an empty pixel gives oa = 0.5 and leaves the colour itself unchanged.
    auto ch = [&](uint8_t s, uint8_t d) { return uint8_t(std::lround((s * sa + d * da * (1.f - sa)) / oa)); };
    p[0] = ch(c.r, p[0]);
    p[1] = ch(c.g, p[1]);
    p[2] = ch(c.b, p[2]);
    p[3] = uint8_t(std::lround(oa * 255.f));
}

void Image::copyFrom(const Image& src, int x, int y) {
    for (int sy = 0; sy < src.h_; ++sy) {
        int dy = y + sy;
        if (dy < 0 || dy >= h_) continue;
        // The source columns that land inside this image. With w_ = 10, a source 5 wide at x = 8
        // copies columns 0 and 1; at x = -3 it copies 3 and 4. The memcpy below needs memory that
        // does not overlap, so src must be another image.
        int sx0 = std::max(0, -x), sx1 = std::min(src.w_, w_ - x);
        if (sx1 <= sx0) continue;
        std::memcpy(&px_[(size_t(dy) * w_ + (x + sx0)) * 4], &src.px_[(size_t(sy) * src.w_ + sx0) * 4],
                    size_t(sx1 - sx0) * 4);
    }
}

std::optional<Shape> parseShape(const std::string& text) {
    if (text == "card") return Shape::Card;
    if (text == "round") return Shape::Round;
    if (text == "star") return Shape::Star;
    if (text == "dot") return Shape::Dot;
    if (text == "backdrop") return Shape::Backdrop;
    return std::nullopt;
}

namespace {

// Runs fn(px, py, coverage) over the pixels of the rectangle, where the
// coverage comes from a signed distance (negative inside) at the pixel's
// centre: one pixel of soft edge.
template <class Dist>
void fillByDistance(Image& img, float x, float y, float w, float h, Rgba c, Dist dist) {
    int x0 = std::max(0, int(std::floor(x))), y0 = std::max(0, int(std::floor(y)));
    int x1 = std::min(img.width(), int(std::ceil(x + w))), y1 = std::min(img.height(), int(std::ceil(y + h)));
    for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px) {
            float d = dist(px + 0.5f, py + 0.5f);
            // The edge itself (d = 0) gets half coverage; half a pixel inside gives 1 and half a
            // pixel outside gives 0.
            float cov = std::clamp(0.5f - d, 0.f, 1.f);
            if (cov > 0.f) img.blend(px, py, c, cov);
        }
}

} // namespace

void fillRoundedRect(Image& img, float x, float y, float w, float h, float radius, Rgba c) {
    if (w <= 0 || h <= 0) return;
    // A radius over half the shorter side would make hx or hy negative, so it is cut to that half.
    float r = std::clamp(radius, 0.f, std::min(w, h) / 2.f);
    float cx = x + w / 2.f, cy = y + h / 2.f, hx = w / 2.f - r, hy = h / 2.f - r;
    fillByDistance(img, x, y, w, h, c, [=](float px, float py) {
        // Distance to an inner box shrunk by r, less r. For a 10 x 10 box at 0,0 with r = 2, the
        // corner pixel centre (9.5, 9.5) gives qx = qy = 1.5 and a distance of about 0.12, so its
        // coverage is about 0.38.
        float qx = std::abs(px - cx) - hx, qy = std::abs(py - cy) - hy;
        float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
        return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - r;
    });
}

void fillEllipse(Image& img, float x, float y, float w, float h, Rgba c) {
    if (w <= 0 || h <= 0) return;
    float cx = x + w / 2.f, cy = y + h / 2.f, a = w / 2.f, b = h / 2.f;
    fillByDistance(img, x, y, w, h, c, [=](float px, float py) {
        float nx = (px - cx) / a, ny = (py - cy) / b;
        // Exact for a circle, an estimate for other ellipses: the scaled radius less 1 is turned
        // back into pixels with the shorter half axis.
        return (std::sqrt(nx * nx + ny * ny) - 1.f) * std::min(a, b);
    });
}

void fillDot(Image& img, float x, float y, float w, float h, Rgba c) {
    if (w <= 0 || h <= 0) return;
    float cx = x + w / 2.f, cy = y + h / 2.f, a = w / 2.f, b = h / 2.f;
    for (int py = std::max(0, int(y)); py < std::min(img.height(), int(std::ceil(y + h))); ++py)
        for (int px = std::max(0, int(x)); px < std::min(img.width(), int(std::ceil(x + w))); ++px) {
            float nx = (px + 0.5f - cx) / a, ny = (py + 0.5f - cy) / b;
            float r = std::sqrt(nx * nx + ny * ny);
            // Fades from centre to rim. At r = 0.5 the coverage is 0.375; near the centre the
            // formula exceeds 1 and blend caps it, which leaves a small solid core.
            if (r < 1.f) img.blend(px, py, c, (1.f - r) * (1.f - r) * 1.5f);
        }
}

void fillStar(Image& img, float x, float y, float w, float h, Rgba c) {
    if (w <= 0 || h <= 0) return;
    // Five points; inside test by the even-odd rule, 4 x 4 samples a pixel.
    float cx = x + w / 2.f, cy = y + h / 2.f;
    float px[10], py[10];
    for (int i = 0; i < 10; ++i) {
        // Starts straight up, as y grows downwards, and steps 36 degrees. Even corners are the
        // tips, odd ones the notches at 0.45 of the radius.
        float ang = std::numbers::pi_v<float> * (-0.5f + i * 0.2f);
        float rad = (i % 2 == 0) ? 1.f : 0.45f;
        px[i] = cx + std::cos(ang) * rad * w / 2.f;
        py[i] = cy + std::sin(ang) * rad * h / 2.f * 1.05f;
    }
    // Counts the edges to the right of the sample; an odd count means inside. j trails i from 9 to
    // close the outline, and the first test skips level edges, which would divide by zero.
    auto inside = [&](float sx, float sy) {
        bool in = false;
        for (int i = 0, j = 9; i < 10; j = i++)
            if ((py[i] > sy) != (py[j] > sy) && sx < (px[j] - px[i]) * (sy - py[i]) / (py[j] - py[i]) + px[i])
                in = !in;
        return in;
    };
    for (int yy = std::max(0, int(y)); yy < std::min(img.height(), int(std::ceil(y + h))); ++yy)
        for (int xx = std::max(0, int(x)); xx < std::min(img.width(), int(std::ceil(x + w))); ++xx) {
            int hits = 0;
            for (int s = 0; s < 16; ++s)
                hits += inside(xx + (s % 4 + 0.5f) / 4.f, yy + (s / 4 + 0.5f) / 4.f);
            if (hits) img.blend(xx, yy, c, hits / 16.f);
        }
}

// Returns an empty vector for an empty image or when libpng fails.
std::vector<uint8_t> encodePng(const Image& img, int level) {
    std::vector<uint8_t> out;
    if (img.width() <= 0 || img.height() <= 0) return out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return out;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return out;
    }
    // libpng reports errors by jumping back to here, so this must be set before the calls below.
    // Returning {} drops bytes already written to out.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* v = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            v->insert(v->end(), data, data + n);
        },
        [](png_structp) {});
    png_set_compression_level(png, level);
    png_set_IHDR(png, info, uint32_t(img.width()), uint32_t(img.height()), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const uint8_t* base = img.pixels().data();
    for (int y = 0; y < img.height(); ++y)
        png_write_row(png, const_cast<png_bytep>(base + size_t(y) * img.width() * 4));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

} // namespace kvtools
