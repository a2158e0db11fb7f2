// The content pack holds every picture, sound and font the category
// choices, the learn modes and the dance page ask for; a scripted run
// through both learn modes of every category misses nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/CustomVar.h"
#include "core/KovraGUI.h"
#include "core/KovraRes.h"
#include "eng/files.h"
#include "eng/frame_cache.h"
#include "game/learn_helpers.h"
#include "learn/CultureCatalog.h"
#include "learn/SceneBelajar.h"
#include "learn/SceneBelajarMode2.h"
#include "learn/ScenePilihBelajar.h"

namespace {

using namespace kvtest::learn;

class LearnContent : public kvtest::SceneFixture {};

TEST_F(LearnContent, PackHoldsEveryNameTheScreensAskFor) {
    std::vector<std::string> frames = {
        "BGMenu.png", "BGSetting.png", "PanelKonten.png", "PanelKontenBawah.png", "PanelBintang.png",
        "ButtonHome.png", "ButtonBack.png", "ButtonNext.png", "ButtonPrevious.png",
        "ScenePilihBelajar/TitlePilihBelajar.png", "ScenePilihBermain/TitlePilihBermain.png",
        "SceneBelajar/PanelTitleBelajar.png", "SceneBelajar/PanelKontenPeta.png", "SceneBelajar/ButtonMode1.png",
        "SceneBelajar/ButtonMode2.png", "SceneBelajar/ButtonAuto1.png", "SceneBelajar/ButtonAuto2.png",
        "SceneBelajar/ButtonKatagori.png",
    };
    std::vector<std::string> sounds = {
        "sfx/touch", "sfx/drop", "sfx/ui_dialog", "sfx/theme", "sfx/gameplay1", "sfx/title_pilih_belajar",
        "sfx/title_pilih_bermain", CultureCatalog::kDisebutVoice, CultureCatalog::kRumahVoice,
        CultureCatalog::kTariVoice,
    };
    for (int c = 0; c < CultureCatalog::kCategoryCount; ++c) {
        frames.push_back(CultureCatalog::categoryButtonImage(c));
        sounds.push_back(CultureCatalog::titleVoiceName(c));
        sounds.push_back(CultureCatalog::categoryVoice(c));
        for (int p = 0; p < CultureCatalog::kProvinceCount; ++p) {
            frames.push_back(CultureCatalog::itemPicture(c, p));
            sounds.push_back(CultureCatalog::itemVoice(c, p));
        }
    }
    for (int p = 0; p < CultureCatalog::kProvinceCount; ++p) {
        frames.push_back(CultureCatalog::mapPicture(p));
        sounds.push_back(CultureCatalog::provinceVoice(p));
    }
    for (const std::string& f : frames) {
        auto frame = eng::FrameCache::find(f);
        EXPECT_TRUE(frame && !frame->empty()) << f;
    }
    // Spoken voices under the resources path itself, not only a fallback.
    for (const std::string& s : sounds) EXPECT_TRUE(eng::Files::exists(KovraRes::respath + s + ".ogg")) << s;
    EXPECT_TRUE(eng::Files::exists(KovraRes::respath + "fonts/RifficFree-Bold.ttf"));
}

// The learn choice, learn mode one through every province (voices played
// out, the dance page opened for each dance), then the grid with auto play
// around all of it, and back to the choice.
TEST_F(LearnContent, ScriptedRunThroughBothModesOfEveryCategoryMissesNothing) {
    for (int c = 0; c < CultureCatalog::kCategoryCount; ++c) {
        SCOPED_TRACE(c);
        prepare();
        start(ScenePilihBelajar::scene());
        h().seconds(2.3);
        press(h(), itemWith(h(), CultureCatalog::categoryButtonImage(c)));
        h().seconds(0.5);
        ASSERT_EQ(layerClass(), "SceneBelajar");
        ASSERT_EQ(CustomVar::ID_LEARN, c);
        h().seconds(2.8);

        std::set<int> seen;
        auto* one = dynamic_cast<SceneBelajar*>(layer());
        for (int step = 0; step < CultureCatalog::kProvinceCount; ++step) {
            seen.insert(one->provinceIndex);
            h().seconds(5.4);   // the whole voice sequence
            if (c == Tarian) {
                press(h(), h().find([&](eng::Node* n) {
                    return n->getParent() == one && frameOf(n) == CultureCatalog::itemPicture(c, one->provinceIndex);
                }));
                h().seconds(0.6);
                ASSERT_EQ(KovraGUI::STATE_DIALOG, KovraGUI::DIALOG_BELAJAR_DETAIL);
                h().back();
                h().seconds(2.3);   // the wobble ends
            }
            press(h(), itemWith(h(), "ButtonNext.png"));
            h().seconds(1.1);
        }
        EXPECT_EQ(seen.size(), c == Makanan ? 32u : 33u);

        press(h(), toggleWith(h(), "SceneBelajar/ButtonMode1.png"));
        h().seconds(0.5);
        ASSERT_EQ(layerClass(), "SceneBelajarMode2");
        h().seconds(3.5);
        press(h(), toggleWith(h(), "SceneBelajar/ButtonAuto2.png"));
        const auto* two = dynamic_cast<SceneBelajarMode2*>(layer());
        h().frames(550 * static_cast<int>(two->gridButtons.size()));
        h().back();
        h().seconds(0.5);
        EXPECT_EQ(layerClass(), "ScenePilihBelajar");

        const auto names = soundNames();
        for (int p = 0; p < CultureCatalog::kProvinceCount; ++p) {
            if (!CultureCatalog::learnShows(c, p)) continue;
            EXPECT_GE(std::count(names.begin(), names.end(), CultureCatalog::itemVoice(c, p)), 2) << p;
        }
        const auto missing = withMissingFrames(missingContentLines(), h());
        EXPECT_TRUE(missing.empty()) << missing.size() << " lines, the first: " << missing.front();
    }
}

} // namespace
