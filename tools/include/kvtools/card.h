#pragma once
// Placeholder pictures: a coloured shape with the words it stands for
// written large, or only a small name tag in a corner.
#include <memory>
#include <string>
#include <vector>

#include "kvtools/image.h"

namespace kvtools {

struct CardSpec {
    int width = 0, height = 0;
    Shape shape = Shape::Card;
    Rgba colour;
    std::string text;   // the words, large; lines split at '\n'; empty: none
    std::string tag;    // a small name in the bottom right corner; empty: none
};

// What a drawing wrote: the font sizes in pixels, 0 where nothing was written.
struct CardWriting {
    int textSize = 0;
    int tagSize = 0;
};

// The largest size of a corner tag: small enough that a label the game
// writes over the picture stays the thing one reads.
inline constexpr int kMaxTagSize = 13;

// Writes text with a TrueType font (SDL_ttf). One painter may be shared by
// threads: the font library is used under a lock.
class CardPainter {
public:
    // fontFile: a TrueType file; when it cannot be opened the cards carry
    // no text (ok() is false) but are still drawn.
    explicit CardPainter(const std::string& fontFile);
    ~CardPainter();
    CardPainter(const CardPainter&) = delete;
    CardPainter& operator=(const CardPainter&) = delete;

    bool ok() const;
    Image draw(const CardSpec& spec, CardWriting* wrote = nullptr) const;
    // Text centred in the rectangle, shrunk until it fits; white with a
    // dark outline so it reads on any colour. The font size used, or 0.
    int writeText(Image& img, const std::string& text, int x, int y, int w, int h) const;

private:
    int fitSize(const std::vector<std::string>& lines, int w, int h, int& outline) const;  // under the lock
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace kvtools
