#include "kvtools/card.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>

namespace kvtools {

namespace {

// The result has at least one line, which fitSize relies on when it divides by the count. Empty
// text gives one empty line, and "a\n" gives "a" and an empty line.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        size_t nl = text.find('\n', start);
        lines.push_back(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

// Blends a rendered glyph surface (32-bit with alpha) in one colour.
void blendSurface(Image& img, SDL_Surface* s, int x, int y, Rgba colour) {
    // Converting to ARGB8888 puts alpha in the top byte of each pixel, whatever format the surface
    // came in.
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!conv) return;
    SDL_LockSurface(conv);
    for (int sy = 0; sy < conv->h; ++sy) {
        // Rows are stepped by pitch in bytes, because SDL may pad a row beyond its visible pixels.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(conv->pixels) + sy * conv->pitch);
        for (int sx = 0; sx < conv->w; ++sx) {
            // Only the coverage is taken from the glyph; its own colour is ignored, so the same
            // white rendering serves both outline and fill.
            uint32_t a = row[sx] >> 24;
            if (a) img.blend(x + sx, y + sy, colour, a / 255.f);
        }
    }
    SDL_UnlockSurface(conv);
    SDL_FreeSurface(conv);
}

} // namespace

struct CardPainter::Impl {
    std::string file;
    bool ok = false;
    // Kept apart from ok: when TTF_Init worked but the font did not open, TTF_Quit is still owed.
    bool inited = false;
    mutable std::mutex mutex;
    // Owns the fonts until the destructor closes them. A null entry records a failed open, so that
    // size is not tried again.
    mutable std::map<std::pair<int, int>, TTF_Font*> fonts;  // (size, outline)

    // Caller holds the mutex. The outline is a setting of the TTF_Font itself, so plain and
    // outlined text of one size need two separate fonts, hence the pair as key.
    TTF_Font* font(int size, int outline) const {
        auto key = std::make_pair(size, outline);
        if (auto it = fonts.find(key); it != fonts.end()) return it->second;
        TTF_Font* f = TTF_OpenFont(file.c_str(), size);
        if (f && outline > 0) TTF_SetFontOutline(f, outline);
        fonts[key] = f;
        return f;
    }
};

CardPainter::CardPainter(const std::string& fontFile) : impl_(std::make_unique<Impl>()) {
    impl_->file = fontFile;
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // TTF_Init counts its callers; the destructor's TTF_Quit pairs with it.
    if (TTF_Init() != 0) return;
    impl_->inited = true;
    TTF_Font* probe = impl_->font(12, 0);
    impl_->ok = probe != nullptr;
}

CardPainter::~CardPainter() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // Fonts have to be closed before TTF_Quit shuts the library down.
    for (auto& [key, f] : impl_->fonts)
        if (f) TTF_CloseFont(f);
    if (impl_->inited) TTF_Quit();
}

bool CardPainter::ok() const { return impl_->ok; }

