#include <SDL.h>
#include <SDL_ttf.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>
#include <cmath>
#include <map>
#include <numbers>
#include <tuple>
#include <unordered_map>

#include "eng/director.h"
#include "eng/log.h"
#include "eng/painter.h"
#include "eng/sdl/renderer.h"
#include "eng/texture_cache.h"

namespace eng::sdl {

// Painter turns the director's state into a list of commands and draw() carries them out, so
// nothing below this point needs to know about the director.
void Renderer::drawFrame(const Director& director) { draw(Painter::paint(director)); }

// Saves what the renderer holds at the moment of the call, so a frame must have been drawn first.
// The result is false if either the reading back or the writing fails.
bool Renderer::saveScreenshot(const std::string& path) {
    Image image;
    if (!readPixels(image)) {
        log("screenshot: no picture to save for " + path);
        return false;
    }
    return writePng(path, image);
}

namespace {

// Text and textures unused for this many frames are let go.
constexpr uint64_t kKeepFrames = 120;
constexpr size_t kMaxFonts = 64;
// Scaled and turned copies kept at most, in pixels (4 bytes each): the
// least recently drawn go first.
constexpr size_t kMaxCopyPixels = size_t{16} << 20;

// What a texture's pixels say about the rectangles drawn from it: one
// without see-through pixels, drawn fully opaque, is copied without
// blending (the same pixels, far fewer operations). Reached through the
// SDL texture's user data.
struct Coverage {
    std::shared_ptr<const std::vector<uint8_t>> rgba;
    int width = 0;
    std::unordered_map<uint64_t, bool> opaque;   // by source rectangle

    bool isOpaque(const SDL_Rect& r) {
        const uint64_t key = uint64_t(uint16_t(r.x)) << 48 | uint64_t(uint16_t(r.y)) << 32 |
                             uint64_t(uint16_t(r.w)) << 16 | uint16_t(r.h);
        auto it = opaque.find(key);
        if (it != opaque.end()) return it->second;
        bool all = true;
        for (int y = r.y; all && y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x)
                if ((*rgba)[(static_cast<size_t>(y) * width + x) * 4 + 3] != 255) {
                    all = false;
                    break;
                }
        return opaque.emplace(key, all).first->second;
    }
};

struct TexEntry {
    std::weak_ptr<Texture> owner;
    SDL_Texture* texture = nullptr;   // null: it could not be made (not tried again)
    uint64_t used = 0;
    std::unique_ptr<Coverage> coverage;
};

struct TextEntry {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    uint64_t used = 0;
    std::unique_ptr<Coverage> coverage;   // its pixels, for scaled copies
};

std::vector<uint32_t> toArgb(const std::vector<uint8_t>& rgba, size_t pixels) {
    std::vector<uint32_t> out(pixels);
    for (size_t i = 0; i < pixels; ++i) {
        const uint8_t* p = &rgba[i * 4];
        out[i] = uint32_t{p[3]} << 24 | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
    }
    return out;
}

using TextKey = std::tuple<std::string, int, int, int, std::string>;   // file, pt, outline px, spacing px, text

// Called for each font that has to be opened, so a failed start is tried again every time but
// logged just once.
bool ttfReady() {
    if (TTF_WasInit() > 0) return true;
    if (TTF_Init() == 0) return true;
    static bool said = false;
    if (!said) logf("renderer: cannot start the font renderer (%s); labels are not drawn", TTF_GetError());
    said = true;
    return false;
}

// Steps over continuation bytes (10xxxxxx): from the start of a two-byte letter such as C3 A9, 0
// goes to 2. It moves by at least one byte, so loops over malformed text still end.
size_t utf8Next(const std::string& s, size_t i) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    return i;
}

// A white picture of the text (alpha = coverage), letters spaced apart by
// `spacing` pixels. Spaced letters are placed one by one at the advances of
// `metrics`, the font without outline: an outlined font's widths carry the
// outline on both ends, so letters placed by them would drift right of the
// fill's by twice the outline. `outline` widens the picture by the outline
// on both sides.
SDL_Surface* renderText(TTF_Font* font, TTF_Font* metrics, const std::string& text, int spacing, int outline) {
    const SDL_Color white{255, 255, 255, 255};
    if (spacing == 0) return TTF_RenderUTF8_Blended(font, text.c_str(), white);
    int total = 0, h = 0;
    if (TTF_SizeUTF8(metrics, text.c_str(), &total, nullptr) != 0) return nullptr;
    if (TTF_SizeUTF8(font, text.c_str(), nullptr, &h) != 0) return nullptr;
    size_t letters = 0;
    for (size_t i = 0; i < text.size(); i = utf8Next(text, i)) ++letters;
    int width = total + spacing * static_cast<int>(letters > 0 ? letters - 1 : 0) + 2 * outline;
    if (width <= 0 || h <= 0) return nullptr;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, 255, 255, 255, 0));
    size_t index = 0;
    for (size_t i = 0; i < text.size(); i = utf8Next(text, i), ++index) {
        std::string glyph = text.substr(i, utf8Next(text, i) - i);
        int x = 0, gh = 0;
        if (i > 0) TTF_SizeUTF8(metrics, text.substr(0, i).c_str(), &x, &gh);
        x += spacing * static_cast<int>(index);
        SDL_Surface* g = TTF_RenderUTF8_Blended(font, glyph.c_str(), white);
        if (!g) continue;
        SDL_Surface* gc = SDL_ConvertSurfaceFormat(g, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(g);
        if (!gc) continue;
        // Letters may overlap: keep the stronger coverage of the two.
        SDL_LockSurface(gc);
        SDL_LockSurface(out);
        for (int y = 0; y < gc->h && y < out->h; ++y) {
            auto* src = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(gc->pixels) + y * gc->pitch);
            auto* dst = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) + y * out->pitch);
            for (int gx = 0; gx < gc->w; ++gx) {
                int ox = x + gx;
                if (ox < 0 || ox >= out->w) continue;
                uint32_t a = std::max(src[gx] >> 24, dst[ox] >> 24);
                dst[ox] = (a << 24) | 0x00FFFFFFu;
            }
        }
        SDL_UnlockSurface(out);
        SDL_UnlockSurface(gc);
        SDL_FreeSurface(gc);
    }
    return out;
}

} // namespace

