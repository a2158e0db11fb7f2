/*
 * Measures line widths and heights with SDL_ttf, and uses fixed metrics when no font can be
 * opened. A request goes from lineWidth or lineHeight to font(), which asks resolve() for a usable
 * file and keeps the opened handle by file and whole point size. The public methods that use these
 * caches lock the mutex in Impl; its own helpers expect the lock to be held, and locking again
 * there would deadlock.
 */
#include "eng/fonts.h"

#include <SDL_ttf.h>

#include <cmath>
#include <map>
#include <mutex>
#include <utility>

#include "eng/files.h"
#include "eng/log.h"

namespace eng {

namespace {
// SDL_ttf is process-wide; it is started once and left running.
bool ttfReady() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] {
        // A renderer already started elsewhere in the process is accepted as it is. call_once
        // makes other threads wait, so ok is settled before it is read.
        ok = TTF_WasInit() > 0 || TTF_Init() == 0;
        if (!ok) logf("fonts: cannot start the font renderer (%s); labels use fixed metrics", TTF_GetError());
    });
    return ok;
}

size_t codepoints(const std::string& s) {
    size_t n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are not counted: "é" is the two bytes C3
    // A9 and counts as one.
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}
} // namespace

struct FontTextMeasurer::Impl {
    std::mutex mutex;
    // Fonts are opened at whole point sizes; other sizes scale the result.
    std::map<std::pair<std::string, int>, TTF_Font*> fonts;
    std::map<std::string, std::string> resolved;   // asked path -> readable file
    // Paths that could not be used, with the file size seen then: the log
    // line is written once, and the file is tried again only when it
    // changes (fonts arrive when the resource archive is unpacked).
    std::map<std::string, int64_t> failed;
    FixedTextMeasurer fixed;

    ~Impl() {
        for (auto& f : fonts)
            if (f.second) TTF_CloseFont(f.second);
    }

    // Readable means that SDL_ttf can open the file as a font, not merely that the file exists.
    static bool readable(const std::string& file) {
        if (!ttfReady()) return false;
        TTF_Font* probe = TTF_OpenFont(file.c_str(), 12);
        if (!probe) return false;
        TTF_CloseFont(probe);
        return true;
    }

    const std::string& fallback() {
        static const std::string none;
        static const std::string dejavu = kFallbackFontPath;
        // Tried once per process and shared by the measurers. The strings are static, so the
        // returned reference stays valid.
        static const bool ok = readable(dejavu);
        return ok ? dejavu : none;
    }

    // The file to measure with; empty when not even the fallback is usable.
    const std::string& resolve(const std::string& fontPath) {
        auto it = resolved.find(fontPath);
        if (it != resolved.end()) return it->second;
        std::string file = Files::fullPath(fontPath);
        int64_t size = fontPath.empty() ? -1 : Files::size(file);
        auto bad = failed.find(fontPath);
        // A path that failed before is not probed again while its size is the same. A missing file
        // is stored as -1; once it appears with 20480 bytes the sizes differ and it is tried
        // again.
        if (bad != failed.end() && bad->second == size) return fallback();
        if (size > 0 && readable(file)) {
            failed.erase(fontPath);
            // Map elements keep their address when others are added, so the returned reference
            // stays good. A resolved path is not checked again.
            return resolved.emplace(fontPath, file).first->second;
        }
        if (bad == failed.end()) {
            if (fallback().empty())
                log("fonts: cannot read font " + fontPath + " nor the fallback font; using fixed metrics");
            else
                log("fonts: cannot read font " + fontPath + "; using " + kFallbackFontPath);
        }
        // Stores the size seen now, so a file that changed but is still unusable waits for its
        // next change, without a second log line.
        failed[fontPath] = size;
        return fallback();
    }

    TTF_Font* font(const std::string& fontPath, int pt) {
        const std::string& file = resolve(fontPath);
        if (file.empty()) return nullptr;
        // Keyed by the resolved file, so two unusable paths that fall back to the same font share
        // one handle.
        auto key = std::make_pair(file, pt);
        auto it = fonts.find(key);
        if (it != fonts.end()) return it->second;
        TTF_Font* f = TTF_OpenFont(file.c_str(), pt);
        // A null result is kept too, so a size that failed to open is not tried again; the
        // destructor skips such entries.
        fonts.emplace(key, f);
        return f;
    }
};

FontTextMeasurer::FontTextMeasurer() : impl_(std::make_unique<Impl>()) {}
FontTextMeasurer::~FontTextMeasurer() = default;

std::string FontTextMeasurer::resolvedFont(const std::string& fontPath) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->resolve(fontPath);
}

float FontTextMeasurer::lineWidth(const std::string& fontPath, float size, const std::string& text, float letterSpacing) {
    size_t n = codepoints(text);
    // Written as a negated comparison so that a NaN size also gives 0.
    if (n == 0 || !(size > 0.0f)) return 0.0f;
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // Rounded to a whole size of at least 1: 12.4 opens at 12, and 0.3 opens at 1 instead of 0.
    int pt = std::max(1, static_cast<int>(std::lround(size)));
    TTF_Font* f = impl_->font(fontPath, pt);
    if (!f) return impl_->fixed.lineWidth(fontPath, size, text, letterSpacing);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) return impl_->fixed.lineWidth(fontPath, size, text, letterSpacing);
    // Scales the measured width back to the asked size: 60 at 12 points becomes 60 * 12.4 / 12 =
    // 62 for size 12.4. Letter spacing goes between characters, so 5 characters get 4 gaps.
    return static_cast<float>(w) * (size / static_cast<float>(pt)) + letterSpacing * static_cast<float>(n - 1);
}

float FontTextMeasurer::lineHeight(const std::string& fontPath, float size) {
    if (!(size > 0.0f)) return 0.0f;
    std::lock_guard<std::mutex> lock(impl_->mutex);
    int pt = std::max(1, static_cast<int>(std::lround(size)));
    TTF_Font* f = impl_->font(fontPath, pt);
    if (!f) return impl_->fixed.lineHeight(fontPath, size);
    return static_cast<float>(TTF_FontLineSkip(f)) * (size / static_cast<float>(pt));
}

// The returned pointer is the same object that was installed, so a caller can also ask it for
// resolvedFont.
std::shared_ptr<FontTextMeasurer> installFontMeasurer() {
    auto m = std::make_shared<FontTextMeasurer>();
    setTextMeasurer(m);
    return m;
}

} // namespace eng
