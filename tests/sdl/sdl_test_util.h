#pragma once
// Helpers for the rendering tests: pictures made in memory, and a screen
// that draws the running scene offscreen and hands back its pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "eng/director.h"
#include "eng/geometry.h"
#include "eng/sdl/renderer.h"
#include "eng/texture.h"
#include "eng/view.h"
#include "harness.h"

namespace sdltest {

// A texture with its pixels in memory (no file behind it).
inline eng::TexturePtr picture(int w, int h, const std::function<eng::Color4B(int x, int y)>& at) {
    auto t = std::make_shared<eng::Texture>();
    t->path = "memory:" + std::to_string(w) + "x" + std::to_string(h);
    t->width = w;
    t->height = h;
    t->pixels = std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            eng::Color4B c = at(x, y);
            uint8_t* p = &(*t->pixels)[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    return t;
}

inline eng::TexturePtr solid(int w, int h, eng::Color4B c) {
    return picture(w, h, [c](int, int) { return c; });
}

constexpr eng::Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kYellow{255, 255, 0, 255}, kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255};

inline bool near(eng::Color4B a, eng::Color4B b, int tol = 4) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

// The game's screen rule on the director's view (made with `title` if it
// has none): design height 768, show-all past 1366 units of width.
inline void useGameScreenRule(const char* title) {
    eng::Director& d = eng::Director::instance();
    if (!d.getView()) d.setView(eng::View::create(title));
    d.getView()->setDesignResolutionSize(1366, 768, eng::ResolutionPolicy::FixedHeight);
    if (d.getWinSize().width > 1366) d.getView()->setDesignResolutionSize(1366, 768, eng::ResolutionPolicy::ShowAll);
}

inline std::string str(eng::Color4B c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

// Expects the pixel at (x, y), y down from the top, to be near `want`.
#define EXPECT_PIXEL(img, x, y, want)                                                                   \
    EXPECT_TRUE(sdltest::near((img).at(x, y), want))                                                    \
        << "pixel (" << (x) << "," << (y) << ") is " << sdltest::str((img).at(x, y)) << ", expected " \
        << sdltest::str(want)

// A screen of the given pixels with a design resolution, drawing offscreen.
class Screen {
public:
    explicit Screen(eng::Size pixels = {400, 300}, eng::Size design = {400, 300},
                    eng::ResolutionPolicy policy = eng::ResolutionPolicy::ExactFit)
        : harness_(pixels, design, policy), renderer_(eng::sdl::SdlRenderer::createOffscreen(pixels)) {}

    kvtest::Harness& harness() { return harness_; }
    eng::sdl::SdlRenderer& renderer() { return *renderer_; }

    eng::sdl::Image draw() {
        eng::sdl::Image img;
        renderer_->drawFrame(eng::Director::instance());
        renderer_->readPixels(img);
        return img;
    }

    // Pixel row of a design y (y up) on this screen, for scale-1 screens.
    int row(float designY) const { return static_cast<int>(harness_.winSize().height - designY); }

private:
    kvtest::Harness harness_;
    std::unique_ptr<eng::sdl::SdlRenderer> renderer_;
};

} // namespace sdltest
