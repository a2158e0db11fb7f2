#pragma once
// The game's process as the splash leaves it, for the screen benchmarks
// (kvtest::enterSplashState on a 1366 x 768 window and a scratch writable
// folder). `ready` is false when the content pack has not been built (the
// 'content' target).
#include "core/KovraGUI.h"
#include "eng/settings.h"
#include "game/scene_fixture.h"
#include "harness.h"
#include "temp_dir.h"

namespace kvbench {

struct GameWorld {
    kvtest::TempDir data;
    kvtest::Harness harness{{1366, 768}};
    bool ready = kvtest::enterSplashState(harness, data.path());

    GameWorld() = default;
    ~GameWorld() {
        KovraGUI::resetState();
        eng::Settings::close();
    }
    GameWorld(const GameWorld&) = delete;
    GameWorld& operator=(const GameWorld&) = delete;
};

} // namespace kvbench
