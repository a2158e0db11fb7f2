#pragma once
// Placeholder pictures: a coloured shape with its name written on it.
#include <memory>
#include <string>
#include <vector>

#include "kvtools/image.h"

namespace kvtools {

struct CardSpec {
    int width = 0, height = 0;
    Shape shape = Shape::Card;
    Rgba colour;
    std::string text;   // lines split at '\n'; empty: no text
};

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
    Image draw(const CardSpec& spec) const;
    // Text centred in the rectangle, shrunk until it fits; white with a
    // dark outline so it reads on any colour.
    void writeText(Image& img, const std::string& text, int x, int y, int w, int h) const;

private:
    int fitSize(const std::vector<std::string>& lines, int w, int h, int& outline) const;  // under the lock
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace kvtools
