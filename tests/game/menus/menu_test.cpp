// The main menu: what its creation sends and shows, the layout, the
// one-second opening lock, the four buttons, the title's voices drawn from
// the shared random engine, the characters' lock and the star panel.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "core/GlobalVar.h"
#include "core/KovraDB.h"
#include "core/KovraGUI.h"
#include "eng/label.h"
#include "eng/menu_item.h"
#include "eng/random.h"
#include "eng/skel/skeleton_node.h"
#include "eng/sprite.h"
#include "game/menu_helpers.h"
#include "menus/DialogExit.h"
#include "quiz/DialogKonfirmasiLihatVideo.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr double kNear = kFrame + 1e-6;

class MainMenu : public kvtest::MenuFixture {};

TEST_F(MainMenu, CreationReportsHidesTheBannerAndShowsTheStoredPoints) {
    KovraDB::incrementUserXP(41);
    SceneMenu* m = openMenu();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->xpLabel->getText(), "41");

    const auto screens = javaCalls(created, "logScreen");
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(javaArgs(screens[0]), std::vector<std::string>{"SceneMenu"});
    EXPECT_EQ(javaCalls(created, "hideBanner").size(), 1u);
    // The process's first interstitial request shows nothing and asks nothing.
    EXPECT_TRUE(javaCalls(created, "isInterstitialReady").empty());
    EXPECT_TRUE(javaCalls(created, "showInterstitialAds").empty());

    openMenu();
    EXPECT_EQ(javaCalls(created, "isInterstitialReady").size(), 1u) << "a later menu asks for an interstitial";
}

// On a 1366-wide window the box starts at 171 and the right edge is 342 further.
TEST_F(MainMenu, NodesStartAndLandWhereTheLayoutSays) {
    prepare({1366, 768});
    SceneMenu* m = openMenu();
    struct Place {
        const char* what;
        eng::Node* node;
        eng::Vec2 start, landed;
    };
    const Place places[] = {
        {"background", m->background, {683, 384}, {683, 384}},
        {"star panel", m->xpPanel, {1405, 711}, {1305, 711}},
        {"title", m->titleSprite, {683, 791}, {683, 591}},
        {"girl", m->girlSkeleton, {980, 38}, {980, 238}},
        {"boy", m->boySkeleton, {386, 38}, {386, 238}},
        {"play", m->playButton, {680, 235}, {780, 235}},
        {"learn", m->learnButton, {686, 235}, {586, 235}},
        {"parents", m->parentsButton, {1399, 516}, {1299, 516}},
        {"store", m->storeButton, {1299, 706}, {1299, 606}},
    };
    for (const Place& p : places) {
        EXPECT_NEAR(p.node->getPosition().x, p.start.x, 0.01) << p.what;
        EXPECT_NEAR(p.node->getPosition().y, p.start.y, 0.01) << p.what;
    }
    EXPECT_FALSE(m->girlSkeleton->isVisible());
    EXPECT_EQ(m->girlSkeleton->getName(), "sfx/chara_cewek");
    EXPECT_EQ(m->boySkeleton->getName(), "sfx/chara_cowok");
    EXPECT_EQ(m->girlSkeleton->currentAnimation(0), "Idle");
    EXPECT_EQ(m->storeButton->getScale(), 0.0f);
    EXPECT_EQ(m->playButton->getOpacity(), 0);

    h().seconds(1.1);
    for (const Place& p : places) {
        EXPECT_NEAR(p.node->getPosition().x, p.landed.x, 0.5) << p.what;
        EXPECT_NEAR(p.node->getPosition().y, p.landed.y, 0.5) << p.what;
    }
    EXPECT_TRUE(m->girlSkeleton->isVisible());
    EXPECT_EQ(m->playButton->getOpacity(), 255);
    EXPECT_EQ(missingContentLines(), std::vector<std::string>{});
}