namespace {

// Words of a line: split after spaces and at lower-to-upper case changes
// ("ButtonPakaianAdat" -> Button, Pakaian, Adat). A word keeps the space
// that followed it, so words join back as they were.
std::vector<std::string> wordsOf(const std::string& t) {
    // Only a lower-to-upper step splits, so a run of capitals stays whole: "kartuABC" gives
    // "kartu" and "ABC". Empty text gives no words.
    std::vector<std::string> words;
    std::string cur;
    for (char c : t) {
        bool upper = std::isupper(static_cast<unsigned char>(c));
        if (upper && !cur.empty() && std::islower(static_cast<unsigned char>(cur.back()))) {
            words.push_back(cur);
            cur.clear();
        }
        cur += c;
        if (c == ' ') {
            words.push_back(cur);
            cur.clear();
        }
    }
    if (!cur.empty()) words.push_back(cur);
    return words;
}

// The words in `count` lines (fewer when there are fewer words), broken
// where the longest line comes out shortest.
std::vector<std::string> balanced(const std::vector<std::string>& words, size_t count) {
    const size_t n = words.size();
    count = std::clamp<size_t>(count, 1, std::max<size_t>(1, n));
    // Running byte totals make the length of any run of words one subtraction. Bytes only
    // approximate the drawn width; fitSize measures the real one afterwards.
    std::vector<size_t> prefix(n + 1, 0);
    for (size_t i = 0; i < n; ++i) prefix[i + 1] = prefix[i] + words[i].size();
    auto len = [&](size_t a, size_t b) { return prefix[b] - prefix[a]; };
    // Breaks before word i (and j): at most three lines, so try them all.
    size_t bestI = n, bestJ = n, best = len(0, n);
    for (size_t i = 1; i < n && count >= 2; ++i) {
        if (count == 2) {
            size_t worst = std::max(len(0, i), len(i, n));
            if (worst < best) {
                best = worst;
                bestI = i;
                bestJ = n;
            }
            continue;
        }
        for (size_t j = i + 1; j < n; ++j) {
            size_t worst = std::max({len(0, i), len(i, j), len(j, n)});
            if (worst < best) {
                best = worst;
                bestI = i;
                bestJ = j;
            }
        }
    }
    std::vector<std::string> lines;
    auto join = [&](size_t a, size_t b) {
        // An unused break sits at n, which leaves its range empty and adds no line.
        if (a >= b) return;
        std::string l;
        for (size_t k = a; k < b; ++k) l += words[k];
        while (!l.empty() && l.back() == ' ') l.pop_back();
        lines.push_back(l);
    };
    join(0, bestI);
    join(bestI, bestJ);
    join(bestJ, n);
    if (lines.empty()) lines.push_back("");
    return lines;
}

} // namespace

// Caller holds the mutex. The search starts at 80% of each line's share of the height: two lines
// in 100 px start at 40, then go to 36, 32, 28 and so on, and by single pixels from 16 down.
// Returns 0 when a font cannot be opened; if nothing fits, it returns 6 with outline 1 and the
// text may overrun the box.
int CardPainter::fitSize(const std::vector<std::string>& lines, int w, int h, int& outline) const {
    // Largest size (up to 64 px) at which every line fits the box.
    int size = std::clamp(int(h * 0.8 / lines.size()), 6, 64);
    for (; size >= 6; size = size > 16 ? size * 9 / 10 : size - 1) {
        outline = std::max(1, size / 14);
        // Measured with the plain font, adding the outline on both sides by hand, so the search
        // opens no outlined font for sizes it rejects.
        TTF_Font* f = impl_->font(size, 0);
        if (!f) return 0;
        bool fits = TTF_FontLineSkip(f) * int(lines.size()) + 2 * outline <= h;
        for (size_t i = 0; i < lines.size() && fits; ++i) {
            int tw = 0, th = 0;
            TTF_SizeUTF8(f, lines[i].empty() ? " " : lines[i].c_str(), &tw, &th);
            fits = tw + 2 * outline <= w;
        }
        if (fits) return size;
    }
    outline = 1;
    return 6;
}

int CardPainter::writeText(Image& img, const std::string& text, int x, int y, int w, int h) const {
    if (!impl_->ok || text.empty() || w < 4 || h < 4) return 0;
    std::vector<std::string> lines = splitLines(text);
    std::lock_guard<std::mutex> lock(impl_->mutex);

    int outline = 1;
    int size = fitSize(lines, w, h, outline);
    if (size == 0) return 0;
    // Long lines that only fit small read better broken into words.
    for (size_t n = 2; n <= 3; ++n) {
        std::vector<std::string> alt;
        for (const std::string& line : splitLines(text)) {
            std::vector<std::string> words = wordsOf(line);
            for (std::string& l : balanced(words, n)) alt.push_back(l);
        }
        if (alt.size() == lines.size()) continue;
        int altOutline = 1;
        int altSize = fitSize(alt, w, h, altOutline);
        if (altSize > size * 5 / 4) {
            size = altSize;
            outline = altOutline;
            lines = alt;
        }
    }
    TTF_Font* inner = impl_->font(size, 0);
    TTF_Font* outer = impl_->font(size, outline);
    if (!inner || !outer) return 0;
    int lineH = TTF_FontLineSkip(inner);

    int total = lineH * int(lines.size());
    int top = y + (h - total) / 2;
    const SDL_Color white{255, 255, 255, 255};
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        SDL_Surface* back = TTF_RenderUTF8_Blended(outer, lines[i].c_str(), white);
        SDL_Surface* front = TTF_RenderUTF8_Blended(inner, lines[i].c_str(), white);
        if (back && front) {
            int fx = x + (w - front->w) / 2, fy = top + int(i) * lineH;
            blendSurface(img, back, fx - outline, fy - outline, Rgba{40, 30, 30, 230});
            blendSurface(img, front, fx, fy, Rgba{255, 255, 255, 255});
        }
        if (back) SDL_FreeSurface(back);
        if (front) SDL_FreeSurface(front);
    }
    return size;
}

