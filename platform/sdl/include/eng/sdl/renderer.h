#pragma once
// Rendering backends: they rasterise a draw list into frame pixels.
//
//   NullRenderer  draws nothing and keeps the last list (tests, and runs
//                 that need no pixels).
//   SdlRenderer   the SDL2 renderer, either on a window or offscreen on a
//                 software surface (no display, no video driver needed).
//
// Screenshots read the pixels of the last frame drawn and write a PNG.
#include <memory>
#include <string>

#include "eng/draw_list.h"
#include "eng/sdl/image.h"

struct SDL_Window;
struct SDL_Renderer;

namespace eng {
class Director;
}

namespace eng::sdl {

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual Size pixelSize() const = 0;
    // Clears to the list's clear colour and draws it.
    virtual void draw(const DrawList& list) = 0;
    // Shows the frame drawn (windows only).
    virtual void present() {}
    // The pixels of the last frame drawn; false when the backend has none.
    virtual bool readPixels(Image& out) = 0;

    // Paints the director's running scene and draws it.
    void drawFrame(const Director& director);
    // readPixels + writePng; false (one log line) on failure.
    bool saveScreenshot(const std::string& path);
};

class NullRenderer : public Renderer {
public:
    explicit NullRenderer(Size pixels = {1366, 768}) : size_(pixels) {}
    Size pixelSize() const override { return size_; }
    void draw(const DrawList& list) override {
        last_ = list;
        ++frames_;
    }
    bool readPixels(Image&) override { return false; }

    const DrawList& lastList() const { return last_; }
    int framesDrawn() const { return frames_; }

private:
    Size size_;
    DrawList last_;
    int frames_ = 0;
};

// The largest size of `asked`'s shape that is no larger than `asked` and
// fits `room`, in whole pixels (at least 1 x 1); `asked` itself when the
// room is unknown (not positive).
Size fitWindowSize(Size asked, Size room);

class SdlRenderer : public Renderer {
public:
    // Offscreen: a software renderer on a surface of that size. Null (one
    // log line) when SDL cannot make one.
    static std::unique_ptr<SdlRenderer> createOffscreen(Size pixels);
    // Offscreen, every picture drawn by SDL's own copies and fills as they
    // come, without the kept scaled or turned copies and the direct
    // see-through fills: the pictures those ways must give (for tests).
    static std::unique_ptr<SdlRenderer> createOffscreenReference(Size pixels);
    // A resizable window of that title, with the renderer SDL offers (a
    // software one when nothing else works). Needs a display. It opens at
    // fitWindowSize(pixels, room) in the middle of the display's usable
    // area, where room is that area less the window's borders.
    static std::unique_ptr<SdlRenderer> createWindow(const std::string& title, Size pixels);
    ~SdlRenderer() override;

    Size pixelSize() const override;
    void draw(const DrawList& list) override;
    void present() override;
    bool readPixels(Image& out) override;

    SDL_Window* window() const;     // null offscreen
    SDL_Renderer* renderer() const;

private:
    struct Impl;
    explicit SdlRenderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace eng::sdl