// pixel = over + pixel * keep / 255 in each channel, with the software
// renderer's own rounding (the division drops the fraction): `over` holds
// the fill's colour already multiplied by its alpha, keep is 255 - alpha.
// A product of two bytes divided by 255 is (x + 1 + (x >> 8)) >> 8.
void blendRow(uint32_t* row, int n, uint32_t over, unsigned keep) {
    int x = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128(), k = _mm_set1_epi16(static_cast<short>(keep)),
                  one = _mm_set1_epi16(1), add = _mm_set1_epi32(static_cast<int>(over));
    auto scale = [&](__m128i v) {
        __m128i p = _mm_mullo_epi16(v, k);
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(p, one), _mm_srli_epi16(p, 8)), 8);
    };
    for (; x + 4 <= n; x += 4) {
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
        __m128i lo = scale(_mm_unpacklo_epi8(d, zero)), hi = scale(_mm_unpackhi_epi8(d, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_add_epi8(_mm_packus_epi16(lo, hi), add));
    }
#endif
    for (; x < n; ++x) {
        const uint32_t d = row[x];
        uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const uint32_t p = ((d >> shift) & 0xFF) * keep;
            out |= (((p + 1 + (p >> 8)) >> 8) + ((over >> shift) & 0xFF)) << shift;
        }
        row[x] = out;
    }
}

