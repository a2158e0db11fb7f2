#include "eng/sdl/window_input.h"

#include <SDL.h>

#include "eng/director.h"
#include "eng/event_dispatcher.h"
#include "eng/touch.h"
#include "eng/view.h"

namespace eng::sdl {

namespace {
Vec2 toDesign(int x, int y) {
    View* v = Director::instance().getView();
    return v ? v->pixelToDesign(Vec2(static_cast<float>(x), static_cast<float>(y))) : Vec2();
}

bool isBack(SDL_Keycode k) { return k == SDLK_ESCAPE || k == SDLK_BACKSPACE || k == SDLK_AC_BACK; }
} // namespace

WindowInput::Result WindowInput::handle(const SDL_Event& e) {
    auto& in = EventDispatcher::instance();
    switch (e.type) {
    case SDL_QUIT: return Result::Quit;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT && !down_) {
            down_ = true;
            in.touchBegan(kTouchId, toDesign(e.button.x, e.button.y));
        }
        break;
    case SDL_MOUSEMOTION:
        if (down_) in.touchMoved(kTouchId, toDesign(e.motion.x, e.motion.y));
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && down_) {
            down_ = false;
            in.touchEnded(kTouchId, toDesign(e.button.x, e.button.y));
        }
        break;
    case SDL_KEYDOWN:
        if (isBack(e.key.keysym.sym) && !e.key.repeat) in.keyPressed(key::Back);
        break;
    case SDL_KEYUP:
        if (isBack(e.key.keysym.sym)) in.keyReleased(key::Back);
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) return Result::Background;
        if (e.window.event == SDL_WINDOWEVENT_RESTORED) return Result::Foreground;
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) return Result::Resized;
        break;
    default: break;
    }
    return Result::None;
}

} // namespace eng::sdl
