// Learn mode one: the voice sequence, stepping with wrap-around and the
// foods gap, the step lock, auto play, the category menu, the picture tap
// and the dance page, and where the buttons lead.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <cmath>

#include "core/CustomVar.h"
#include "core/GlobalVar.h"
#include "core/KovraGUI.h"
#include "eng/label.h"
#include "game/learn_helpers.h"
#include "learn/CultureCatalog.h"
#include "learn/SceneBelajar.h"

namespace {

using namespace kvtest::learn;
using Timeline = std::vector<std::pair<std::string, double>>;

constexpr double kOpening = 2.75;

class LearnModeOne : public kvtest::SceneFixture {
protected:
    double open(int category) {
        CustomVar::ID_LEARN = category;
        start(eng::Scene::create());
        return enter(h(), SceneBelajar::scene());
    }
    SceneBelajar* scene() const { return dynamic_cast<SceneBelajar*>(layer()); }
    eng::ImageMenuItem* next() const { return itemWith(h(), "ButtonNext.png"); }
    eng::ImageMenuItem* previous() const { return itemWith(h(), "ButtonPrevious.png"); }
    eng::ToggleMenuItem* autoToggle() const { return toggleWith(h(), "SceneBelajar/ButtonAuto2.png"); }
    eng::ToggleMenuItem* modeToggle() const { return toggleWith(h(), "SceneBelajar/ButtonMode1.png"); }
    eng::Sprite* picture() const {
        const std::string frame = CultureCatalog::itemPicture(CustomVar::ID_LEARN, scene()->provinceIndex);
        return dynamic_cast<eng::Sprite*>(
            h().find([&](eng::Node* n) { return n->getParent() == layer() && frameOf(n) == frame; }));
    }
    std::string labelAt(float boxX, float boxY) const {
        eng::Node* n = h().find([&](eng::Node* n) {
            auto* l = dynamic_cast<eng::Label*>(n);
            return l && l->getParent() == layer() && std::abs(l->getPositionX() - GlobalVar::relativeSize.x - boxX) < 1 &&
                   std::abs(l->getPositionY() - boxY) < 1;
        });
        return n ? dynamic_cast<eng::Label*>(n)->getText() : "";
    }
    Timeline voicesBetween(double t0, double from, double to) const {
        Timeline out;
        for (const auto& s : soundsAfter(sounds(), t0))
            if (s.second >= from - 1e-6 && s.second < to) out.push_back(s);
        return out;
    }
};

// The first view starts when the opening ends, with the title first; a
// later view starts with the touch of Next. Houses and dances add their
// connector, and their item comes later after the first view.
TEST_F(LearnModeOne, VoiceTimelineFirstAndLaterViews) {
    struct Case {
        int category;
        Timeline first, later;   // later: from the press of Next
    };
    const double o = kOpening;
    const Case cases[] = {
        {Rumah,
         {{"sfx/title_rumah", 0}, {"sfx/rumah_adat", o}, {"sfx/propinsi1", o + 1.6}, {"sfx/disebut", o + 3.85},
          {"sfx/rumah", o + 4.5}, {"sfx/rumah1", o + 4.9}},
         {{"sfx/touch", 0}, {"sfx/rumah_adat", 0}, {"sfx/propinsi2", 1.6}, {"sfx/disebut", 3.85}, {"sfx/rumah", 4.5},
          {"sfx/rumah2", 5.2}}},
        {Tarian,
         {{"sfx/title_tarian", 0}, {"sfx/tarian_daerah", o}, {"sfx/propinsi1", o + 1.6}, {"sfx/disebut", o + 3.85},
          {"sfx/tari", o + 4.5}, {"sfx/tarian1", o + 4.9}},
         {{"sfx/touch", 0}, {"sfx/tarian_daerah", 0}, {"sfx/propinsi2", 1.6}, {"sfx/disebut", 3.85}, {"sfx/tari", 4.5},
          {"sfx/tarian2", 5.2}}},
        {Pakaian,
         {{"sfx/title_pakaian", 0}, {"sfx/pakaian_adat", o}, {"sfx/propinsi1", o + 1.6}, {"sfx/disebut", o + 3.85},
          {"sfx/pakaian1", o + 4.5}},
         {{"sfx/touch", 0}, {"sfx/pakaian_adat", 0}, {"sfx/propinsi2", 1.6}, {"sfx/disebut", 3.85},
          {"sfx/pakaian2", 4.5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        prepare();
        const double t0 = open(c.category);
        h().seconds(9);
        kvtest::expectTimeline(voicesBetween(t0, 0, 9), c.first, 1.5 * kFrame);
        const double tNext = h().time() - t0;
        // The sound service stops every effect on Next; the order within
        // the frame puts the touch before the category voice.
        tapNode(next());
        h().seconds(6);
        Timeline later;
        for (auto& [name, t] : voicesBetween(t0, tNext, tNext + 6)) later.emplace_back(name, t - tNext);
        kvtest::expectTimeline(later, c.later, 1.5 * kFrame);
        EXPECT_EQ(labelAt(512, 105), CultureCatalog::itemName(c.category, 1));
        EXPECT_EQ(labelAt(587, 578), "SUMATERA UTARA");
        EXPECT_EQ(labelAt(512, 724), CultureCatalog::learnTitleText(c.category));
    }
}

TEST_F(LearnModeOne, StepsWrapAroundAndFoodsSkipProvince23) {
    struct Case {
        int category, from;
        bool forward;
        int to;
    };
    const Case cases[] = {
        {Senjata, 32, true, 0}, {Senjata, 0, false, 32}, {Senjata, 22, true, 23}, {Senjata, 24, false, 23},
        {Makanan, 22, true, 24}, {Makanan, 24, false, 22}, {Makanan, 32, true, 0}, {Makanan, 0, false, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.category) + " from " + std::to_string(c.from) + (c.forward ? " next" : " back"));
        prepare();
        open(c.category);
        h().seconds(kOpening + 1);
        scene()->provinceIndex = c.from;
        tapNode(c.forward ? next() : previous());
        h().seconds(1.2);
        EXPECT_EQ(scene()->provinceIndex, c.to);
        EXPECT_EQ(frameOf(picture()), CultureCatalog::itemPicture(c.category, c.to));
        EXPECT_EQ(labelAt(512, 105), CultureCatalog::itemName(c.category, c.to));
        // The map follows.
        EXPECT_NE(h().find([&](eng::Node* n) { return frameOf(n) == CultureCatalog::mapPicture(c.to); }), nullptr);
    }
}

TEST_F(LearnModeOne, NextAndBackAreLockedForOneSecondAfterAStep) {
    open(Senjata);
    h().seconds(kOpening + 1);
    tapNode(next());
    h().seconds(0.5);
    tapNode(next());
    h().back();
    h().frames(1);
    EXPECT_EQ(scene()->provinceIndex, 1);
    EXPECT_EQ(lastSwitch(h()), "");
    h().seconds(0.6);
    tapNode(next());
    EXPECT_EQ(scene()->provinceIndex, 2);
}

// Auto play starts at province 0 whatever was shown, hides the arrows and
// steps every 550 frames.
TEST_F(LearnModeOne, AutoPlayStartsAtZeroAndStepsEvery550Frames) {
    open(Senjata);
    h().seconds(kOpening + 1);
    tapNode(next());
    h().seconds(1.2);
    tapNode(next());
    h().seconds(1.2);
    ASSERT_EQ(scene()->provinceIndex, 2);

    tapNode(autoToggle());
    EXPECT_EQ(autoToggle()->getSelectedIndex(), 1);
    EXPECT_EQ(scene()->provinceIndex, 0);
    EXPECT_FALSE(next()->isVisible());
    EXPECT_FALSE(previous()->isVisible());
    h().frames(549);
    EXPECT_EQ(scene()->provinceIndex, 0);
    // The sequence of province 2 was cut; province 0's played whole.
    EXPECT_EQ(countOf("sfx/propinsi3"), 0u);
    EXPECT_EQ(countOf("sfx/senjata3"), 0u);
    EXPECT_EQ(countOf("sfx/senjata1"), 1u);
    h().frames(1);
    EXPECT_EQ(scene()->provinceIndex, 1);
    h().frames(550);
    EXPECT_EQ(scene()->provinceIndex, 2);
    // Next and Previous stay hidden and disabled through the steps.
    EXPECT_FALSE(next()->isVisible());
    EXPECT_FALSE(next()->isEnabled());

    // A tap on the picture does nothing while auto play is on.
    h().seconds(2);
    eng::Journal::instance().clear();
    const size_t before = sounds().size();
    tapNode(picture());
    EXPECT_EQ(picture()->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(sounds().size(), before);

    tapNode(autoToggle());
    EXPECT_TRUE(next()->isVisible());
    EXPECT_TRUE(next()->isEnabled());
}

// Turning auto play on, off and on again within a second must not leave
// the scene locked.
TEST_F(LearnModeOne, AutoOnOffOnQuicklyLeavesNothingLocked) {
    open(Senjata);
    h().seconds(kOpening + 1);
    tapNode(autoToggle());
    h().seconds(0.3);
    tapNode(autoToggle());
    h().seconds(0.3);
    tapNode(autoToggle());
    ASSERT_EQ(autoToggle()->getSelectedIndex(), 1);
    EXPECT_EQ(scene()->provinceIndex, 0);
    h().seconds(1.2);
    EXPECT_FALSE(scene()->frozen);
    EXPECT_TRUE(modeToggle()->isEnabled());
    h().seconds(8.5);
    EXPECT_EQ(scene()->provinceIndex, 1) << "the second step came";
    h().seconds(1.2);
    tapNode(autoToggle());
    h().seconds(0.3);
    tapNode(next());
    EXPECT_EQ(scene()->provinceIndex, 2);
}

TEST_F(LearnModeOne, CategoryMenuRestartsInAnotherCategory) {
    open(AlatMusik);
    h().seconds(kOpening + 1);
    eng::ImageMenuItem* menuButton = itemWith(h(), "SceneBelajar/ButtonKatagori.png");
    EXPECT_FALSE(itemWith(h(), "ButtonTarianDaerah.png")->isVisible());
    tapNode(menuButton);
    EXPECT_EQ(menuButton->getTag(), 1);
    EXPECT_FLOAT_EQ(menuButton->getRotation(), 0);
    EXPECT_TRUE(itemWith(h(), "ButtonTarianDaerah.png")->isVisible());
    EXPECT_FALSE(itemWith(h(), "ButtonAlatMusikDaerah.png")->isEnabled()) << "the current category";
    EXPECT_TRUE(itemWith(h(), "ButtonTarianDaerah.png")->isEnabled());
    tapNode(menuButton);
    EXPECT_EQ(menuButton->getTag(), 0);
    EXPECT_FALSE(itemWith(h(), "ButtonTarianDaerah.png")->isVisible());

    tapNode(menuButton);
    tapNode(itemWith(h(), "ButtonTarianDaerah.png"));
    h().frames(1);
    EXPECT_EQ(CustomVar::ID_LEARN, Tarian);
    EXPECT_EQ(lastSwitch(h()), "SceneBelajar");
    h().seconds(0.5);
    EXPECT_EQ(scene()->provinceIndex, 0);
}

// A tap on the picture wobbles it and says the item again unless a voice
// sequence is still running; for dances it also opens the dance page.
TEST_F(LearnModeOne, PictureTap) {
    struct Case {
        int category;
        double tapAfterSequence;   // seconds after the first view's sequence started
        bool voice;
    };
    const Case cases[] = {
        {Rumah, 4.6, true},    // busy ends at the connector in the first view
        {Rumah, 4.4, false},
        {Senjata, 6.0, true},
        {Tarian, 2.0, false},  // the page opens all the same
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.category) + " at " + std::to_string(c.tapAfterSequence));
        prepare();
        open(c.category);
        h().seconds(kOpening + c.tapAfterSequence);
        const size_t before = sounds().size();
        tapNode(picture());
        EXPECT_GT(picture()->getNumberOfRunningActions(), 0u) << "it wobbles";
        EXPECT_FALSE(next()->isEnabled());
        const auto all = sounds();
        const bool replayed = all.size() > before && all.back().first == CultureCatalog::itemVoice(c.category, 0);
        EXPECT_EQ(replayed, c.voice);
        EXPECT_EQ(KovraGUI::STATE_DIALOG, c.category == Tarian ? KovraGUI::DIALOG_BELAJAR_DETAIL : 0);
        h().seconds(2.3);
        EXPECT_TRUE(next()->isEnabled()) << "enabled again after the wobble";
        EXPECT_EQ(picture()->getRotation(), 0);
    }
}

// A picture tapped just after auto play went off (inside the toggle's own
// 0.25 s re-enable step, or after it) holds the auto toggle through its
// whole wobble: a tap on it does nothing until the wobble's release step.
TEST_F(LearnModeOne, AWobbleJustAfterAutoWentOffHoldsTheToggleToItsRelease) {
    for (const double after : {0.05, 0.2, 0.4}) {
        SCOPED_TRACE(after);
        prepare();
        open(Senjata);
        h().seconds(kOpening + 1);
        tapNode(autoToggle());   // on: the step to province 0 and its 1 s lock
        h().seconds(1.2);
        tapNode(autoToggle());   // off
        ASSERT_EQ(autoToggle()->getSelectedIndex(), 0);
        h().seconds(after);
        tapNode(picture());
        ASSERT_GT(picture()->getNumberOfRunningActions(), 0u) << "it wobbles";
        int frames = 0;
        while (picture()->getNumberOfRunningActions() > 0 && frames < 300) {
            ASSERT_FALSE(autoToggle()->isEnabled()) << "frame " << frames << " of the wobble";
            if (frames % 30 == 15) tapNode(autoToggle());
            h().frames(1);
            ++frames;
        }
        EXPECT_NEAR(frames, 2.2 * 60, 1);
        EXPECT_EQ(autoToggle()->getSelectedIndex(), 0) << "the taps during the wobble did nothing";
        EXPECT_EQ(picture()->getPositionY(), 330) << "the picture is back in its place";
        EXPECT_TRUE(autoToggle()->isEnabled()) << "the release step enables it";
        tapNode(autoToggle());
        EXPECT_EQ(autoToggle()->getSelectedIndex(), 1);
    }
}

// Later views keep the voice busy until the item at 5.2 s.
TEST_F(LearnModeOne, LaterViewOfHousesStaysBusyUntilTheItem) {
    open(Rumah);
    h().seconds(kOpening + 6);
    tapNode(next());
    h().seconds(4.6);
    EXPECT_TRUE(scene()->voiceBusy);
    h().seconds(0.7);
    EXPECT_FALSE(scene()->voiceBusy);
}

TEST_F(LearnModeOne, DancePageTakesTheBackKeyNotTheScene) {
    open(Tarian);
    h().seconds(kOpening + 6);
    scene()->provinceIndex = 0;
    tapNode(picture());
    h().frames(1);
    EXPECT_EQ(CustomVar::ID_VIEW, 0);
    ASSERT_EQ(KovraGUI::STATE_DIALOG, KovraGUI::DIALOG_BELAJAR_DETAIL);
    h().seconds(0.6);
    h().back();
    h().seconds(0.3);
    EXPECT_EQ(KovraGUI::STATE_DIALOG, 0);
    EXPECT_EQ(lastSwitch(h()), "") << "the scene stayed";
    h().back();
    h().frames(1);
    EXPECT_EQ(lastSwitch(h()), "ScenePilihBelajar");
    EXPECT_EQ(lastMusic(h()), "sfx/theme.ogg");
}

// On a window wider than the layout box the top row keeps to the window's
// edges while the rest follows the centred box.
TEST_F(LearnModeOne, LayoutOnAWideWindow) {
    prepare({1366, 768});
    open(Senjata);
    h().seconds(kOpening + 1);
    const float r = GlobalVar::relativeSize.x;
    ASSERT_FLOAT_EQ(r, 171);
    struct Case {
        const char* what;
        const eng::Node* node;
        float x, y;   // y < 0: not checked (the arrows bob)
    };
    const Case cases[] = {
        {"back", itemWith(h(), "ButtonBack.png"), 44, 722},
        {"mode", modeToggle(), 166, 724},
        {"auto", autoToggle(), 1366 - 94, 724},
        {"category menu", itemWith(h(), "SceneBelajar/ButtonKatagori.png"), 1366 - 223, 723},
        {"dances button", itemWith(h(), "ButtonTarianDaerah.png"), r + 472, 723},
        {"next", next(), r + 758, -1},
        {"previous", previous(), r + 265, -1},
        {"picture", picture(), r + 512, 330},
        {"map", h().find([](eng::Node* n) { return frameOf(n) == "SceneBelajar/Peta1.png"; }), r + 314, 578},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.node, nullptr) << c.what;
        EXPECT_NEAR(c.node->getPositionX(), c.x, 0.01) << c.what;
        if (c.y >= 0) {
            EXPECT_NEAR(c.node->getPositionY(), c.y, 0.01) << c.what;
        }
    }
    EXPECT_EQ(labelAt(512, 724), "SENJATA DAERAH");
}

TEST_F(LearnModeOne, ModeToggleLeadsToTheGridOnTheSameCategory) {
    open(Makanan);
    h().seconds(kOpening + 1);
    tapNode(modeToggle());
    h().frames(1);
    EXPECT_EQ(lastSwitch(h()), "SceneBelajarMode2");
    EXPECT_EQ(CustomVar::ID_LEARN, Makanan);
}

} // namespace