namespace {

// The corner tag: one line, small and half transparent, shrunk to the
// picture's width or left out when even the smallest size does not fit.
int writeTag(Image& img, TTF_Font* (*open)(const void*, int), const void* ctx, const std::string& tag, int border,
             bool centred) {
    int size = std::min(kMaxTagSize, std::max(6, img.height() / 5));
    for (; size >= 6; --size) {
        TTF_Font* f = open(ctx, size);
        if (!f) return 0;
        int tw = 0, th = 0;
        TTF_SizeUTF8(f, tag.c_str(), &tw, &th);
        if (tw + 2 * border + 4 > img.width() || th + 2 * border > img.height()) continue;
        SDL_Surface* s = TTF_RenderUTF8_Blended(f, tag.c_str(), SDL_Color{255, 255, 255, 255});
        if (!s) return 0;
        // Round shapes have no corners: their tag sits low in the middle.
        const int x = centred ? (img.width() - s->w) / 2 : img.width() - border - 2 - s->w;
        const int y = centred ? img.height() - border - img.height() / 8 - s->h : img.height() - border - s->h;
        blendSurface(img, s, x, y, Rgba{40, 30, 30, 150});
        SDL_FreeSurface(s);
        return size;
    }
    return 0;
}

} // namespace

Image CardPainter::draw(const CardSpec& spec, CardWriting* wrote) const {
    Image img(spec.width, spec.height);
    float w = float(spec.width), h = float(spec.height);
    Rgba edge = mix(spec.colour, Rgba{30, 20, 20, spec.colour.a}, 0.35f);
    Rgba light = mix(spec.colour, Rgba{255, 255, 255, spec.colour.a}, 0.25f);
    float border = std::clamp(std::min(w, h) / 40.f, 1.f, 6.f);
    switch (spec.shape) {
    case Shape::Card:
    case Shape::Backdrop: {
        float r = spec.shape == Shape::Card ? std::min(w, h) / 8.f : 0.f;
        fillRoundedRect(img, 0, 0, w, h, r, edge);
        fillRoundedRect(img, border, border, w - 2 * border, h - 2 * border, r - border, spec.colour);
        fillRoundedRect(img, border * 2, border * 2, w - 4 * border, (h - 4 * border) * 0.35f, r - border, light);
        break;
    }
    case Shape::Round:
        fillEllipse(img, 0, 0, w, h, edge);
        fillEllipse(img, border, border, w - 2 * border, h - 2 * border, spec.colour);
        break;
    case Shape::Star:
        fillStar(img, 0, 0, w, h, edge);
        fillStar(img, border * 1.5f, border * 1.5f, w - 3 * border, h - 3 * border, spec.colour);
        break;
    case Shape::Dot:
        fillDot(img, 0, 0, w, h, spec.colour);
        break;
    }
    if (spec.shape != Shape::Dot) {
        // Round shapes keep their text inside the inscribed rectangle.
        float inset = spec.shape == Shape::Card || spec.shape == Shape::Backdrop ? 0.06f : 0.17f;
        int mx = int(w * inset) + int(border), my = int(h * inset) + int(border);
        int textSize = writeText(img, spec.text, mx, my, spec.width - 2 * mx, spec.height - 2 * my);
        int tagSize = 0;
        if (impl_->ok && !spec.tag.empty()) {
            std::lock_guard<std::mutex> lock(impl_->mutex);
            auto open = [](const void* ctx, int size) { return static_cast<const Impl*>(ctx)->font(size, 0); };
            tagSize = writeTag(img, open, impl_.get(), spec.tag, int(border),
                               spec.shape != Shape::Card && spec.shape != Shape::Backdrop);
        }
        if (wrote) *wrote = {textSize, tagSize};
    } else if (wrote) {
        *wrote = {};
    }
    return img;
}

} // namespace kvtools
