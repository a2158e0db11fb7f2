#include "core/KovraProcess.h"

#include <vector>

#include "core/CustomVar.h"
#include "core/GlobalVar.h"
#include "core/KovraGUI.h"
#include "core/KovraRes.h"
#include "core/KovraUserData.h"
#include "eng/audio.h"
#include "eng/frame_cache.h"
#include "eng/texture_cache.h"

namespace {

std::vector<KovraProcess::Reset>& resets() {
    static std::vector<KovraProcess::Reset> r;
    return r;
}

} // namespace

bool KovraProcess::onReset(Reset reset) {
    if (reset) resets().push_back(reset);
    return true;
}

void KovraProcess::resetStores() {
    KovraUserData::_raw.clear();
    KovraUserData::dataFolderUnwritable = false;
    KovraRes::respath.clear();
    KovraRes::respathReplaced = false;
    KovraRes::unzDone = false;
    KovraRes::unzFailed = false;
    KovraRes::unzNoSpace = false;
    KovraRes::unzTotal = 0;
    KovraRes::unzProcessed = 0;
}

void KovraProcess::reset() {
    eng::AudioEngine::reset();
    eng::FrameCache::clear();
    eng::TextureCache::clear();
    resetStores();
    KovraRes::unloadAllSkeletonData();
    KovraGUI::resetState();
    KovraGUI::FAILED_VIDEO_STATE = 0;
    KovraGUI::RESULT_MINI_WRONG = true;
    CustomVar::ID_LEARN = 0;
    CustomVar::ID_VIEW = 0;
    CustomVar::txtRegion.clear();
    GlobalVar::winSize = {};
    GlobalVar::relativeSize = {};
    for (Reset r : resets()) r();
}
