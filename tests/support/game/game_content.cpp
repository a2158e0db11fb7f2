#include "game/game_content.h"

#include <gtest/gtest.h>

#include "core/KovraRes.h"
#include "eng/files.h"
#include "eng/frame_cache.h"
#include "eng/skel/skeleton_data.h"
#include "learn/CultureCatalog.h"
#include "quiz/PraiseImages.h"

namespace kvtest::content {

namespace {

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The quiz's question and title voices, one per category.
const char* const kQuizVoices[] = {"pakaian_adat", "rumah_adat",        "tarian_daerah",
                                   "senjata_daerah", "alat_musik_daerah", "makanan_khas_daerah"};
const char* const kQuizTitles[] = {"pakaian", "rumah", "tarian", "senjata", "musik", "makanan"};

std::vector<Screen> build() {
    std::vector<Screen> all;

    Screen splash{"SceneSplash",
                  {"splash/hd_gfx/GarisKovra.png", "splash/hd_gfx/LogoKovra.png", "splash/hd_gfx/TextKovra.png",
                   "splash/hd_gfx/TextLabs.png", "splash/hd_gfx/TextSlogan.png", "splash/hd_gfx/TextWeb.png",
                   "splash/hd_gfx/LoadingBarPanel.png", "splash/hd_gfx/LoadingBar.png", "splash/fonts/glenbold.ttf",
                   "splash/sfx/kovralabs"},
                  {{"CharaCowok", {}}, {"CharaCewek", {}}}};
    for (int i = 0; i < 6; ++i) {
        splash.names.push_back("tpack/Pelvaroka-" + std::to_string(i) + ".plist");
        splash.names.push_back("tpack/Pelvaroka-" + std::to_string(i) + ".png");
    }
    all.push_back(splash);

    // What every screen shares: the touch, the dialog sound, the sparkle of a press.
    all.push_back({"Shared", {"sfx/touch", "sfx/ui_dialog", "particles/PartikelKinclong.png"}, {}});

    all.push_back({"SceneOpening", {"TitleGame.png", "sfx/ciut", "sfx/toing", "sfx/tobrel", "sfx/run"}, {}});

    all.push_back({"SceneMenu",
                   {"BGMenu.png", "PanelBintang.png", "PanelBintangPlus.png", "TitleGame.png",
                    "SceneMenu/ButtonIconPlay.png", "SceneMenu/ButtonIconLearn.png", "SceneMenu/ButtonOrangTua.png",
                    "SceneMenu/ButtonIconToko.png", "internal/data/AdColor.png", "fonts/Si Kancil.ttf", "sfx/theme",
                    "sfx/bubble", "sfx/crash", "sfx/title", "sfx/title_sub1", "sfx/title_sub2", "sfx/title_sub3",
                    "sfx/title_sub3add", "sfx/title_sub4", "sfx/title_sub4add", "sfx/title_sub5", "sfx/chara_cewek",
                    "sfx/chara_cowok"},
                   {{"CharaCewek", {"Idle", "Klik"}}, {"CharaCowok", {"Idle", "Klik"}}}});

    all.push_back({"CrossAds",
                   {"internal/MoreButton/PanelMoreGamesA.png", "internal/MoreButton/PanelMoreGamesB.png",
                    "internal/MoreButton/IconMore1.png", "internal/MoreButton/IconMore2.png",
                    "internal/MoreButton/IconMore3.png", "internal/PanelIconAds.png", "internal/PanelGameAd.png",
                    "internal/ButtonClose.png", "internal/ExitDialog/ButtonInstall.png",
                    "internal/ExitDialog/EN_ButtonInstall.png", "internal/ExitDialog/ButtonExit.png",
                    "internal/ExitDialog/EN_ButtonExit.png", "internal/ExitDialog/TitleExitAds.png",
                    "internal/data/AdColor.png"},
                   {}});

    all.push_back({"ExitDialogs",
                   {"PanelDialog.png", "TitleGame.png", "ButtonClose.png", "ButtonExit.png", "DialogExit/TextExit.png",
                    "DialogExit/ButtonReview.png", "DialogExitAds/TitleExitAds.png",
                    "internal/ExitDialog/ButtonInstall.png", "internal/data/AdColor.png"},
                   {}});

    all.push_back({"SceneBye", {"sfx/bye"}, {{"bye", {"Bye"}}}});

    all.push_back({"Parents",
                   {"BGSetting.png", "ButtonHome.png", "ButtonBack.png", "PanelButton.png", "TitleHaloAyahBunda.png",
                    "SceneKhususOrangTua/IconInfo.png", "SceneKhususOrangTua/IconMusikOn.png",
                    "SceneKhususOrangTua/IconMusikOff.png", "SceneKhususOrangTua/TextInfo.png",
                    "SceneKhususOrangTua/TextMusik.png", "SceneKhususOrangTua/TextSetting.png",
                    "fonts/Curse Casual.ttf", "SceneInfo/ButtonFacebook.png", "SceneInfo/ButtonInstagram.png",
                    "SceneInfo/ButtonKovra.png", "SceneInfo/ButtonMail.png", "SceneInfo/ButtonVYKSO.png",
                    "SceneInfo/ButtonYoutube.png", "SceneInfo/IconMail.png", "SceneInfo/TextDialogInfo.png",
                    "SceneInfo/TextMail.png", "internal/data/AdColor.png", "internal/ButtonClose.png",
                    "internal/ButtonReload.png", "internal/Loader.png", "internal/MoreApps/ID_HeaderMore.png",
                    "internal/MoreApps/EN_HeaderMore.png", "internal/KovraStore/ID_HeaderStore.png",
                    "internal/KovraStore/EN_HeaderStore.png"},
                   {}});

    Screen choices{"Choices",
                   {"BGSetting.png", "ButtonHome.png", "ScenePilihBelajar/TitlePilihBelajar.png",
                    "ScenePilihBermain/TitlePilihBermain.png", "sfx/title_pilih_belajar", "sfx/title_pilih_bermain",
                    "sfx/drop", "sfx/theme", "sfx/gameplay1"},
                   {}};
    for (int c = 0; c < CultureCatalog::kCategoryCount; ++c) choices.names.push_back(CultureCatalog::categoryButtonImage(c));
    all.push_back(choices);

    Screen learn{"Learn",
                 {"BGMenu.png", "PanelKonten.png", "PanelKontenBawah.png", "PanelBintang.png", "ButtonBack.png",
                  "ButtonNext.png", "ButtonPrevious.png", "SceneBelajar/PanelTitleBelajar.png",
                  "SceneBelajar/PanelKontenPeta.png", "SceneBelajar/ButtonMode1.png", "SceneBelajar/ButtonMode2.png",
                  "SceneBelajar/ButtonAuto1.png", "SceneBelajar/ButtonAuto2.png", "SceneBelajar/ButtonKatagori.png",
                  "fonts/RifficFree-Bold.ttf", CultureCatalog::kDisebutVoice, CultureCatalog::kRumahVoice,
                  CultureCatalog::kTariVoice},
                 {}};
    for (int c = 0; c < CultureCatalog::kCategoryCount; ++c) {
        learn.names.push_back(CultureCatalog::categoryButtonImage(c));
        learn.names.push_back(CultureCatalog::titleVoiceName(c));
        learn.names.push_back(CultureCatalog::categoryVoice(c));
        for (int p = 0; p < CultureCatalog::kProvinceCount; ++p) {
            if (!CultureCatalog::learnShows(c, p)) continue;
            learn.names.push_back(CultureCatalog::itemPicture(c, p));
            learn.names.push_back(CultureCatalog::itemVoice(c, p));
            learn.names.push_back(CultureCatalog::mapPicture(p));
            learn.names.push_back(CultureCatalog::provinceVoice(p));
        }
    }
    all.push_back(learn);

    Screen quiz{"Quiz",
                {"BGMenu.png", "PanelKonten.png", "PanelKontenBawah.png", "PanelBintang.png", "ButtonBack.png",
                 "SceneBermainTebakCepat/PanelTimer.png", "SceneBermainTebakCepat/PanelNilai.png",
                 "SceneBermainTebakCepat/ButtonRepeatVoice.png", "DialogResultBintang/PanelResult.png",
                 "fonts/RifficFree-Bold.ttf", "sfx/gameplay1", "sfx/gameplay2", "sfx/drop", "sfx/timetick",
                 "sfx/timesover", "sfx/cring", "sfx/o_o", "sfx/fail2"},
                {{"CharaCowok", {"ResultSalah", "ResultBenar"}}, {"CharaCewek", {"ResultSalah", "ResultBenar"}}}};
    for (int k = 1; k <= 4; ++k) quiz.names.push_back("particles/Partikel" + std::to_string(k) + ".png");
    for (const char* v : kQuizVoices) quiz.names.push_back(std::string("sfx/yang_manakah_") + v);
    for (const char* v : kQuizTitles) quiz.names.push_back(std::string("sfx/title_bermain_") + v);
    for (int k = 0; k < static_cast<int>(praiseImages.size()); ++k) {
        quiz.names.push_back(praiseImages[k]);
        quiz.names.push_back(praiseVoice(k));
    }
    for (int c = 0; c < CultureCatalog::kCategoryCount; ++c)
        for (int p = 0; p < CultureCatalog::kProvinceCount; ++p)
            if (p != CultureCatalog::kSkippedProvince) quiz.names.push_back(CultureCatalog::itemPicture(c, p));
    for (int p = 0; p < CultureCatalog::kProvinceCount; ++p)
        if (p != CultureCatalog::kSkippedProvince) quiz.names.push_back(CultureCatalog::provinceVoice(p));
    all.push_back(quiz);

    Screen results{"Results",
                   {"DialogResultBintang/PanelResult.png", "DialogResultBintang/TitleResult.png",
                    "DialogResultBintang/TeksNilaiKamu.png", "DialogResultBintang/PanelNilaiResult.png",
                    "PanelBintang.png", "Bintang.png", "ButtonHome.png", "ButtonReplay.png", "fonts/Si Kancil.ttf",
                    "particles/Partikel1.png", "sfx/applause", "sfx/fail", "sfx/cring", "sfx/starhit1",
                    "sfx/starhit2", "sfx/starhit3", "sfx/theme"},
                   {{"CharaCowok", {"ResultSedih", "Idle", "Klik", "ResultSenang"}},
                    {"CharaCewek", {"ResultSedih", "Idle", "Klik", "ResultSenang"}}}};
    for (int k = 0; k < static_cast<int>(praiseImages.size()); ++k) {
        results.names.push_back(praiseImages[k]);
        results.names.push_back(praiseVoice(k));
    }
    all.push_back(results);

    all.push_back({"VideoDialogs",
                   {"PanelDialog.png", "ButtonTidak.png", "DialogKonfirmasiLihatVideo/ButtonYaLihatVideo.png",
                    "DialogKonfirmasiLihatVideo/TextDialogKonfirmasiLihatVideo.png",
                    "DialogKonfirmasiLihatVideo/TitleDapatkan1Bintang.png", "internal/data/AdColor.png",
                    "ButtonOK.png", "DialogVideoGagal/TextDialogKonfirmasiVideoGagalDiputar.png",
                    "DialogVideoGagal/TextDialogKonfirmasiTidakAdaInternet.png", "Bintang.png", "PanelBintang.png",
                    "PartikelGlow.png", "fonts/Curse Casual.ttf", "sfx/cring2", "sfx/cring3"},
                   {}});
    return all;
}

std::string missingName(const std::string& name) {
    const auto inAssets = [](const std::string& file) { return eng::Files::exists(eng::Files::assetsRoot() + file); };
    const auto inResources = [](const std::string& file) { return eng::Files::exists(KovraRes::respath + file); };
    bool found;
    if (startsWith(name, "splash/sfx/")) found = inAssets(name + ".ogg");
    else if (startsWith(name, "splash/") || startsWith(name, "internal/data/")) found = inAssets(name);
    else if (startsWith(name, "sfx/")) found = inResources(name + ".ogg");
    else if (startsWith(name, "internal/") || startsWith(name, "particles/") || startsWith(name, "fonts/") ||
             startsWith(name, "tpack/"))
        found = inResources(name);
    else {
        auto frame = eng::FrameCache::find(name);
        found = frame && !frame->empty();
    }
    return found ? std::string() : name;
}

} // namespace

const std::vector<Screen>& gameContent() {
    static const std::vector<Screen> all = build();
    return all;
}

const Screen& screen(const std::string& name) {
    for (const Screen& s : gameContent())
        if (s.name == name) return s;
    ADD_FAILURE() << "no screen " << name << " in the content list";
    static const Screen none;
    return none;
}

std::vector<std::string> missingFromPack(const Screen& screen) {
    std::vector<std::string> out;
    for (const std::string& name : screen.names) {
        const std::string missing = missingName(name);
        if (!missing.empty()) out.push_back(screen.name + ": " + missing);
    }
    for (const Skeleton& s : screen.skeletons) {
        const eng::skel::SkeletonData* data = KovraRes::getPreloadedSkeletonDataByName(s.name);
        if (!data) data = KovraRes::preloadSkeletonData(s.name, s.name, 1.0f);
        if (!data) {
            out.push_back(screen.name + ": skeleton " + s.name);
            continue;
        }
        for (const std::string& anim : s.animations)
            if (!data->findAnimation(anim)) out.push_back(screen.name + ": skeleton " + s.name + " animation " + anim);
    }
    return out;
}

} // namespace kvtest::content
