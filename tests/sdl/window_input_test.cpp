// Window events as touches and the Back key.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "eng/layer.h"
#include "eng/scene.h"
#include "eng/sdl/window_input.h"
#include "eng/touch.h"
#include "harness.h"

using namespace eng;
using Result = sdl::WindowInput::Result;

namespace {

// Writes down what the layer is told, as short texts such as "began 0" or "press 6", so that a
// test can compare a whole run of events with one list.
class Recorder : public Layer {
public:
    static Recorder* make() {
        auto* r = new Recorder();
        r->init();
        r->autorelease();
        // Touches and keys are asked for separately; the tests rely on both, as each drives only
        // one kind of input.
        r->listenForTouches();
        r->listenForKeys();
        return r;
    }
    // seen returns nothing, so the comma operator is what lets this record the touch and still
    // answer true, which claims it for the layer.
    bool onTouchBegan(Touch* t) override { return seen("began", t), true; }
    void onTouchMoved(Touch* t) override { seen("moved", t); }
    void onTouchEnded(Touch* t) override { seen("ended", t); }
    void onKeyPressed(int code) override { events.push_back("press " + std::to_string(code)); }
    void onKeyReleased(int code) override { events.push_back("release " + std::to_string(code)); }

    std::vector<std::string> events;
    // Filled by touches only, so its indexes match those of events just as long as no key has been
    // recorded in between.
    std::vector<Vec2> points;

private:
    void seen(const char* what, Touch* t) {
        events.push_back(std::string(what) + " " + std::to_string(t->getId()));
        points.push_back(t->getLocation());
    }
};

// SDL_Event is a union, so the position has to go into the member that belongs to the type. For a
// motion the button argument is unused and the event's button state stays zero, even in the middle
// of a drag.
SDL_Event mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

// SDL reports a held key as further SDL_KEYDOWN events with repeat set, which the last argument
// imitates.
SDL_Event keyEvent(Uint32 type, SDL_Keycode k, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// Window events share one type and are told apart by window.event.
SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

} // namespace

// The left button is one touch in design units: on a letterboxed screen
// of twice the design size, pixel (400, 100) is design (100, 718).
TEST(WindowInput, MouseIsOneTouchInDesignUnits) {
    // The scale is min(3132 / 1366, 1536 / 768) = 2, so the picture is 2732 pixels wide with bars
    // of 200 on either side. Pixel (400, 100) becomes x = (400 - 200) / 2 = 100 and y = 768 - 100
    // / 2 = 718.
    kvtest::Harness h({3132, 1536}, {1366, 768}, ResolutionPolicy::ShowAll);
    Scene* s = Scene::create();
    Recorder* r = Recorder::make();
    s->addChild(r);
    h.run(s);
    sdl::WindowInput in;

    in.handle(mouse(SDL_MOUSEMOTION, 10, 10));                        // no button: nothing
    in.handle(mouse(SDL_MOUSEBUTTONDOWN, 400, 100, SDL_BUTTON_RIGHT));  // not the left button
    in.handle(mouse(SDL_MOUSEBUTTONDOWN, 400, 100));
    EXPECT_TRUE(in.isTouchDown());
    in.handle(mouse(SDL_MOUSEMOTION, 420, 120));
    in.handle(mouse(SDL_MOUSEBUTTONUP, 420, 120, SDL_BUTTON_RIGHT));
    in.handle(mouse(SDL_MOUSEBUTTONUP, 420, 120));
    EXPECT_FALSE(in.isTouchDown());
    in.handle(mouse(SDL_MOUSEMOTION, 700, 300));   // released: nothing

    // The exact list also proves that the right button's press and the motions before and after
    // the touch left no record.
    EXPECT_EQ(r->events, (std::vector<std::string>{"began 0", "moved 0", "ended 0"}));
    ASSERT_EQ(r->points.size(), 3u);
    EXPECT_FLOAT_EQ(r->points[0].x, 100);
    EXPECT_FLOAT_EQ(r->points[0].y, 718);
    // The drag to pixel (420, 120) gives (420 - 200) / 2 = 110 and 768 - 120 / 2 = 708: 20 pixels
    // are 10 design units, and down on the screen is a smaller y.
    EXPECT_FLOAT_EQ(r->points[1].x, 110);
    EXPECT_FLOAT_EQ(r->points[1].y, 708);
}

TEST(WindowInput, BackKeysAndWindowEvents) {
    kvtest::Harness h;
    Scene* s = Scene::create();
    Recorder* r = Recorder::make();
    s->addChild(r);
    h.run(s);
    sdl::WindowInput in;

    in.handle(keyEvent(SDL_KEYDOWN, SDLK_ESCAPE));
    in.handle(keyEvent(SDL_KEYDOWN, SDLK_ESCAPE, true));   // a held key repeats: once only
    in.handle(keyEvent(SDL_KEYUP, SDLK_ESCAPE));
    in.handle(keyEvent(SDL_KEYDOWN, SDLK_BACKSPACE));
    in.handle(keyEvent(SDL_KEYUP, SDLK_BACKSPACE));
    in.handle(keyEvent(SDL_KEYDOWN, SDLK_a));
    in.handle(keyEvent(SDL_KEYUP, SDLK_a));
    // Escape and Backspace arrive as the same code, 6, and the letter key reaches the layer not at
    // all.
    EXPECT_EQ(r->events, (std::vector<std::string>{"press 6", "release 6", "press 6", "release 6"}));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // Quit and window changes are answered through the return value, leaving it to the caller to
    // act on them.
    EXPECT_EQ(in.handle(quit), Result::Quit);
    EXPECT_EQ(in.handle(windowEvent(SDL_WINDOWEVENT_MINIMIZED)), Result::Background);
    EXPECT_EQ(in.handle(windowEvent(SDL_WINDOWEVENT_RESTORED)), Result::Foreground);
    EXPECT_EQ(in.handle(windowEvent(SDL_WINDOWEVENT_MOVED)), Result::None);
}
