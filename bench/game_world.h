#pragma once
// The game's process as the splash leaves it, for the screen benchmarks: a
// 1366 x 768 window, a scratch writable folder, the settings and the user
// data open, the culture texts, the screen globals, the built content
// pack's six sprite sheets and the menu characters' skeletons. `ready` is
// false when the content pack has not been built (the 'content' target).
#include <string>

#include "core/CustomVar.h"
#include "core/GlobalVar.h"
#include "core/KovraGUI.h"
#include "core/KovraRes.h"
#include "core/KovraUserData.h"
#include "eng/audio.h"
#include "eng/config.h"
#include "eng/files.h"
#include "eng/frame_cache.h"
#include "eng/settings.h"
#include "eng/texture_cache.h"
#include "harness.h"
#include "temp_dir.h"

namespace kvbench {

struct GameWorld {
    kvtest::TempDir data;
    kvtest::Harness harness{{1366, 768}};
    bool ready = false;

    GameWorld() {
        eng::Config::reset();
        eng::Files::setAssetsRoot(std::string(KV_BINARY_DIR) + "/assets/");
        eng::Files::setWritablePath(data.path());
        eng::Settings::open();
        eng::AudioEngine::reset();
        eng::FrameCache::clear();
        eng::TextureCache::clear();
        KovraUserData::init();
        CustomVar::txtRegion.clear();
        CustomVar::initData();
        GlobalVar::setUpScreen(harness.director().getView(), eng::ResolutionPolicy::FixedHeight);
        KovraRes::respath = std::string(KV_BINARY_DIR) + "/content/Resources/";
        if (!eng::Files::exists(KovraRes::respath + "tpack/Pelvaroka-0.plist")) return;
        for (int i = 0; i < 6; ++i) KovraRes::loadTexturePack("Pelvaroka-" + std::to_string(i));
        for (const char* s : {"CharaCowok", "CharaCewek"}) KovraRes::preloadSkeletonData(s, s, 1.0f);
        ready = true;
    }
    ~GameWorld() {
        KovraGUI::resetState();
        eng::Settings::close();
    }
    GameWorld(const GameWorld&) = delete;
    GameWorld& operator=(const GameWorld&) = delete;
};

} // namespace kvbench
