#pragma once
// RGBA images in memory, a few anti-aliased shapes, and PNG encoding.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kvtools {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

// "#rrggbb" or "#rrggbbaa"; nothing for anything else.
std::optional<Rgba> parseColour(const std::string& text);
Rgba mix(Rgba a, Rgba b, float t);     // t = 0 gives a
Rgba colourForName(const std::string& name);  // a stable, friendly colour

class Image {
public:
    Image() = default;
    Image(int w, int h);   // fully transparent
    int width() const { return w_; }
    int height() const { return h_; }
    const std::vector<uint8_t>& pixels() const { return px_; }
    Rgba at(int x, int y) const;
    // Source-over blending of one colour with a coverage in 0..1.
    void blend(int x, int y, Rgba c, float coverage);
    // Copies src with its top-left corner at (x, y), clipped to this image.
    void copyFrom(const Image& src, int x, int y);

private:
    int w_ = 0, h_ = 0;
    std::vector<uint8_t> px_;
};

// Backdrop: a card without rounded corners, every pixel opaque, as a
// screen's background is.
enum class Shape { Card, Round, Star, Dot, Backdrop };
std::optional<Shape> parseShape(const std::string& text);

// Fills the shape inscribed in the rectangle (x, y, w, h).
void fillRoundedRect(Image& img, float x, float y, float w, float h, float radius, Rgba c);
void fillEllipse(Image& img, float x, float y, float w, float h, Rgba c);
void fillStar(Image& img, float x, float y, float w, float h, Rgba c);
void fillDot(Image& img, float x, float y, float w, float h, Rgba c);  // soft, fading to its edge

std::vector<uint8_t> encodePng(const Image& img, int level = 6);  // empty on failure

} // namespace kvtools
