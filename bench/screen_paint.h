#pragma once
// One frame of a game screen painted in a benchmark's timed loop. Out of
// line, so an instruction counter can count only these paints
// (callgrind --toggle-collect='*paintTimedFrame*'), not the first one that
// uploads the pictures.
#include "eng/director.h"
#include "eng/sdl/renderer.h"

namespace kvbench {

[[gnu::noinline]] inline void paintTimedFrame(eng::sdl::Renderer& renderer, const eng::Director& director) {
    renderer.drawFrame(director);
}

} // namespace kvbench
