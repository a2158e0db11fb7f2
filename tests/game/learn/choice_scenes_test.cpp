// The two category choices: the opening's sounds and lock, the choice of
// a category, Home and the Back key, and the music each leaves playing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/CustomVar.h"
#include "core/GlobalVar.h"
#include "core/KovraScenes.h"
#include "eng/touch.h"
#include "game/learn_helpers.h"
#include "learn/ScenePilihBelajar.h"
#include "learn/ScenePilihBermain.h"
#include "quiz/SceneBermainTebakCepat.h"

namespace {

using namespace kvtest::learn;

struct Choice {
    const char* name;
    std::function<eng::Scene*()> make;
    double opening;
    const char* target;       // where a category leads
    const char* musicAfter;   // music playing once the choice has led on
};

const Choice kChoices[] = {
    {"learn", [] { return ScenePilihBelajar::scene(); }, 2.16, "SceneBelajar", "sfx/gameplay1.ogg"},
    {"play", [] { return ScenePilihBermain::scene(); }, 1.5, "SceneBermainTebakCepat", "sfx/gameplay2.ogg"},
};

class ChoiceScenes : public kvtest::SceneFixture {
protected:
    double open(const Choice& c) {
        start(eng::Scene::create());
        return enter(h(), c.make());
    }
};

TEST_F(ChoiceScenes, OpeningIgnoresPressesAndBack) {
    for (const Choice& c : kChoices) {
        SCOPED_TRACE(c.name);
        prepare();
        CustomVar::ID_LEARN = 5;
        open(c);
        h().seconds(c.opening - 0.2);
        tapNode(itemWith(h(), "ButtonSenjataDaerah.png"));
        tapNode(itemWith(h(), "ButtonHome.png"));
        h().back();
        h().frames(2);
        EXPECT_EQ(CustomVar::ID_LEARN, 5);
        EXPECT_EQ(countOf("sfx/touch"), 0u);
        EXPECT_EQ(lastSwitch(h()), "");
        EXPECT_EQ(missingContentLines(), std::vector<std::string>{});
    }
}

TEST_F(ChoiceScenes, BottomLeftChoosesWeaponsAndLeadsOn) {
    for (const Choice& c : kChoices) {
        SCOPED_TRACE(c.name);
        prepare();
        open(c);
        h().seconds(c.opening + 0.1);
        tapNode(itemWith(h(), "ButtonSenjataDaerah.png"));
        h().frames(1);
        EXPECT_EQ(CustomVar::ID_LEARN, 3);
        EXPECT_GE(countOf("sfx/touch"), 1u);
        EXPECT_EQ(lastMusic(h()), c.musicAfter);
        EXPECT_TRUE(eng::AudioEngine::isMusicPlaying());
        EXPECT_EQ(lastSwitch(h()), c.target);
    }
}

// The music heard in the quiz is the quiz's own: with a plain scene in its
// place, the main theme plays on through the play choice.
TEST_F(ChoiceScenes, PlayChoiceChangesNoMusic) {
    struct Restore {
        ~Restore() { KovraScenes::registerScene("SceneBermainTebakCepat", [] { return SceneBermainTebakCepat::scene(); }); }
    } restore;
    KovraScenes::registerScene("SceneBermainTebakCepat", [] { return eng::Scene::create(); });
    open(kChoices[1]);
    h().seconds(kChoices[1].opening + 0.1);
    const size_t before = h().count("music");
    tapNode(itemWith(h(), "ButtonRumahAdat.png"));
    h().seconds(0.5);
    EXPECT_EQ(CustomVar::ID_LEARN, 1);
    EXPECT_EQ(h().count("music"), before);
    EXPECT_EQ(lastMusic(h()), "sfx/theme.ogg");
    EXPECT_TRUE(eng::AudioEngine::isMusicPlaying());
}

TEST_F(ChoiceScenes, BackKeyIsHomeAndKeepsTheMainTheme) {
    for (const Choice& c : kChoices) {
        for (bool key : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (key ? " key" : " button"));
            prepare();
            CustomVar::ID_LEARN = 4;
            open(c);
            h().seconds(c.opening + 0.1);
            if (key) {
                h().back();
            } else {
                tapNode(itemWith(h(), "ButtonHome.png"));
            }
            h().frames(1);
            EXPECT_GE(countOf("sfx/touch"), 1u);
            EXPECT_EQ(CustomVar::ID_LEARN, 4);
            EXPECT_EQ(lastSwitch(h()), "SceneMenu");
            EXPECT_EQ(lastMusic(h()), "sfx/theme.ogg");
            EXPECT_TRUE(eng::AudioEngine::isMusicPlaying());
        }
    }
}

TEST_F(ChoiceScenes, OpeningSounds) {
    const double t0 = open(kChoices[0]);
    h().seconds(3);
    auto got = soundsAfter(sounds(), t0);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].first, "sfx/title_pilih_belajar");
    EXPECT_NEAR(got[0].second, 0, kFrame);
    EXPECT_EQ(lastMusic(h()), "sfx/theme.ogg");

    prepare();
    const double t1 = open(kChoices[1]);
    h().seconds(3);
    got = soundsAfter(sounds(), t1);
    ASSERT_EQ(got.size(), 7u);
    EXPECT_EQ(got[0].first, "sfx/title_pilih_bermain");
    EXPECT_NEAR(got[0].second, 0, kFrame);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(got[i + 1].first, "sfx/drop");
        EXPECT_NEAR(got[i + 1].second, 0.15 + 0.2 * i, 1.5 * kFrame) << i;
    }
    EXPECT_EQ(lastMusic(h()), "sfx/theme.ogg");
}

// The learn choice's buttons come back to their places in the centred
// layout box; Home keeps to the window's left edge.
TEST_F(ChoiceScenes, ButtonsEndInTheirRows) {
    prepare({1366, 768});
    open(kChoices[0]);
    h().seconds(2.0);
    EXPECT_NEAR(itemWith(h(), "ButtonHome.png")->getPositionX(), 70, 0.01);
    const eng::Rect bottomLeft = kvtest::Harness::worldBox(itemWith(h(), "ButtonSenjataDaerah.png"));
    const eng::Rect topRight = kvtest::Harness::worldBox(itemWith(h(), "ButtonTarianDaerah.png"));
    EXPECT_NEAR(bottomLeft.midX(), GlobalVar::relativeSize.x + 202, 1);
    EXPECT_NEAR(bottomLeft.midY(), 212, 11);
    EXPECT_NEAR(topRight.midX(), GlobalVar::relativeSize.x + 810, 1);
    EXPECT_NEAR(topRight.midY(), 480, 11);
}

} // namespace