struct SdlRenderer::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* surface = nullptr;   // offscreen target
    bool ownsVideo = false;
    uint64_t frame = 0;
    std::map<const Texture*, TexEntry> textures;
    std::map<TextKey, TextEntry> texts;
    // Rectangles of textures drawn at another size, scaled once: a software
    // renderer's scaling blending copy (a scaled copy in a scratch surface,
    // then a blending copy) is several times its plain one, and the same
    // scaled copy is what it blends. Making one costs more than the direct
    // way, so a size is made when asked for in two frames running (a
    // picture at rest, not one growing) and kept while drawn within
    // kKeepFrames, so a picture back at rest after a pulse finds it again.
    struct ScaledKey {
        SDL_Texture* source;
        int x, y, w, h, width, height;
        auto operator<=>(const ScaledKey&) const = default;
    };
    struct ScaledEntry {
        SDL_Texture* texture = nullptr;   // null: seen once so far
        uint64_t used = 0;
    };
    std::map<ScaledKey, ScaledEntry> scaled;
    // Rectangles of textures drawn turned or mirrored, as the software
    // renderer's turning copy turns them: it scales and turns the rectangle
    // through two scratch surfaces and blends the result on every draw,
    // though the turned picture depends only on the rectangle, the size,
    // the angle and the mirror. It is made once by that same copy (on a
    // scratch surface, see makeTurned) and blended as it would blend it.
    // Making one costs a few direct draws, so only a turn asked for in two
    // frames running is made (a picture at rest, not one turning or
    // growing), one a frame at most.
    struct TurnedKey {
        SDL_Texture* source;
        int x, y, w, h;
        float width, height;   // the size drawn, before the turn
        double degrees;
        bool mirrored;
        auto operator<=>(const TurnedKey&) const = default;
    };
    struct TurnedEntry {
        SDL_Texture* texture = nullptr;   // null: seen once so far, or it could not be made
        int dx = 0, dy = 0, w = 0, h = 0; // where it lands from the truncated corner of the size drawn
        uint64_t used = 0;
        bool tried = false;
    };
    std::map<TurnedKey, TurnedEntry> turned;
    uint64_t turnedMade = 0;   // the frame the last turned copy was made in
    size_t copyPixels = 0;   // in the scaled and turned copies
    bool software = false;
    // SDL's own copies and fills for every picture (see createOffscreenReference).
    bool reference = false;
    std::map<std::tuple<std::string, int, int>, TTF_Font*> fonts;   // file, pt, outline
    std::vector<SDL_Vertex> scratch;

    ~Impl() {
        for (auto& t : textures)
            if (t.second.texture) SDL_DestroyTexture(t.second.texture);
        for (auto& t : texts)
            if (t.second.texture) SDL_DestroyTexture(t.second.texture);
        for (auto& t : scaled)
            if (t.second.texture) SDL_DestroyTexture(t.second.texture);
        for (auto& t : turned)
            if (t.second.texture) SDL_DestroyTexture(t.second.texture);
        for (auto& f : fonts)
            if (f.second) TTF_CloseFont(f.second);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
        if (window) SDL_DestroyWindow(window);
        if (ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Once the renderer exists, for either kind of target.
    void ready() {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_RendererInfo info;
        software = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }

    SDL_Texture* texture(const TexturePtr& tp) {
        auto it = textures.find(tp.get());
        if (it != textures.end()) {
            if (it->second.owner.lock() == tp) {
                it->second.used = frame;
                return it->second.texture;
            }
            // Another texture now lives at that address.
            if (it->second.texture) {
                dropCopiesOf(it->second.texture);
                SDL_DestroyTexture(it->second.texture);
            }
            textures.erase(it);
        }
        TexEntry e;
        e.owner = tp;
        e.used = frame;
        if (TextureCache::loadPixels(*tp) && tp->pixels &&
            tp->pixels->size() >= static_cast<size_t>(tp->width) * tp->height * 4) {
            // ARGB, the offscreen picture's own layout: the software
            // renderer's fast blending copies and fills work on it.
            e.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, tp->width, tp->height);
            if (e.texture) {
                const std::vector<uint32_t> argb = toArgb(*tp->pixels, static_cast<size_t>(tp->width) * tp->height);
                SDL_UpdateTexture(e.texture, nullptr, argb.data(), tp->width * 4);
                SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
                e.coverage = std::make_unique<Coverage>();
                e.coverage->rgba = tp->pixels;
                e.coverage->width = tp->width;
                SDL_SetTextureUserData(e.texture, e.coverage.get());
                SDL_SetTextureScaleMode(e.texture, SDL_ScaleModeLinear);
            } else {
                logf("renderer: cannot make a texture of %s (%dx%d): %s", tp->path.c_str(), tp->width, tp->height,
                     SDL_GetError());
            }
        }
        return textures.emplace(tp.get(), std::move(e)).first->second.texture;
    }

    // The returned font is good only until the next call, which may close every open font. text()
    // therefore renders with it at once and keeps just the picture.
    TTF_Font* font(const std::string& file, int pt, int outline) {
        auto key = std::make_tuple(file, pt, outline);
        auto it = fonts.find(key);
        if (it != fonts.end()) return it->second;
        // A label that keeps changing its scale asks for ever new sizes;
        // the pictures made stay valid without their fonts.
        if (fonts.size() >= kMaxFonts) {
            for (auto& f : fonts)
                if (f.second) TTF_CloseFont(f.second);
            fonts.clear();
        }
        TTF_Font* f = ttfReady() ? TTF_OpenFont(file.c_str(), pt) : nullptr;
        if (f && outline > 0) TTF_SetFontOutline(f, outline);
        fonts.emplace(key, f);
        return f;
    }

    const TextEntry* text(const std::string& file, int pt, int outline, int spacing, const std::string& s) {
        TextKey key(file, pt, outline, spacing, s);
        auto it = texts.find(key);
        if (it != texts.end()) {
            it->second.used = frame;
            return it->second.texture ? &it->second : nullptr;
        }
        TextEntry e;
        e.used = frame;
        TTF_Font* plain = font(file, pt, 0);
        TTF_Font* f = outline > 0 ? font(file, pt, outline) : plain;
        if (outline > 0) plain = font(file, pt, 0);   // opening the second may have closed the first
        if (f && plain) {
            if (SDL_Surface* surf = renderText(f, plain, s, spacing, outline)) {
                e.texture = SDL_CreateTextureFromSurface(renderer, surf);
                e.width = surf->w;
                e.height = surf->h;
                if (e.texture) {
                    SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
                    SDL_SetTextureScaleMode(e.texture, SDL_ScaleModeLinear);
                    e.coverage = coverageOf(surf);
                    if (e.coverage) SDL_SetTextureUserData(e.texture, e.coverage.get());
                }
                SDL_FreeSurface(surf);
            }
        }
        auto& stored = texts.emplace(key, std::move(e)).first->second;
        return stored.texture ? &stored : nullptr;
    }

    // Quads come as (a, b, c, a, c, d). One that is a rectangle on the
    // screen showing a rectangle of its texture (in any quarter turn or
    // mirror) in one colour is copied as a rectangle, which every SDL
    // renderer draws exactly; the software renderer's triangles would leave
    // out the picture's last column and row. The rest are triangles.
    void triangles(const DrawCommand& c) {
        if (c.vertices.empty()) return;
        SDL_Texture* tex = nullptr;
        float tw = 1, th = 1;
        if (c.texture) {
            tex = texture(c.texture);
            // Without its picture the whole command is skipped rather than drawn as plain coloured
            // shapes.
            if (!tex) return;
            tw = static_cast<float>(c.texture->width);
            th = static_cast<float>(c.texture->height);
        }
        scratch.clear();
        const auto& vs = c.vertices;
        for (size_t i = 0; i < vs.size();) {
            // The size test must come first, because isQuad and copyQuad read up to six vertices
            // from this position.
            if (i + 6 <= vs.size() && isQuad(&vs[i]) && copyQuad(tex, &vs[i])) {
                i += 6;
                continue;
            }
            // A quad that copyQuad refused goes into the batch whole, as two triangles. Anything
            // else advances by one triangle, so a quad that begins three vertices later is still
            // found.
            size_t n = i + 6 <= vs.size() && isQuad(&vs[i]) ? 6 : 3;
            for (size_t k = i; k < i + n && k < vs.size(); ++k) {
                const Vertex& v = vs[k];
                SDL_Vertex sv;
                sv.position = SDL_FPoint{v.pos.x, v.pos.y};
                sv.color = SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a};
                // Texture coordinates arrive in texture pixels, while SDL geometry wants
                // fractions: 32 in a texture 128 wide becomes 0.25. copyQuad uses the pixel values
                // as they are.
                sv.tex_coord = SDL_FPoint{v.uv.x / tw, v.uv.y / th};
                scratch.push_back(sv);
            }
            i += n;
            // Keep the drawing order: what is batched goes before the next copy.
            if (i >= vs.size() || (i + 6 <= vs.size() && isQuad(&vs[i]))) flush(tex);
        }
        flush(tex);
    }

    void flush(SDL_Texture* tex) {
        if (scratch.empty()) return;
        SDL_RenderGeometry(renderer, tex, scratch.data(), static_cast<int>(scratch.size()), nullptr, 0);
        scratch.clear();
    }

    static bool isQuad(const Vertex* v) { return v[3].pos == v[0].pos && v[4].pos == v[2].pos; }

    bool copyQuad(SDL_Texture* tex, const Vertex* v) {
        const Vertex k[4] = {v[0], v[1], v[2], v[5]};
        for (const Vertex& q : k)
            if (!(q.color == k[0].color)) return false;
        Color4B col = k[0].color;
        if (!tex) {
            float x0 = k[0].pos.x, x1 = x0, y0 = k[0].pos.y, y1 = y0;
            for (const Vertex& q : k) {
                x0 = std::min(x0, q.pos.x), x1 = std::max(x1, q.pos.x);
                y0 = std::min(y0, q.pos.y), y1 = std::max(y1, q.pos.y);
            }
            for (const Vertex& q : k)
                if ((q.pos.x != x0 && q.pos.x != x1) || (q.pos.y != y0 && q.pos.y != y1)) return false;
            SDL_FRect r{x0, y0, x1 - x0, y1 - y0};
            if (r.w <= 0 || r.h <= 0) return true;
            if (surface && !reference && col.a > 0 && col.a < 255) {
                blendFill(r, col);
                return true;
            }
            SDL_SetRenderDrawColor(renderer, col.r, col.g, col.b, col.a);
            SDL_RenderFillRectF(renderer, &r);
            return true;
        }
        float u0 = k[0].uv.x, u1 = u0, t0 = k[0].uv.y, t1 = t0;
        for (const Vertex& q : k) {
            u0 = std::min(u0, q.uv.x), u1 = std::max(u1, q.uv.x);
            t0 = std::min(t0, q.uv.y), t1 = std::max(t1, q.uv.y);
        }
        if (!(u1 > u0 && t1 > t0)) return false;
        // The screen corners of the texture rectangle's corners.
        auto corner = [&](float u, float t) -> const Vertex* {
            for (const Vertex& q : k)
                if (std::fabs(q.uv.x - u) < 1e-3f && std::fabs(q.uv.y - t) < 1e-3f) return &q;
            return nullptr;
        };
        const Vertex *c00 = corner(u0, t0), *c10 = corner(u1, t0), *c01 = corner(u0, t1), *c11 = corner(u1, t1);
        if (!c00 || !c10 || !c01 || !c11) return false;
        Vec2 x = c10->pos - c00->pos, y = c01->pos - c00->pos;
        float w = x.length(), h = y.length();
        if (!(w > 0 && h > 0)) return false;
        Vec2 far = c00->pos + x + y - c11->pos;
        if (std::fabs(x.x * y.x + x.y * y.y) > 1e-3f * w * h || far.length() > 0.01f) return false;
        // The texture's x axis runs along x; with y-down pixels a clockwise
        // turn by a takes (1, 0) to (cos a, sin a) and (0, 1) to (-sin a, cos a).
        double a = std::atan2(x.y, x.x);
        double deg = a * 180.0 / std::numbers::pi;
        double quarter = std::round(deg / 90.0) * 90.0;
        if (std::fabs(deg - quarter) < 1e-3) deg = quarter;
        bool mirrored = (-std::sin(a) * y.x + std::cos(a) * y.y) < 0;
        Vec2 mid = (c00->pos + c11->pos) * 0.5f;
        SDL_FRect dst{mid.x - w / 2, mid.y - h / 2, w, h};
        SDL_Rect src{static_cast<int>(std::lround(u0)), static_cast<int>(std::lround(t0)),
                     static_cast<int>(std::lround(u1 - u0)), static_cast<int>(std::lround(t1 - t0))};
        if (src.w <= 0 || src.h <= 0) return false;
        auto* coverage = static_cast<Coverage*>(SDL_GetTextureUserData(tex));
        const bool plain = col.a == 255 && coverage && coverage->isOpaque(src);
        if (software && coverage && !reference && !plain && (deg != 0 || mirrored)) {
            if (const TurnedEntry* t = turnedCopy(tex, *coverage, src, dst, deg, mirrored)) {
                SDL_SetTextureColorMod(t->texture, col.r, col.g, col.b);
                SDL_SetTextureAlphaMod(t->texture, col.a);
                const SDL_Rect at{static_cast<int>(dst.x) + t->dx, static_cast<int>(dst.y) + t->dy, t->w, t->h};
                SDL_RenderCopy(renderer, t->texture, nullptr, &at);
                return true;
            }
        }
        // Unturned and unmirrored, the plain copy: the software renderer's
        // turning copy goes through scratch surfaces even for no turn.
        if (deg == 0 && !mirrored) {
            copyUpright(tex, coverage, src, dst, col);
            return true;
        }
        SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
        SDL_SetTextureAlphaMod(tex, col.a);
        if (plain) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
        SDL_RenderCopyExF(renderer, tex, &src, &dst, deg, nullptr, mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
        if (plain) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
        return true;
    }

    // The rectangle `src` of `tex` onto `dst`, upright: without blending
    // when it is opaque, from a scaled copy when one is kept.
    void copyUpright(SDL_Texture* tex, Coverage* coverage, const SDL_Rect& src, const SDL_FRect& dst, Color4B col) {
        const bool fast = software && coverage && !reference;
        const bool plain = col.a == 255 && coverage && coverage->isOpaque(src);
        SDL_Texture* drawn = tex;
        SDL_Rect from = src;
        if (fast) {
            // The software renderer sizes the copy by dropping the fractions.
            const int width = static_cast<int>(dst.w), height = static_cast<int>(dst.h);
            if ((width != src.w || height != src.h) && width > 0 && height > 0)
                if (SDL_Texture* t = scaledCopy(tex, *coverage, src, width, height)) {
                    drawn = t;
                    from = SDL_Rect{0, 0, width, height};
                }
        }
        SDL_SetTextureColorMod(drawn, col.r, col.g, col.b);
        SDL_SetTextureAlphaMod(drawn, col.a);
        if (plain) SDL_SetTextureBlendMode(drawn, SDL_BLENDMODE_NONE);
        SDL_RenderCopyF(renderer, drawn, &from, &dst);
        if (plain) SDL_SetTextureBlendMode(drawn, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(drawn, 255, 255, 255);
        SDL_SetTextureAlphaMod(drawn, 255);
    }

    // A see-through fill (the dim layer under a dialog, mostly) straight
    // into the offscreen picture, with the pixels the software renderer's
    // own blending fill gives, in a fraction of its time.
    void blendFill(const SDL_FRect& r, Color4B col) {
        SDL_RenderFlush(renderer);   // what was queued goes first
        SDL_Rect box{static_cast<int>(r.x), static_cast<int>(r.y), std::max(static_cast<int>(r.w), 1),
                     std::max(static_cast<int>(r.h), 1)};
        SDL_Rect clip;
        SDL_RenderGetClipRect(renderer, &clip);
        if (SDL_RectEmpty(&clip)) clip = SDL_Rect{0, 0, surface->w, surface->h};
        const SDL_Rect whole{0, 0, surface->w, surface->h};
        SDL_Rect area;
        if (!SDL_IntersectRect(&box, &clip, &area) || !SDL_IntersectRect(&area, &whole, &area)) return;
        const unsigned a = col.a;
        const uint32_t over = a << 24 | (col.r * a / 255) << 16 | (col.g * a / 255) << 8 | (col.b * a / 255);
        if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
        for (int y = area.y; y < area.y + area.h; ++y)
            blendRow(reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch) + area.x,
                     area.w, over, 255 - a);
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    }

    // The rectangle `src` of `tex` at width x height, or null while that size
    // has not been asked for in two frames running.
    SDL_Texture* scaledCopy(SDL_Texture* tex, const Coverage& coverage, const SDL_Rect& src, int width, int height) {
        const ScaledKey key{tex, src.x, src.y, src.w, src.h, width, height};
        auto [it, fresh] = scaled.try_emplace(key);
        ScaledEntry& e = it->second;
        const uint64_t last = e.used;
        e.used = frame;
        if (fresh || e.texture || last + 1 != frame) return e.texture;
        SDL_Surface* part = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<uint8_t*>(coverage.rgba->data() + (static_cast<size_t>(src.y) * coverage.width + src.x) * 4),
            src.w, src.h, 32, coverage.width * 4, SDL_PIXELFORMAT_RGBA32);
        SDL_Surface* argb = part ? SDL_ConvertSurfaceFormat(part, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
        SDL_Surface* sized = argb ? SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888) : nullptr;
        if (sized && SDL_SoftStretchLinear(argb, nullptr, sized, nullptr) == 0) {
            e.texture = SDL_CreateTextureFromSurface(renderer, sized);
            if (e.texture) {
                SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
                copyPixels += static_cast<size_t>(width) * height;
            }
        }
        SDL_FreeSurface(sized);
        SDL_FreeSurface(argb);
        SDL_FreeSurface(part);
        return e.texture;
    }

    // The turned copy of `src` of `tex` drawn on `dst` (before the turn),
    // or null while it has been asked for only once lately.
    const TurnedEntry* turnedCopy(SDL_Texture* tex, const Coverage& coverage, const SDL_Rect& src, const SDL_FRect& dst,
                                  double deg, bool mirrored) {
        const TurnedKey key{tex, src.x, src.y, src.w, src.h, dst.w, dst.h, deg, mirrored};
        auto [it, fresh] = turned.try_emplace(key);
        TurnedEntry& e = it->second;
        const uint64_t last = e.used;
        e.used = frame;
        if (fresh || e.tried || last + 1 != frame) return e.texture ? &e : nullptr;
        // One made a frame: a frame where several turns come back at once
        // draws the others the direct way and makes them in the next ones.
        if (turnedMade == frame) return nullptr;
        turnedMade = frame;
        e.tried = true;
        makeTurned(e, coverage, src, dst, deg, mirrored);
        if (e.texture) copyPixels += static_cast<size_t>(e.w) * e.h;
        return e.texture ? &e : nullptr;
    }

    // The software renderer's own turning copy of the rectangle, made on a
    // white scratch surface with the multiplying blend, which writes the
    // turned pixels' colour as they are: once from the picture (red, green,
    // blue), once from a grey picture of its alpha (alpha), and once from a
    // black one of its size, which blackens exactly the area the copy
    // covers (where the turned picture lands).
    void makeTurned(TurnedEntry& e, const Coverage& coverage, const SDL_Rect& src, const SDL_FRect& dst, double deg,
                    bool mirrored) {
        // Any turn of the rectangle fits a square of its diagonal around
        // its middle; the rectangle starts on a whole pixel, as drawn.
        const int side = static_cast<int>(std::ceil(std::hypot(dst.w, dst.h))) + 6;
        const int padX = static_cast<int>(std::floor((side - dst.w) / 2)), padY = static_cast<int>(std::floor((side - dst.h) / 2));
        SDL_Surface* scratch = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* r = scratch ? SDL_CreateSoftwareRenderer(scratch) : nullptr;
        const size_t n = static_cast<size_t>(src.w) * src.h;
        std::vector<uint32_t> colour(n), alpha(n), black(n, 0xFF000000u);
        for (int y = 0; y < src.h; ++y)
            for (int x = 0; x < src.w; ++x) {
                const uint8_t* p = coverage.rgba->data() + ((static_cast<size_t>(src.y) + y) * coverage.width + src.x + x) * 4;
                colour[static_cast<size_t>(y) * src.w + x] = uint32_t{p[3]} << 24 | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
                alpha[static_cast<size_t>(y) * src.w + x] = 0xFF000000u | uint32_t{p[3]} * 0x010101u;
            }
        // Each pass's result, read back.
        auto pass = [&](const std::vector<uint32_t>& pixels, std::vector<uint32_t>& out) {
            SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, src.w, src.h);
            if (!t) return false;
            SDL_UpdateTexture(t, nullptr, pixels.data(), src.w * 4);
            SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_MOD);
            SDL_FillRect(scratch, nullptr, 0xFFFFFFFFu);
            const SDL_Rect whole{0, 0, src.w, src.h};
            const SDL_FRect to{static_cast<float>(padX), static_cast<float>(padY), dst.w, dst.h};
            SDL_RenderCopyExF(r, t, &whole, &to, deg, nullptr, mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
            SDL_RenderFlush(r);
            SDL_DestroyTexture(t);
            out.assign(static_cast<size_t>(side) * side, 0);
            for (int y = 0; y < side; ++y)
                std::memcpy(&out[static_cast<size_t>(y) * side], static_cast<uint8_t*>(scratch->pixels) + y * scratch->pitch, side * 4);
            return true;
        };
        std::vector<uint32_t> area, rgb, a;
        if (r && pass(black, area) && pass(colour, rgb) && pass(alpha, a)) {
            int x0 = side, y0 = side, x1 = -1, y1 = -1;
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x)
                    if ((area[static_cast<size_t>(y) * side + x] & 0xFFFFFFu) == 0)
                        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            if (x1 >= x0 && x0 > 0 && y0 > 0 && x1 < side - 1 && y1 < side - 1) {
                e.w = x1 - x0 + 1;
                e.h = y1 - y0 + 1;
                e.dx = x0 - padX;
                e.dy = y0 - padY;
                std::vector<uint32_t> out(static_cast<size_t>(e.w) * e.h);
                for (int y = 0; y < e.h; ++y)
                    for (int x = 0; x < e.w; ++x) {
                        const size_t i = static_cast<size_t>(y0 + y) * side + x0 + x;
                        if ((area[i] & 0xFFFFFFu) == 0) out[static_cast<size_t>(y) * e.w + x] = (a[i] & 0xFFu) << 24 | (rgb[i] & 0xFFFFFFu);
                    }
                e.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, e.w, e.h);
                if (e.texture) {
                    SDL_UpdateTexture(e.texture, nullptr, out.data(), e.w * 4);
                    SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
                }
            }
        }
        if (r) SDL_DestroyRenderer(r);
        SDL_FreeSurface(scratch);
    }

    // Its pixels (RGBA), for scaled copies; null when they cannot be read.
    static std::unique_ptr<Coverage> coverageOf(SDL_Surface* surf) {
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_RGBA32, 0);
        if (!rgba) return nullptr;
        auto c = std::make_unique<Coverage>();
        auto pixels = std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(rgba->w) * rgba->h * 4);
        if (SDL_MUSTLOCK(rgba)) SDL_LockSurface(rgba);
        for (int y = 0; y < rgba->h; ++y)
            std::memcpy(pixels->data() + static_cast<size_t>(y) * rgba->w * 4, static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch,
                        static_cast<size_t>(rgba->w) * 4);
        if (SDL_MUSTLOCK(rgba)) SDL_UnlockSurface(rgba);
        c->rgba = std::move(pixels);
        c->width = rgba->w;
        SDL_FreeSurface(rgba);
        return c;
    }

    // The scaled and turned copies made from `tex`, which goes.
    void dropCopiesOf(SDL_Texture* tex) {
        dropScaledOf(tex);
        std::erase_if(turned, [&](auto& t) { return t.first.source == tex && (dropTurned(t.second), true); });
    }
    void dropScaledOf(SDL_Texture* tex) {
        std::erase_if(scaled, [&](auto& sc) { return sc.first.source == tex && (drop(sc.second.texture), true); });
    }
    void dropTurned(const TurnedEntry& t) { drop(t.texture); }

    void drop(SDL_Texture* copy) {
        if (!copy) return;
        int w = 0, h = 0;
        SDL_QueryTexture(copy, nullptr, nullptr, &w, &h);
        copyPixels -= std::min(copyPixels, static_cast<size_t>(w) * h);
        SDL_DestroyTexture(copy);
    }

    // One picture of a text laid onto its box: its top-left corner at
    // (left, top) of the label's space, each picture pixel `unit` label units.
    void textQuad(const TextEntry& e, const TextRun& r, float left, float top, float unit, Color4B color) {
        if (color.a == 0) return;
        float w = e.width * unit, h = e.height * unit;
        // Label space has y pointing up, so the bottom edge is top - h, while picture rows count
        // downwards; that is why the bottom corners take the picture's full height as their
        // coordinate.
        Vec2 p[4] = {{left, top - h}, {left + w, top - h}, {left + w, top}, {left, top}};
        Vec2 uv[4] = {{0, static_cast<float>(e.height)},
                      {static_cast<float>(e.width), static_cast<float>(e.height)},
                      {static_cast<float>(e.width), 0},
                      {0, 0}};
        // The same (a, b, c, a, c, d) order as the quads in triangles(), which copyQuad depends
        // on.
        static constexpr int kOrder[6] = {0, 1, 2, 0, 2, 3};
        Vertex v[6];
        for (int i = 0; i < 6; ++i) v[i] = Vertex{r.toPixels.apply(p[kOrder[i]]), uv[kOrder[i]], color};
        if (copyQuad(e.texture, v)) return;
        SDL_Vertex sv[6];
        for (int i = 0; i < 6; ++i) {
            sv[i].position = SDL_FPoint{v[i].pos.x, v[i].pos.y};
            sv[i].color = SDL_Color{color.r, color.g, color.b, color.a};
            sv[i].tex_coord = SDL_FPoint{v[i].uv.x / e.width, v[i].uv.y / e.height};
        }
        SDL_RenderGeometry(renderer, e.texture, sv, 6, nullptr, 0);
    }

    // Renders the text at the size it will have on screen instead of scaling one fixed picture.
    // With a font size of 20 and 1.53 pixels per unit, 30.6 rounds to 31 points, and unit becomes
    // 20 / 31, which brings the picture back to exactly the size asked for.
    void text(const TextRun& r) {
        if (r.text.empty() || r.fontFile.empty() || !(r.fontSize > 0) || !(r.pixelsPerUnit > 0)) return;
        int pt = std::max(1, static_cast<int>(std::lround(r.fontSize * r.pixelsPerUnit)));
        if (pt > 1000) pt = 1000;   // beyond any screen; keeps a huge scale from exhausting memory
        float unit = r.fontSize / static_cast<float>(pt);   // label units per picture pixel
        int spacing = static_cast<int>(std::lround(r.letterSpacing / unit));
        // A thin outline is never rounded away: anything above zero is at least one pixel.
        int outline = r.outline > 0 ? std::max(1, static_cast<int>(std::lround(r.outline / unit))) : 0;
        float top = r.origin.y + r.height;
        if (outline > 0) {
            // The outline goes down first and the letters on top of it. Its picture is larger by
            // the outline's width on each side, so it starts that much further left and higher.
            if (const TextEntry* o = text(r.fontFile, pt, outline, spacing, r.text))
                textQuad(*o, r, r.origin.x - outline * unit, top + outline * unit, unit, r.outlineColor);
        }
        if (const TextEntry* f = text(r.fontFile, pt, 0, spacing, r.text)) textQuad(*f, r, r.origin.x, top, unit, r.color);
    }

    // Rounds outwards so that partly covered pixels stay visible: an x range of 10.2 to 20.1
    // starts at 10 and is 11 wide. Width and height are at least 1, even for an empty rectangle.
    void clip(const Rect& r) {
        SDL_Rect c;
        c.x = static_cast<int>(std::floor(r.minX()));
        c.y = static_cast<int>(std::floor(r.minY()));
        c.w = std::max(1, static_cast<int>(std::ceil(r.maxX())) - c.x);
        c.h = std::max(1, static_cast<int>(std::ceil(r.maxY())) - c.y);
        SDL_RenderSetClipRect(renderer, &c);
    }

    void evict() {
        for (auto it = texts.begin(); it != texts.end();) {
            if (frame - it->second.used > kKeepFrames) {
                if (it->second.texture) {
                    dropCopiesOf(it->second.texture);
                    SDL_DestroyTexture(it->second.texture);
                }
                it = texts.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = textures.begin(); it != textures.end();) {
            if (it->second.owner.expired() || frame - it->second.used > kKeepFrames) {
                if (it->second.texture) {
                    dropCopiesOf(it->second.texture);
                    SDL_DestroyTexture(it->second.texture);
                }
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
        // Copies not drawn lately go, and the least recently drawn while
        // they hold too many pixels.
        uint64_t before = frame > kKeepFrames ? frame - kKeepFrames : 0;
        for (;;) {
            std::erase_if(scaled, [&](auto& sc) { return sc.second.used < before && (drop(sc.second.texture), true); });
            std::erase_if(turned, [&](auto& t) { return t.second.used < before && (dropTurned(t.second), true); });
            if (copyPixels <= kMaxCopyPixels || before >= frame) break;
            before += std::max<uint64_t>(1, (frame - before) / 4);
        }
    }
};

SdlRenderer::SdlRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because destroying the unique_ptr needs the complete Impl type.
SdlRenderer::~SdlRenderer() = default;

std::unique_ptr<SdlRenderer> SdlRenderer::createOffscreen(Size pixels) {
    int w = std::max(1, static_cast<int>(std::lround(pixels.width)));
    int h = std::max(1, static_cast<int>(std::lround(pixels.height)));
    auto impl = std::make_unique<Impl>();
    impl->surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (impl->surface) impl->renderer = SDL_CreateSoftwareRenderer(impl->surface);
    if (!impl->renderer) {
        logf("renderer: cannot make an offscreen picture of %dx%d: %s", w, h, SDL_GetError());
        return nullptr;
    }
    impl->ready();
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(std::move(impl)));
}

std::unique_ptr<SdlRenderer> SdlRenderer::createOffscreenReference(Size pixels) {
    std::unique_ptr<SdlRenderer> r = createOffscreen(pixels);
    if (r) r->impl_->reference = true;
    return r;
}

Size fitWindowSize(Size asked, Size room) {
    const float w = std::max(1.0f, std::round(asked.width)), h = std::max(1.0f, std::round(asked.height));
    if (!(room.width > 0 && room.height > 0)) return Size(w, h);
    const float k = std::min({1.0f, room.width / w, room.height / h});
    // Nearest whole pixels, never past the room: the shape stays within a pixel.
    return Size(std::max(1.0f, std::min(std::floor(room.width), std::round(w * k))),
                std::max(1.0f, std::min(std::floor(room.height), std::round(h * k))));
}

namespace {

// Sizes a window to fit the display's usable area, borders included, and
// puts it in the middle of that area.
void fitOnDisplay(SDL_Window* window, Size asked) {
    SDL_Rect usable{};
    int display = std::max(0, SDL_GetWindowDisplayIndex(window));
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
    const int roomW = usable.w - left - right, roomH = usable.h - top - bottom;
    const Size size = fitWindowSize(asked, Size(static_cast<float>(roomW), static_cast<float>(roomH)));
    const int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
    int nowW = 0, nowH = 0;
    SDL_GetWindowSize(window, &nowW, &nowH);
    if (nowW != w || nowH != h) SDL_SetWindowSize(window, w, h);
    SDL_SetWindowPosition(window, usable.x + left + std::max(0, (roomW - w) / 2), usable.y + top + std::max(0, (roomH - h) / 2));
}

} // namespace

std::unique_ptr<SdlRenderer> SdlRenderer::createWindow(const std::string& title, Size pixels) {
    const Size asked = fitWindowSize(pixels, Size());
    auto impl = std::make_unique<Impl>();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        logf("renderer: no video (%s)", SDL_GetError());
        return nullptr;
    }
    impl->ownsVideo = true;
    const int w = static_cast<int>(asked.width), h = static_cast<int>(asked.height);
    impl->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                    SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!impl->window) {
        logf("renderer: cannot open a window of %dx%d: %s", w, h, SDL_GetError());
        return nullptr;
    }
    SDL_SetWindowMinimumSize(impl->window, 160, 90);
    // The renderer first: an OpenGL one makes the window anew, at the
    // place and size it was created with.
    impl->renderer = SDL_CreateRenderer(impl->window, -1, 0);
    if (!impl->renderer) impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
    if (!impl->renderer) {
        logf("renderer: no renderer for the window: %s", SDL_GetError());
        return nullptr;
    }
    fitOnDisplay(impl->window, asked);
    SDL_ShowWindow(impl->window);
    // Under X11 the borders are known only once the window manager has
    // framed the shown window: fit again with them.
    fitOnDisplay(impl->window, asked);
    impl->ready();
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(std::move(impl)));
}

