// The two exit dialogs over the main menu: which one the Back key opens,
// their opening lock, Review, Close, Exit to the good-bye, and the
// promotion picture's fit, impression and click.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ads/KovraCrossAds.h"
#include "ads/KovraCrossAdsDialog.h"
#include "core/GlobalVar.h"
#include "core/KovraGUI.h"
#include "eng/application.h"
#include "eng/random.h"
#include "eng/menu_item.h"
#include "eng/sprite.h"
#include "game/menu_helpers.h"
#include "menus/DialogExit.h"
#include "eng/skel/skeleton_node.h"
#include "menus/DialogExitAds.h"
#include "menus/SceneMenu.h"
#include "png_bytes.h"
#include "temp_dir.h"

namespace {

class ExitDialogs : public kvtest::MenuFixture {
protected:
    struct App : eng::Application {
        bool applicationDidFinishLaunching() override { return true; }
    };

    void SetUp() override {
        MenuFixture::SetUp();
        KovraCrossAds::adsVector.clear();
        KovraCrossAds::_packageName = "com.example.game";
        KovraCrossAdsDialog::shouldShowExitAds = true;
    }
    void TearDown() override {
        KovraCrossAds::adsVector.clear();
        MenuFixture::TearDown();
    }

    // The exit unit's picture in the cross-promotion cache, listed with `id`.
    void cachePicture(int w, int h, int id = 17, const std::string& unit = "exit_ads_id") {
        const std::string path = KovraCrossAds::picturePath(unit);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_TRUE(kvtest::writeFile(path, kvtest::greyPng(w, h)));
        KovraCrossAds::adsVector.push_back({id, unit, "http://127.0.0.1:9/" + unit + ".png"});
    }

    // A menu past its opening with the dialog the Back key opens (of class
    // D, or null), past the dialog's own opening unless asked otherwise.
    template <class D = ExitDialogBase> D* openWithBack(bool pastOpening = true) {
        if (!menu()) openMenu();
        h().seconds(1.1);
        h().back();
        D* d = kvtest::openDialog<D>();
        if (d && pastOpening) h().seconds(0.55);
        return d;
    }
    // The same on a new screen, the picture dialog's turn or not.
    ExitDialogBase* freshDialog(bool adsTurn, bool pastOpening) {
        prepare();
        KovraCrossAdsDialog::shouldShowExitAds = adsTurn;
        return openWithBack(pastOpening);
    }

    // The addresses asked for (for "http", the requests, not their answers,
    // which come whenever the worker is done).
    std::vector<std::string> urls(const std::string& ev, const std::string& part) const {
        std::vector<std::string> out;
        for (const eng::Record& r : h().journal(ev))
            if (r.str("url").find(part) != std::string::npos && (ev != "http" || r.str("op") == "get"))
                out.push_back(r.str("url"));
        return out;
    }

