// Every picture, frame, sound, font and skeleton animation the quiz, its
// feedback and its results can ask for is in the shipped content pack.
#include <string>
#include <vector>

#include "core/KovraRes.h"
#include "eng/files.h"
#include "eng/frame_cache.h"
#include "eng/skel/skeleton_data.h"
#include "game/scene_fixture.h"
#include "learn/CultureCatalog.h"
#include "quiz/PraiseImages.h"

namespace {

class QuizContent : public kvtest::SceneFixture {};

TEST_F(QuizContent, EveryNameTheScreensAskForIsInThePack) {
    std::vector<std::string> frames = {
        "BGMenu.png",
        "PanelKontenBawah.png",
        "PanelKonten.png",
        "PanelBintang.png",
        "Bintang.png",
        "ButtonBack.png",
        "ButtonHome.png",
        "ButtonReplay.png",
        "SceneBermainTebakCepat/PanelTimer.png",
        "SceneBermainTebakCepat/PanelNilai.png",
        "SceneBermainTebakCepat/ButtonRepeatVoice.png",
        "DialogResultBintang/PanelResult.png",
        "DialogResultBintang/TitleResult.png",
        "DialogResultBintang/TeksNilaiKamu.png",
        "DialogResultBintang/PanelNilaiResult.png",
    };
    for (const char* p : praiseImages) frames.push_back(p);
    std::vector<std::string> sounds = {
        "sfx/drop",   "sfx/timetick",  "sfx/timesover", "sfx/cring",     "sfx/o_o",       "sfx/fail2",
        "sfx/fail",   "sfx/applause",  "sfx/starhit1",  "sfx/starhit2",  "sfx/starhit3",  "sfx/touch",
        "sfx/ui_dialog", "sfx/gameplay1", "sfx/gameplay2", "sfx/theme",
    };
    for (int k = 0; k < 5; ++k) sounds.push_back(praiseVoice(k));
    for (const char* v : {"pakaian_adat", "rumah_adat", "tarian_daerah", "senjata_daerah", "alat_musik_daerah",
                          "makanan_khas_daerah"})
        sounds.push_back(std::string("sfx/yang_manakah_") + v);
    for (const char* v : {"pakaian", "rumah", "tarian", "senjata", "musik", "makanan"})
        sounds.push_back(std::string("sfx/title_bermain_") + v);
    for (int c = 0; c < CultureCatalog::kCategoryCount; ++c) {
        frames.push_back(CultureCatalog::categoryButtonImage(c));
        for (const std::string& p : CultureCatalog::itemPictures(c)) frames.push_back(p);
    }
    for (int p = 0; p < CultureCatalog::kProvinceCount; ++p) sounds.push_back(CultureCatalog::provinceVoice(p));
    std::vector<std::string> files = {"fonts/RifficFree-Bold.ttf", "fonts/Si Kancil.ttf"};
    for (int k = 1; k <= 4; ++k) files.push_back("particles/Partikel" + std::to_string(k) + ".png");

    for (const std::string& f : frames) {
        auto frame = eng::FrameCache::find(f);
        EXPECT_TRUE(frame && !frame->empty()) << "frame " << f;
    }
    for (const std::string& s : sounds) EXPECT_TRUE(eng::Files::exists(KovraRes::respath + s + ".ogg")) << s;
    for (const std::string& f : files) EXPECT_TRUE(eng::Files::exists(KovraRes::respath + f)) << f;
    for (const char* chara : {"CharaCowok", "CharaCewek"}) {
        const eng::skel::SkeletonData* data = KovraRes::getPreloadedSkeletonDataByName(chara);
        ASSERT_NE(data, nullptr) << chara;
        for (const char* anim : {"Idle", "Klik", "ResultSalah", "ResultBenar", "ResultSedih", "ResultSenang"})
            EXPECT_NE(data->findAnimation(anim), nullptr) << chara << " " << anim;
    }
}

} // namespace