Size SdlRenderer::pixelSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(impl_->renderer, &w, &h);
    return Size(static_cast<float>(w), static_cast<float>(h));
}

void SdlRenderer::draw(const DrawList& list) {
    Impl& m = *impl_;
    // Advanced before any drawing, so that everything used in this frame carries the new number
    // when evict() compares ages.
    ++m.frame;
    SDL_RenderSetClipRect(m.renderer, nullptr);
    SDL_SetRenderDrawColor(m.renderer, list.clearColor.r, list.clearColor.g, list.clearColor.b, list.clearColor.a);
    SDL_RenderClear(m.renderer);
    for (const DrawCommand& c : list.commands) {
        switch (c.kind) {
        case DrawCommand::Kind::Triangles: m.triangles(c); break;
        case DrawCommand::Kind::Text: m.text(c.text); break;
        case DrawCommand::Kind::PushClip:
        // No stack is kept here: a pop also carries the rectangle that is to apply from then on,
        // and it is set just like a push.
        case DrawCommand::Kind::PopClip: m.clip(c.clip); break;
        }
    }
    SDL_RenderSetClipRect(m.renderer, nullptr);
    // Must come after the commands, since it destroys textures and the commands stamp the ones
    // still in use.
    m.evict();
}

// Does nothing offscreen, where the picture simply stays in the surface. For a window, read the
// pixels before presenting, because SDL does not promise the back buffer's contents afterwards.
void SdlRenderer::present() {
    if (impl_->window) SDL_RenderPresent(impl_->renderer);
}

// Fills out with four bytes per pixel in r, g, b, a order and no padding between rows. out is
// resized and zeroed before the read, so its old contents are lost even when the result is false.
bool SdlRenderer::readPixels(Image& out) {
    Size s = pixelSize();
    out.width = static_cast<int>(s.width);
    out.height = static_cast<int>(s.height);
    out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
    if (out.empty()) return false;
    if (SDL_RenderReadPixels(impl_->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), out.width * 4) != 0) {
        logf("renderer: cannot read the picture back: %s", SDL_GetError());
        return false;
    }
    return true;
}

// Both handles stay owned by this object and must not be destroyed by the caller. The window is
// null for an offscreen renderer.
SDL_Window* SdlRenderer::window() const { return impl_->window; }
SDL_Renderer* SdlRenderer::renderer() const { return impl_->renderer; }

} // namespace eng::sdl
