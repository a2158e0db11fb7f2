// Learn mode two: the grid, the pop-up with its voices and locks, endless
// auto play, and where the buttons lead.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/CustomVar.h"
#include "eng/label.h"
#include "game/learn_helpers.h"
#include "learn/CultureCatalog.h"
#include "learn/SceneBelajarMode2.h"

namespace {

using namespace kvtest::learn;

constexpr double kOpening = 2.75;

class LearnModeTwo : public kvtest::SceneFixture {
protected:
    double open(int category) {
        CustomVar::ID_LEARN = category;
        start(eng::Scene::create());
        return enter(h(), SceneBelajarMode2::scene());
    }
    SceneBelajarMode2* scene() const { return dynamic_cast<SceneBelajarMode2*>(layer()); }
    eng::ToggleMenuItem* autoToggle() const { return toggleWith(h(), "SceneBelajar/ButtonAuto2.png"); }
    eng::ToggleMenuItem* modeToggle() const { return toggleWith(h(), "SceneBelajar/ButtonMode2.png"); }
    size_t nodeCount() const { return h().findAll([](eng::Node*) { return true; }).size(); }
    // Whether a pop-up shows the picture now (the grid's own do not count).
    bool showing(const std::string& frame) const {
        return h().find([&](eng::Node* n) {
            return frameOf(n) == frame && !dynamic_cast<eng::ui::Button*>(n->getParent());
        }) != nullptr;
    }
};

TEST_F(LearnModeTwo, GridPositionsTagsAndPopInDelays) {
    for (int c : {Pakaian, Makanan}) {
        SCOPED_TRACE(c);
        prepare();
        open(c);
        h().seconds(kOpening + 0.05);
        const auto& grid = scene()->gridButtons;
        const bool foods = c == Makanan;
        ASSERT_EQ(grid.size(), foods ? 32u : 33u);
        for (size_t n = 0; n < grid.size(); ++n) {
            const int p = static_cast<int>(n) + (foods && n >= 23 ? 1 : 0);
            EXPECT_EQ(grid[n]->getTag(), p);
            EXPECT_FLOAT_EQ(grid[n]->getPositionX(), 71 + 180 * static_cast<float>(n % 4)) << n;
            EXPECT_FLOAT_EQ(grid[n]->getPositionY(), 1520 - 180 * static_cast<float>(n / 4)) << n;
            EXPECT_EQ(frameOf(grid[n]->getNormalImage()), CultureCatalog::itemPicture(c, p));
        }
        EXPECT_FLOAT_EQ(grid.back()->getPositionY(), foods ? 260 : 80);
        EXPECT_FLOAT_EQ(grid.back()->getPositionX(), foods ? 611 : 71);

        // Each waits by its province: 24 (foods' 24th button) 0.1 s after 22.
        eng::ui::Button* p22 = grid[22];
        eng::ui::Button* p24 = grid[foods ? 23 : 24];
        h().seconds(1.1 - 0.05 - kFrame);
        EXPECT_FLOAT_EQ(p22->getScale(), 0);
        h().seconds(0.1);
        EXPECT_GT(p22->getScale(), 0);
        EXPECT_FLOAT_EQ(p24->getScale(), 0);
        h().seconds(0.35);
        EXPECT_FLOAT_EQ(p24->getScale(), 0.4f);
        EXPECT_EQ(missingContentLines(), std::vector<std::string>{});
    }
}

// The grid keeps to the centred layout box on a wide window.
TEST_F(LearnModeTwo, GridOnAWideWindow) {
    prepare({1366, 768});
    open(Rumah);
    h().seconds(kOpening + 2);
    const eng::Rect view = kvtest::Harness::worldBox(scene()->gridView);
    EXPECT_NEAR(view.minX(), 171 + 169, 0.01);
    EXPECT_NEAR(view.minY(), 47.5, 0.01);
    EXPECT_NEAR(view.size.width, 720, 0.01);
    EXPECT_NEAR(view.size.height, 588, 0.01);
    EXPECT_NEAR(scene()->gridView->getInnerSize().height, 1620, 0.01);
    EXPECT_NEAR(autoToggle()->getPositionX(), 1366 - 94, 0.01);
}

TEST_F(LearnModeTwo, PopupVoicesAndLocks) {
    struct Case {
        int category;
        std::vector<std::pair<std::string, double>> voices;
    };
    const Case cases[] = {
        {Rumah, {{"sfx/rumah_adat", 0}, {"sfx/propinsi3", 1.6}, {"sfx/disebut", 3.85}, {"sfx/rumah", 4.5}, {"sfx/rumah3", 5.2}}},
        {Tarian, {{"sfx/tarian_daerah", 0}, {"sfx/propinsi3", 1.6}, {"sfx/disebut", 3.85}, {"sfx/tari", 4.5}, {"sfx/tarian3", 5.0}}},
        {Senjata, {{"sfx/senjata_daerah", 0}, {"sfx/propinsi3", 1.6}, {"sfx/disebut", 3.85}, {"sfx/senjata3", 4.5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        prepare();
        open(c.category);
        h().seconds(kOpening + 2);
        eng::ui::Button* third = scene()->gridButtons[2];
        const double t0 = h().time();
        eng::Journal::instance().clear();
        tapNode(third);
        ASSERT_TRUE(scene()->popupBusy);
        EXPECT_EQ(scene()->autoIndex, 1);
        EXPECT_FALSE(scene()->gridView->isEnabled());
        EXPECT_FALSE(autoToggle()->isEnabled());
        EXPECT_FALSE(modeToggle()->isEnabled());
        h().frames(1);
        EXPECT_TRUE(showing(CultureCatalog::itemPicture(c.category, 2)));
        EXPECT_TRUE(showing(CultureCatalog::mapPicture(2)));
        EXPECT_NE(h().findByText(CultureCatalog::itemName(c.category, 2)), nullptr);
        EXPECT_NE(h().findByText("SUMATERA BARAT"), nullptr);

        // Another picture during the pop-up does nothing.
        tapNode(scene()->gridButtons[0]);
        EXPECT_EQ(scene()->autoIndex, 1);

        h().seconds(5.4);
        EXPECT_TRUE(scene()->popupBusy);
        h().seconds(0.15);
        EXPECT_FALSE(scene()->popupBusy);
        EXPECT_TRUE(scene()->gridView->isEnabled());
        EXPECT_TRUE(autoToggle()->isEnabled());
        EXPECT_TRUE(modeToggle()->isEnabled());
        EXPECT_FLOAT_EQ(third->getScale(), 0.4f);
        EXPECT_FALSE(showing(CultureCatalog::itemPicture(c.category, 2)));

        ASSERT_NO_FATAL_FAILURE(kvtest::expectTimeline(soundsAfter(sounds(), t0), c.voices, 1.5 * kFrame));
    }
}

// Auto play shows the first picture at once and every 550 frames the next,
// wrapping at the end of the grid; only the auto toggle can be used during
// its pop-ups; the pop-ups leave no nodes behind.
TEST_F(LearnModeTwo, AutoPlayWalksTheGridWithoutEnd) {
    open(Makanan);
    h().seconds(kOpening + 2);
    tapNode(autoToggle());
    ASSERT_TRUE(scene()->popupBusy);
    EXPECT_EQ(scene()->autoIndex, 1);
    EXPECT_GE(countOf("sfx/makanan_khas_daerah"), 1u);
    EXPECT_FALSE(modeToggle()->isEnabled());
    h().seconds(0.3);
    EXPECT_TRUE(autoToggle()->isEnabled()) << "auto play can be turned off during its pop-up";

    h().frames(549 - 18);
    EXPECT_EQ(scene()->autoIndex, 1);
    h().frames(1);
    EXPECT_EQ(scene()->autoIndex, 2);
    h().frames(550);
    const size_t nodes = nodeCount();

    // Around the grid: the pop-ups of the 4th to the 32nd picture, the
    // last one province 32's.
    for (int n = 3; n < 32; ++n) h().frames(550);
    EXPECT_EQ(scene()->autoIndex, 0) << "the 32nd picture was shown; the first comes next";
    h().frames(10);
    EXPECT_TRUE(showing("Makanan33.png"));
    h().frames(540);
    EXPECT_EQ(scene()->autoIndex, 1);
    h().frames(10);
    EXPECT_TRUE(showing("Makanan1.png"));
    EXPECT_EQ(nodeCount(), nodes) << "no dim layers pile up";
}

// Off during a pop-up lets it finish and starts no other; on again during
// the same pop-up stops its voice and shows the first picture when the
// running countdown ends.
TEST_F(LearnModeTwo, AutoOffAndOnDuringAPopup) {
    open(Senjata);
    h().seconds(kOpening + 2);
    tapNode(scene()->gridButtons[5]);   // a tapped pop-up: auto is locked
    h().seconds(5.6);
    tapNode(autoToggle());
    h().seconds(1);
    tapNode(autoToggle());
    EXPECT_EQ(autoToggle()->getSelectedIndex(), 0);
    h().seconds(10);
    EXPECT_FALSE(scene()->popupBusy) << "no pop-up after auto play went off";
    EXPECT_EQ(scene()->autoIndex, 1);

    tapNode(autoToggle());   // on: pop-up of the first picture
    h().seconds(1);
    tapNode(autoToggle());   // off
    h().seconds(0.3);
    eng::Journal::instance().clear();
    tapNode(autoToggle());   // on again while the pop-up still shows
    EXPECT_EQ(scene()->autoIndex, 0);
    EXPECT_TRUE(scene()->popupBusy);
    h().seconds(4);
    const auto names = soundNames();
    for (const auto& n : names) EXPECT_TRUE(n == "sfx/touch") << n << " played after the voices were stopped";
    h().seconds(4.5);
    EXPECT_TRUE(scene()->popupBusy);
    EXPECT_EQ(scene()->autoIndex, 1) << "the first picture again";
}

// A picture tapped just after auto play went off (inside the toggle's own
// 0.25 s re-enable step, or after it) holds the auto toggle through its
// whole pop-up: a tap on it does nothing until the pop-up's release step.
TEST_F(LearnModeTwo, APopupTappedJustAfterAutoWentOffHoldsTheToggleToItsRelease) {
    for (const double after : {0.05, 0.2, 0.4}) {
        SCOPED_TRACE(after);
        prepare();
        open(Senjata);
        h().seconds(kOpening + 2);
        tapNode(autoToggle());   // on: an automatic pop-up of the first picture
        h().seconds(6);
        ASSERT_FALSE(scene()->popupBusy);
        tapNode(autoToggle());   // off, in the pause before the next one
        ASSERT_EQ(autoToggle()->getSelectedIndex(), 0);
        h().seconds(after);
        tapNode(scene()->gridButtons[5]);
        ASSERT_TRUE(scene()->popupBusy);
        int frames = 0;
        while (scene()->popupBusy && frames < 400) {
            ASSERT_FALSE(autoToggle()->isEnabled()) << "frame " << frames << " of the pop-up";
            if (frames % 60 == 30) tapNode(autoToggle());
            h().frames(1);
            ++frames;
        }
        EXPECT_NEAR(frames, 5.5 * 60, 1);
        EXPECT_EQ(autoToggle()->getSelectedIndex(), 0) << "the taps during the pop-up did nothing";
        EXPECT_TRUE(autoToggle()->isEnabled()) << "the release step enables it";
        tapNode(autoToggle());
        EXPECT_EQ(autoToggle()->getSelectedIndex(), 1);
    }
}

// A picture tapped between two automatic pop-ups shows at once; the walk
// then goes on two places after the last automatic one, without scrolling.
TEST_F(LearnModeTwo, APictureTappedBetweenAutoPopupsShiftsTheWalk) {
    open(Senjata);
    h().seconds(kOpening + 2);
    const eng::Vec2 offset = scene()->gridView->getContentOffset();
    tapNode(autoToggle());   // the first picture
    h().seconds(6);
    ASSERT_FALSE(scene()->popupBusy);
    tapNode(scene()->gridButtons[10]);
    EXPECT_TRUE(scene()->popupBusy);
    h().frames(1);
    EXPECT_TRUE(showing("Senjata11.png"));
    h().frames(560);
    EXPECT_TRUE(scene()->popupBusy);
    EXPECT_TRUE(showing("Senjata3.png"));
    EXPECT_EQ(scene()->autoIndex, 3);
    EXPECT_EQ(scene()->gridView->getContentOffset(), offset);
}

// A drag of many moves scrolls the grid by its whole length whether it
// starts on a picture or between two, and opens no pop-up; a tap on a
// picture still opens it afterwards.
TEST_F(LearnModeTwo, ALongDragScrollsTheGridWhereverItStarts) {
    float scrolled[2] = {};
    for (bool onPicture : {true, false}) {
        SCOPED_TRACE(onPicture ? "on a picture" : "between pictures");
        prepare();
        open(Rumah);
        h().seconds(kOpening + 2);
        eng::ui::Button* picture = scene()->gridButtons[8];   // the third row's first
        const eng::Rect box = kvtest::Harness::worldBox(picture);
        const eng::Rect next = kvtest::Harness::worldBox(scene()->gridButtons[9]);
        ASSERT_LT(box.maxX() + 4, next.minX());
        const float x = onPicture ? box.midX() : (box.maxX() + next.minX()) / 2, y = box.midY();
        const float before = scene()->gridView->getContentOffset().y;
        eng::Journal::instance().clear();

        h().touchDown(1, x, y);
        for (int i = 1; i <= 30; ++i) {
            h().touchMove(1, x, y + 10.0f * static_cast<float>(i));
            h().frames(1);
        }
        h().touchUp(1, x, y + 300);
        h().seconds(0.5);
        scrolled[onPicture ? 0 : 1] = scene()->gridView->getContentOffset().y - before;
        EXPECT_FALSE(scene()->popupBusy);
        EXPECT_EQ(soundNames(), std::vector<std::string>{});

        tapNode(picture);
        EXPECT_TRUE(scene()->popupBusy);
        h().frames(1);
        EXPECT_TRUE(showing(CultureCatalog::itemPicture(Rumah, 8)));
    }
    EXPECT_NEAR(scrolled[1], 300, 1);
    EXPECT_NEAR(scrolled[0], scrolled[1], 3);
}

TEST_F(LearnModeTwo, AutoStepBeforeTheGridDoesNothing) {
    open(Pakaian);
    h().seconds(1);
    ASSERT_TRUE(scene()->gridButtons.empty());
    scene()->autoCountdown = 0;
    scene()->update(1.0f / 60);
    EXPECT_FALSE(scene()->popupBusy);
}

TEST_F(LearnModeTwo, ButtonsLeadOn) {
    struct Case {
        const char* what;
        const char* target;
        int category;
    };
    const Case cases[] = {
        {"back", "ScenePilihBelajar", Pakaian},
        {"mode", "SceneBelajar", Pakaian},
        {"category", "SceneBelajarMode2", Rumah},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prepare();
        open(Pakaian);
        h().seconds(kOpening + 1);
        EXPECT_NE(h().findByText("PAKAIAN ADAT"), nullptr);
        const std::string what = c.what;
        if (what == "back") {
            tapNode(scene()->gridButtons[0]);   // Back works during a pop-up
            h().seconds(1);
            h().back();
        } else if (what == "mode") {
            tapNode(modeToggle());
        } else {
            tapNode(scene()->gridButtons[0]);   // the category menu works during a pop-up
            h().seconds(1);
            eng::Journal::instance().clear();
            tapNode(itemWith(h(), "SceneBelajar/ButtonKatagori.png"));
            EXPECT_FALSE(itemWith(h(), "ButtonPakaianAdat.png")->isEnabled());
            tapNode(itemWith(h(), "ButtonRumahAdat.png"));
        }
        h().frames(1);
        EXPECT_EQ(lastSwitch(h()), c.target);
        EXPECT_EQ(CustomVar::ID_LEARN, c.category);
        if (what == "back") {
            EXPECT_EQ(lastMusic(h()), "sfx/theme.ogg");
            const auto effects = h().journal("effect");
            EXPECT_TRUE(std::any_of(effects.begin(), effects.end(), [](const eng::Record& r) { return r.str("op") == "stop-all"; }))
                << "the pop-up's voice stops";
            EXPECT_EQ(soundNames().back(), "sfx/touch");
        }
        if (what == "category") {
            // The voice that plays goes on; the pop-up's later voices do not come.
            h().seconds(4);
            for (const eng::Record& r : h().journal("effect")) EXPECT_EQ(r.str("op"), "play") << r.str("op");
            EXPECT_EQ(countOf("sfx/disebut"), 0u);
        }
    }
}

} // namespace