    App app_;
};

// The plain dialog every time without the picture; with it the two take
// turns, the picture dialog first.
TEST_F(ExitDialogs, BackTakesTurnsWhileThePictureIsCached) {
    openMenu();
    h().seconds(1.1);
    std::vector<int> opened;
    auto backAndClose = [&] {
        h().back();
        opened.push_back(KovraGUI::STATE_DIALOG);
        h().seconds(0.55);
        h().back();   // the dialog's Close; the menu must not act on the same release
        EXPECT_EQ(KovraGUI::STATE_DIALOG, opened.back()) << "still closing";
        h().seconds(0.2);
        EXPECT_EQ(KovraGUI::STATE_DIALOG, 0);
    };
    backAndClose();
    backAndClose();
    cachePicture(400, 300);
    backAndClose();
    backAndClose();
    backAndClose();
    EXPECT_EQ(opened, (std::vector<int>{1, 1, 2, 1, 2}));
}

TEST_F(ExitDialogs, NothingAnswersDuringTheHalfSecondOpening) {
    cachePicture(400, 300);
    for (const bool ads : {false, true}) {
        ExitDialogBase* d = freshDialog(ads, false);
        ASSERT_NE(d, nullptr);
        std::vector<eng::Node*> buttons = {d->closeButton, d->exitButton};
        if (auto* plain = dynamic_cast<DialogExit*>(d)) buttons.push_back(plain->reviewButton);
        if (auto* withAds = dynamic_cast<DialogExitAds*>(d)) buttons.push_back(withAds->installButton);
        for (int i = 0; i < 4; ++i) {
            for (eng::Node* b : buttons) tapNode(b);
            h().back();
            h().seconds(0.1);
        }
        EXPECT_EQ(countOf("sfx/touch"), 0u) << ads;
        EXPECT_EQ(KovraGUI::_currDialog, d) << ads;
        EXPECT_TRUE(javaCalls("showRate").empty());
        EXPECT_TRUE(h().journal("browser").empty());
        h().seconds(0.15);
        h().back();
        EXPECT_EQ(countOf("sfx/touch"), 1u) << "Back acts as Close once open";
    }
}

TEST_F(ExitDialogs, ReviewAsksForTheRatingEachTimeAndStaysOpen) {
    DialogExit* d = openWithBack<DialogExit>();
    ASSERT_NE(d, nullptr);
    for (int i = 0; i < 3; ++i) {
        tapNode(d->reviewButton);
        h().frames(2);
    }
    EXPECT_EQ(countOf("sfx/touch"), 3u);
    EXPECT_EQ(javaCalls("showRate").size(), 3u);
    const auto events = javaCalls("logEvent");
    ASSERT_EQ(events.size(), 3u);
    for (const eng::Record& e : events) EXPECT_EQ(javaArgs(e), (std::vector<std::string>{"Button", "Rate"}));
    EXPECT_EQ(KovraGUI::STATE_DIALOG, KovraGUI::DIALOG_EXIT);
    EXPECT_EQ(KovraGUI::_currDialog, d);
    EXPECT_FALSE(d->frozen);
}

// Exit forgets the dialog at once (it goes with the menu scene), stops the
// effects, and fades to the good-bye with the touch sound heard in the fade.
TEST_F(ExitDialogs, ExitLeavesForTheGoodbyeWithNothingRemembered) {
    cachePicture(400, 300);
    for (const bool ads : {false, true}) {
        ExitDialogBase* d = freshDialog(ads, true);
        ASSERT_NE(d, nullptr) << ads;
        EXPECT_EQ(dynamic_cast<DialogExitAds*>(d) != nullptr, ads);
        tapNode(d->exitButton);
        EXPECT_EQ(d->nextScene, ExitDialogBase::LEAVE_GAME);
        EXPECT_EQ(KovraGUI::STATE_DIALOG, 0) << ads;
        EXPECT_EQ(KovraGUI::_currDialog, nullptr) << ads;
        const auto effects = h().journal("effect");
        ASSERT_GE(effects.size(), 2u);
        EXPECT_EQ(effects[effects.size() - 2].str("op"), "stop-all");
        EXPECT_NE(effects.back().str("path").find("sfx/touch"), std::string::npos);
        h().frames(1);
        const eng::Record fade = h().last("scene");
        EXPECT_EQ(fade.str("layer"), "SceneBye") << ads;
        EXPECT_EQ(fade.str("transition"), "fade");
        EXPECT_NEAR(fade.num("duration"), 0.25, 1e-6);
        h().seconds(0.3);   // the menu and its dialog are gone
        EXPECT_EQ(layerClass(), "SceneBye");
    }
}

// Exit pressed at any moment of the menu's title cycle (every 0.05 s), for
// each of the five voice draws: the menu runs on through the fade, but none
// of its pending title steps may sound over the good-bye or bring the theme
// back. The ways out: both exit dialogs and the exit-ads overlay laid over
// the menu.
TEST_F(ExitDialogs, FromTheGoodbyeOnOnlyItsVoicePlays) {
    enum Way { PLAIN, PICTURE, OVERLAY };
    // The boy's step ends the cycle: 0.65 + 3.45 + A(N) + B(N) + 0.25 s.
    const std::map<int, double> cycleEnd = {
        {1, 8.8}, {2, 7.8}, {3, 10.85}, {4, 11.4}, {5, 9.0},
    };
    std::map<int, uint32_t> seedFor;
    for (uint32_t s = 1; seedFor.size() < 5 && s < 200; ++s) {
        eng::Random::seed(s);
        seedFor.emplace(GlobalVar::getRandom(1, 5), s);
    }
    ASSERT_EQ(seedFor.size(), 5u);

    std::vector<std::string> faults;
    int runs = 0;
    for (const auto& [n, end] : cycleEnd) {
        // From the first moment Exit can be pressed (the menu's 1 s opening,
        // then the dialog's 0.5 s) to past the cycle's end.
        for (int k = 0; 1.6 + 0.05 * k < end + 0.3; ++k) {
            const double exitAt = 1.6 + 0.05 * k;
            // The ways take turns: each one still presses Exit at least once
            // in every 0.25 s fade window before a step.
            {
                const Way way = static_cast<Way>(k % 3);
                prepare();
                KovraCrossAds::adsVector.clear();
                KovraCrossAdsDialog::shouldShowExitAds = way == PICTURE;
                cachePicture(400, 300);
                eng::Random::seed(seedFor[n]);
                SceneMenu* m = openMenu();
                h().seconds(exitAt - 0.55);
                if (way == OVERLAY) {
                    KovraCrossAdsDialog::showExitAds(m, "PanelDialog.png", "ButtonClose.png", nullptr, 300);
                    h().seconds(0.55);
                    h().tap(GlobalVar::winSize.x / 2 - 120, 192);
                } else {
                    h().back();
                    ExitDialogBase* d = kvtest::openDialog<ExitDialogBase>();
                    ASSERT_NE(d, nullptr);
                    h().seconds(0.55);
                    tapNode(d->exitButton);
                }
                ++runs;
                const size_t mark = h().journal().size();
                const auto pressed = sounds();
                if (pressed.empty() || pressed.back().first != "sfx/touch")
                    faults.push_back("N " + std::to_string(n) + " at " + std::to_string(exitAt) + ": Exit did not act");
                h().seconds(0.65);   // the fade, and the good-bye's voice at 0.3 s
                const auto all = h().journal();
                bool bye = false;
                for (size_t i = mark; i < all.size(); ++i) {
                    const eng::Record& r = all[i];
                    const bool play = r.str("op") == "play";
                    const std::string path = r.str("path");
                    if (r.ev == "effect" && play && path.find("sfx/bye.ogg") != std::string::npos) {
                        bye = true;
                    } else if ((r.ev == "effect" || r.ev == "music") && play) {
                        char line[160];
                        std::snprintf(line, sizeof line, "N %d, way %d, Exit at %.2f s: %s %s at +%.3f s", n,
                                      static_cast<int>(way), exitAt, r.ev.c_str(), path.c_str(),
                                      r.t - (h().time() - 0.65));
                        faults.push_back(line);
                    }
                }
                if (!bye) faults.push_back("N " + std::to_string(n) + " at " + std::to_string(exitAt) + ": no good-bye");
                EXPECT_EQ(layerClass(), "SceneBye");
            }
        }
    }
    EXPECT_GT(runs, 5 * 100);
    std::string first;
    for (size_t i = 0; i < faults.size() && i < 12; ++i) first += faults[i] + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults, the first:\n" << first;
}

TEST_F(ExitDialogs, CloseGivesTheMenuBack) {
    DialogExit* d = openWithBack<DialogExit>();
    ASSERT_NE(d, nullptr);
    tapNode(d->closeButton);
    EXPECT_EQ(KovraGUI::STATE_DIALOG, KovraGUI::DIALOG_EXIT) << "locked while it fades";
    h().seconds(0.2);
    EXPECT_EQ(KovraGUI::STATE_DIALOG, 0);
    EXPECT_EQ(layerClass(), "SceneMenu");
    tapNode(menu()->girlSkeleton);
    EXPECT_EQ(countOf("sfx/chara_cewek"), 1u);
}

// Both sides too large: the larger overflow in pixels decides, even when the
// other side stays too large; the settle scale never reaches zero.
TEST_F(ExitDialogs, PictureFitAndSettleScale) {
    struct Row {
        float w, h, f;
    };
    const Row rows[] = {
        {1200, 500, 595.0f / 1200}, {1000, 700, 0.595f},     {400, 300, 1.0f},   {595, 336, 1.0f},
        {700, 300, 595.0f / 700},   {500, 420, 336.0f / 420}, {695, 436, 336.0f / 436},   // a tie: the height
        {0, 0, 1.0f},
    };
    for (const Row& r : rows) EXPECT_FLOAT_EQ(DialogExitAds::fitFactor(r.w, r.h), r.f) << r.w << "x" << r.h;
    EXPECT_FLOAT_EQ(DialogExitAds::settleScale(1.0f), 0.95f);
    EXPECT_FLOAT_EQ(DialogExitAds::settleScale(0.5f), 0.45f);
    EXPECT_FLOAT_EQ(DialogExitAds::settleScale(0.05f), 0.05f);
    EXPECT_FLOAT_EQ(DialogExitAds::settleScale(0.03f), 0.03f);
}

// In the dialog: the picture enters at f + f / 3.5 and settles slightly
// under its fit, or at the fit itself when that would leave nothing.
TEST_F(ExitDialogs, ThePictureEntersAndSettlesByItsFit) {
    struct Row {
        int w, h;
        float f, settled;
    };
    const Row rows[] = {
        {1200, 500, 595.0f / 1200, 595.0f / 1200 - 0.05f},
        {400, 300, 1.0f, 0.95f},
        {12000, 100, 595.0f / 12000, 595.0f / 12000},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.w << "x" << r.h);
        prepare();
        KovraCrossAds::adsVector.clear();
        KovraCrossAdsDialog::shouldShowExitAds = true;
        cachePicture(r.w, r.h);
        DialogExitAds* d = openWithBack<DialogExitAds>(false);
        ASSERT_NE(d, nullptr);
        ASSERT_NE(d->picture, nullptr);
        EXPECT_NEAR(d->picture->getScale(), r.f + r.f / 3.5f, 1e-5);
        h().seconds(0.55);
        EXPECT_NEAR(d->picture->getScale(), r.settled, 1e-4);
        EXPECT_GT(d->picture->getScale(), 0.0f);
    }
}

