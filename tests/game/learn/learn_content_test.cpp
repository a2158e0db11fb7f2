// The content pack holds every picture, sound and font the category
// choices, the learn modes and the dance page ask for; a scripted run
// through both learn modes of every category misses nothing.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/CustomVar.h"
#include "core/KovraGUI.h"
#include "core/KovraRes.h"
#include "eng/files.h"
#include "eng/frame_cache.h"
#include "game/game_content.h"
#include "game/learn_helpers.h"
#include "learn/CultureCatalog.h"
#include "learn/SceneBelajar.h"
#include "learn/SceneBelajarMode2.h"
#include "learn/ScenePilihBelajar.h"

namespace {

using namespace kvtest::learn;

class LearnContent : public kvtest::SceneFixture {};

TEST_F(LearnContent, PackHoldsEveryNameTheScreensAskFor) {
    for (const char* screen : {"Shared", "Choices", "Learn"})
        EXPECT_EQ(kvtest::content::missingFromPack(kvtest::content::screen(screen)), std::vector<std::string>{});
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
        tapNode(itemWith(h(), CultureCatalog::categoryButtonImage(c)));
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
                tapNode(h().find([&](eng::Node* n) {
                    return n->getParent() == one && frameOf(n) == CultureCatalog::itemPicture(c, one->provinceIndex);
                }));
                h().seconds(0.6);
                ASSERT_EQ(KovraGUI::STATE_DIALOG, KovraGUI::DIALOG_BELAJAR_DETAIL);
                h().back();
                h().seconds(2.3);   // the wobble ends
            }
            tapNode(itemWith(h(), "ButtonNext.png"));
            h().seconds(1.1);
        }
        EXPECT_EQ(seen.size(), c == Makanan ? 32u : 33u);

        tapNode(toggleWith(h(), "SceneBelajar/ButtonMode1.png"));
        h().seconds(0.5);
        ASSERT_EQ(layerClass(), "SceneBelajarMode2");
        h().seconds(3.5);
        tapNode(toggleWith(h(), "SceneBelajar/ButtonAuto2.png"));
        const auto* two = dynamic_cast<SceneBelajarMode2*>(layer());
        h().frames(550 * static_cast<int>(two->gridButtons.size()));
        h().back();
        h().seconds(0.5);
        EXPECT_EQ(layerClass(), "ScenePilihBelajar");

        for (int p = 0; p < CultureCatalog::kProvinceCount; ++p) {
            if (!CultureCatalog::learnShows(c, p)) continue;
            EXPECT_GE(countOf(CultureCatalog::itemVoice(c, p)), 2u) << p;
        }
        EXPECT_EQ(missingContentLines(), std::vector<std::string>{});
    }
}

} // namespace
