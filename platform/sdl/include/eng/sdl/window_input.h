#pragma once
// Window events as the engine's input: the left mouse button is one touch
// (id 0) at the point in design units (through the director's view);
// Escape, Backspace and the Android Back key are the Back key (code 6), a
// held key's repeats ignored. Delivered at once, as input is between
// frames. A change of the window's size is reported for the runner to
// follow with the view.
union SDL_Event;

namespace eng::sdl {

class WindowInput {
public:
    static constexpr int kTouchId = 0;
    enum class Result { None, Quit, Background, Foreground, Resized };
    Result handle(const SDL_Event& e);
    bool isTouchDown() const { return down_; }

private:
    bool down_ = false;
};

} // namespace eng::sdl
