#pragma once
// The draw list lives in the engine (eng/draw_list.h); the backend keeps
// its own names for it.
#include "eng/draw_list.h"

namespace eng::sdl {

using Vertex = eng::Vertex;
using TextRun = eng::TextRun;
using DrawCommand = eng::DrawCommand;
using DrawList = eng::DrawList;

} // namespace eng::sdl
