#pragma once
// A touch point in design units (y up), and the key codes the game uses.
#include "eng/geometry.h"

namespace eng {

class Touch {
public:
    Touch(int id, Vec2 location) : id_(id), location_(location), previous_(location), start_(location) {}
    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }
    void moveTo(Vec2 p) { previous_ = location_; location_ = p; }

private:
    int id_;
    Vec2 location_, previous_, start_;
};

namespace key {
constexpr int Back = 6;   // the Android Back key; Escape and Backspace on the desktop
}

struct Acceleration {
    double x = 0, y = 0, z = 0, timestamp = 0;
};

} // namespace eng