TEST_F(MainMenu, NothingAnswersDuringTheOneSecondOpening) {
    SceneMenu* m = openMenu();
    for (double at : {0.3, 0.6, 0.95}) {
        h().seconds(at - h().time());
        for (eng::Node* n : {static_cast<eng::Node*>(m->playButton), static_cast<eng::Node*>(m->parentsButton),
                             static_cast<eng::Node*>(m->girlSkeleton), static_cast<eng::Node*>(m->xpPanel)})
            tapNode(n);
        h().back();
    }
    EXPECT_EQ(countOf("sfx/touch"), 0u);
    EXPECT_EQ(countOf("sfx/chara_cewek"), 0u);
    EXPECT_EQ(KovraGUI::STATE_DIALOG, 0);
    EXPECT_EQ(m->nextScene, 0);
    EXPECT_EQ(linesWith("not built yet"), 0u);

    h().seconds(0.1);   // past 1.0 s
    h().back();
    EXPECT_EQ(KovraGUI::STATE_DIALOG, KovraGUI::DIALOG_EXIT);
}

// A press fades to the button's own screen with its code; effects stop
// first and the touch sound comes after, heard in the fade.
TEST_F(MainMenu, EachButtonFadesToItsScreenWithItsCode) {
    struct Row {
        eng::ImageMenuItem* SceneMenu::*button;
        const char* target;
        int code;
    };
    const Row rows[] = {
        {&SceneMenu::playButton, "ScenePilihBermain", 2},
        {&SceneMenu::learnButton, "ScenePilihBelajar", 1},
        {&SceneMenu::parentsButton, "SceneKhususOrangTua", -1},
        {&SceneMenu::storeButton, "SceneTokoKovra", 101},
    };
    for (const Row& row : rows) {
        prepare();
        SceneMenu* m = openMenu();
        h().seconds(1.1);
        tapNode(m->*row.button);
        EXPECT_EQ(m->nextScene, row.code) << row.target;
        EXPECT_TRUE(m->frozen) << row.target;
        h().frames(1);
        ASSERT_EQ(h().count("scene"), 1u) << row.target;
        const eng::Record fade = h().last("scene");
        EXPECT_EQ(fade.str("layer"), row.target);
        EXPECT_EQ(fade.str("transition"), "fade") << row.target;
        EXPECT_NEAR(fade.num("duration"), 0.25, 1e-6) << row.target;
        const auto effects = h().journal("effect");
        auto stop = std::find_if(effects.begin(), effects.end(), [](const eng::Record& r) { return r.str("op") == "stop-all"; });
        ASSERT_NE(stop, effects.end());
        auto touch = std::find_if(stop, effects.end(),
                                  [](const eng::Record& r) { return r.str("path").find("sfx/touch") != std::string::npos; });
        EXPECT_NE(touch, effects.end()) << row.target;
        h().seconds(0.3);
        EXPECT_EQ(h().findByClass<SceneMenu>(), nullptr) << "the menu is gone after the fade: " << row.target;
        EXPECT_EQ(missingContentLines(), std::vector<std::string>{}) << row.target;
    }
}

// The value N of the title's voices, found by the draw the shared engine gives for a seed.
int drawFor(uint32_t seed) {
    eng::Random::seed(seed);
    return GlobalVar::getRandom(1, 5);
}

TEST_F(MainMenu, TitleVoicesFollowTheSharedRandomDraw) {
    struct Timing {
        double a, b;
        bool addOn;
    };
    const std::map<int, Timing> table = {
        {1, {4.45, 0, false}}, {2, {3.45, 0, false}}, {3, {4.2, 2.3, true}}, {4, {3.4, 3.65, true}}, {5, {4.65, 0, false}},
    };
    std::map<int, uint32_t> seedFor;
    for (uint32_t s = 1; seedFor.size() < 5 && s < 200; ++s) seedFor.emplace(drawFor(s), s);
    ASSERT_EQ(seedFor.size(), 5u);

    for (const auto& [n, timing] : table) {
        SCOPED_TRACE(n);
        prepare();
        eng::Random::seed(seedFor[n]);
        SceneMenu* m = openMenu();
        const double landed = 0.65, sub = landed + 3.45, girl = sub + timing.a + timing.b;
        h().seconds(girl - 0.1);
        EXPECT_EQ(m->titleSprite->getTag(), SceneMenu::TAG_BUSY);
        h().seconds(0.5);
        EXPECT_EQ(m->titleSprite->getTag(), SceneMenu::TAG_IDLE);

        char voice[32], addOn[32];
        std::snprintf(voice, sizeof voice, "sfx/title_sub%d", n);
        std::snprintf(addOn, sizeof addOn, "sfx/title_sub%dadd", n);
        const std::vector<std::pair<std::string, double>> want = [&] {
            std::vector<std::pair<std::string, double>> w = {{"sfx/bubble", 0.25}, {"sfx/bubble", 0.35},
                                                             {"sfx/crash", 0.40},  {"sfx/title", landed},
                                                             {voice, sub}};
            if (timing.addOn) w.emplace_back(addOn, sub + timing.a);
            w.emplace_back("sfx/chara_cewek", girl);
            w.emplace_back("sfx/chara_cowok", girl + 0.25);
            return w;
        }();
        ASSERT_NO_FATAL_FAILURE(kvtest::expectTimeline(sounds(), want, kNear));
        const eng::Record theme = h().last("music");
        EXPECT_NE(theme.str("path").find("sfx/theme"), std::string::npos);
        EXPECT_NEAR(theme.t, sub, kNear);
    }
}