TEST_F(ExitDialogs, ThePictureEntersSettlesCountsAndOpensTheUnit) {
    cachePicture(1200, 500, 17);
    DialogExitAds* d = openWithBack<DialogExitAds>(false);
    ASSERT_NE(d, nullptr);
    const float f = 595.0f / 1200;
    ASSERT_NE(d->picture, nullptr);
    EXPECT_NEAR(d->picture->getScale(), f + f / 3.5f, 1e-5);
    EXPECT_EQ(d->picture->getName(), "exit_ads_id");
    EXPECT_EQ(d->installButton->getName(), "exit_ads_id");
    EXPECT_EQ(urls("http", "/cross/v2/ads_view/17/com.example.game/android").size(), 1u) << "one impression";
    h().seconds(0.55);
    EXPECT_NEAR(d->picture->getScale(), f - 0.05f, 1e-4);

    tapNode(d->picture);
    tapNode(d->installButton);
    EXPECT_EQ(urls("browser", "/cross/v2/ads_click/17/com.example.game/android").size(), 2u);
    EXPECT_EQ(countOf("sfx/touch"), 2u);
    EXPECT_EQ(KovraGUI::_currDialog, d) << "it stays open";
    EXPECT_EQ(missingContentLines(), std::vector<std::string>{});
}

TEST_F(ExitDialogs, EnglishShowsAndOpensTheEnglishUnit) {
    GlobalVar::language = 1;
    cachePicture(400, 300, 23, "exit_ads_en");
    DialogExitAds* d = openWithBack<DialogExitAds>();
    GlobalVar::language = 0;
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->installButton->getName(), "exit_ads_en");
    EXPECT_EQ(urls("http", "/ads_view/23/").size(), 1u);
    tapNode(d->installButton);
    EXPECT_EQ(urls("browser", "/ads_click/23/").size(), 1u);
}

} // namespace
