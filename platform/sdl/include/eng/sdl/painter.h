#pragma once
// The painter lives in the engine (eng/painter.h); the backend keeps its
// own name for it.
#include "eng/painter.h"
#include "eng/sdl/draw_list.h"

namespace eng::sdl {

using Painter = eng::Painter;

} // namespace eng::sdl