// A dialog open at the sub-voice step: the music starts, the voices do not.
TEST_F(MainMenu, WithADialogOpenTheMusicStartsButNoVoice) {
    eng::Random::seed(1);
    const int n = drawFor(1);
    eng::Random::seed(1);
    openMenu();
    h().seconds(1.1);
    h().back();
    ASSERT_NE(kvtest::openDialog<DialogExit>(), nullptr);
    h().seconds(12);
    EXPECT_EQ(h().last("music").str("op"), "play");
    char voice[32];
    std::snprintf(voice, sizeof voice, "sfx/title_sub%d", n);
    EXPECT_EQ(countOf(voice), 0u);
    EXPECT_EQ(countOf(std::string(voice) + "add"), 0u);
    EXPECT_EQ(countOf("sfx/title"), 1u) << "only the one before the dialog";
}

TEST_F(MainMenu, ATitleTapWhileItAnimatesDoesNothing) {
    SceneMenu* m = openMenu();
    h().seconds(1.1);
    tapNode(m->titleSprite);
    EXPECT_EQ(countOf("sfx/title"), 1u) << "the entrance's own animation still runs";
    h().seconds(12);   // past the girl step of every N
    tapNode(m->titleSprite);
    tapNode(m->titleSprite);
    EXPECT_EQ(countOf("sfx/title"), 2u);
    EXPECT_EQ(m->titleSprite->getTag(), SceneMenu::TAG_BUSY);
}

TEST_F(MainMenu, ACharacterAnswersOnceInThreeSeconds) {
    for (const bool girl : {true, false}) {
        prepare();
        SceneMenu* m = openMenu();
        eng::skel::SkeletonNode* who = girl ? m->girlSkeleton : m->boySkeleton;
        const std::string voice = who->getName();
        h().seconds(1.1);
        tapNode(who);
        EXPECT_EQ(who->getTag(), SceneMenu::TAG_BUSY);
        EXPECT_EQ(who->currentAnimation(1), "Klik");
        EXPECT_EQ(who->queuedCount(1), 1u);
        EXPECT_EQ(who->currentAnimation(0), "") << "its other tracks are cleared";
        h().seconds(2.9);
        tapNode(who);
        EXPECT_EQ(countOf(voice), 1u) << voice;
        h().seconds(0.15);
        EXPECT_EQ(who->getTag(), SceneMenu::TAG_IDLE);
        tapNode(who);
        ASSERT_EQ(timesOf(voice).size(), 2u) << voice;
        EXPECT_NEAR(timesOf(voice)[1] - timesOf(voice)[0], 3.05, 0.05);
    }
}

TEST_F(MainMenu, TheStarPanelOffersTheVideoAndPops) {
    SceneMenu* m = openMenu();
    h().seconds(1.1);
    tapNode(m->xpPanel);
    EXPECT_FLOAT_EQ(m->xpPanel->getScale(), 1.2f);
    EXPECT_EQ(KovraGUI::STATE_DIALOG, KovraGUI::DIALOG_KONFIRMASI_VIDEO);
    ASSERT_NE(kvtest::openDialog<DialogKonfirmasiLihatVideo>(), nullptr);
    EXPECT_EQ(kvtest::openDialog<DialogKonfirmasiLihatVideo>()->getParent(), m);
    h().seconds(0.3);
    EXPECT_NEAR(m->xpPanel->getScale(), 1.0f, 0.01) << "its idle loop's settle runs alongside";
}

} // namespace
