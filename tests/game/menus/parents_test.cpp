// The parents' area: the music switch and its stored setting, the panel
// tap, the information button's timing, Home and Back, and the version in
// the bottom-right corner of any window width.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/GlobalVar.h"
#include "core/KovraAudio.h"
#include "eng/label.h"
#include "eng/menu_item.h"
#include "eng/settings.h"
#include "eng/sprite.h"
#include "game/parents_helpers.h"
#include "menus/SceneKhususOrangTua.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

class Parents : public kvtest::ParentsFixture {
protected:
    SceneKhususOrangTua* area() const { return dynamic_cast<SceneKhususOrangTua*>(layer()); }

    size_t touchSounds() const { return countOf("sfx/touch"); }

    std::vector<std::string> musicOps() const {
        std::vector<std::string> out;
        for (const eng::Record& r : h().journal("music")) out.push_back(r.str("op"));
        return out;
    }
};

TEST_F(Parents, TheSwitchShowsTheStoredChoiceAndFlipsIt) {
    eng::Settings::setBool("MUSIC", false);
    start(SceneKhususOrangTua::scene());
    SceneKhususOrangTua* a = area();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->musicToggle->getSelectedIndex(), 1) << "off at entry shows the off image";

    h().seconds(0.7);   // grown by 0.65 s
    tapNode(a->musicToggle);
    EXPECT_EQ(a->musicToggle->getSelectedIndex(), 0);
    EXPECT_TRUE(eng::Settings::getBool("MUSIC", false));
    EXPECT_EQ(musicOps(), std::vector<std::string>{"play"}) << "the theme starts when no music plays";

    eng::Journal::instance().clear();
    tapNode(a->musicToggle);
    EXPECT_EQ(a->musicToggle->getSelectedIndex(), 1);
    EXPECT_FALSE(eng::Settings::getBool("MUSIC", true));
    EXPECT_EQ(musicOps(), std::vector<std::string>{"stop"}) << "stopped at once, in the tap's own frame";
    EXPECT_EQ(touchSounds(), 1u);

    // Turning it on while music already plays starts nothing new.
    eng::Settings::setBool("MUSIC", true);
    KovraAudio::playMainTheme();
    eng::Settings::setBool("MUSIC", false);
    eng::Journal::instance().clear();
    tapNode(a->musicToggle);
    EXPECT_TRUE(musicOps().empty());
}

TEST_F(Parents, TheChoiceSurvivesARestartOfTheStore) {
    start(SceneKhususOrangTua::scene());
    h().seconds(0.7);
    ASSERT_EQ(area()->musicToggle->getSelectedIndex(), 0) << "music is on by default";
    tapNode(area()->musicToggle);

    eng::Settings::close();   // what a new run reads is the file
    eng::Settings::open();
    EXPECT_FALSE(eng::Settings::getBool("MUSIC", true));
    start(SceneKhususOrangTua::scene());
    EXPECT_EQ(area()->musicToggle->getSelectedIndex(), 1);
}

TEST_F(Parents, APanelTapWorksTheSwitchOnlyWhileNotFrozen) {
    start(SceneKhususOrangTua::scene());
    SceneKhususOrangTua* a = area();
    // At 4.5 s the panel has turned 45 degrees: its corners reach past the
    // switch, 90 units left of the centre.
    h().seconds(4.5);
    const float r = GlobalVar::relativeSize.x;
    const eng::Vec2 corner(202 + r - 90, 384);
    ASSERT_FALSE(kvtest::Harness::worldBox(a->musicToggle).contains(corner));
    ASSERT_TRUE(a->musicPanel->getBoundingBox().contains(corner));

    h().tap(corner.x, corner.y);
    EXPECT_EQ(a->musicToggle->getSelectedIndex(), 1);
    h().tap(512 + r, 100);   // nothing there
    EXPECT_EQ(a->musicToggle->getSelectedIndex(), 1);

    // The information button freezes the screen: the panel no longer
    // answers, the switch itself still does.
    tapNode(a->infoButton);
    ASSERT_TRUE(a->frozen);
    h().tap(corner.x, corner.y);
    EXPECT_EQ(a->musicToggle->getSelectedIndex(), 1);
    tapNode(a->musicToggle);
    EXPECT_EQ(a->musicToggle->getSelectedIndex(), 0);
}

TEST_F(Parents, InfoClosesAfterItsPulseAndSwitchesWithoutAFade) {
    start(SceneKhususOrangTua::scene());
    SceneKhususOrangTua* a = area();
    h().seconds(1.0);
    const double pressed = h().time();
    tapNode(a->infoButton);
    h().seconds(0.1);
    tapNode(a->infoButton);   // ignored
    EXPECT_EQ(touchSounds(), 1u);

    h().seconds(0.28);   // just before +0.4 s
    EXPECT_NEAR(a->musicToggle->getScale(), 1.0f, 1e-4) << "the closing has not begun";
    h().seconds(0.05);
    EXPECT_LT(a->musicToggle->getScale(), 0.99f) << "the closing began at +0.4 s";

    ASSERT_TRUE(framesUntil([&] { return !switches().empty(); }, 1));
    const auto s = switches();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].layer, "SceneInfo");
    EXPECT_EQ(s[0].transition, "none");
    EXPECT_NEAR(s[0].t - pressed, 0.6, kFrame + 1e-6);
    EXPECT_EQ(menuLeaveTime(), -1);
}

TEST_F(Parents, HomeAndBackLeaveForTheMenuOnceTheOpeningIsOver) {
    struct Case {
        const char* name;
        bool useKey;
    } cases[] = {{"Home", false}, {"Back", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prepare();
        start(SceneKhususOrangTua::scene());
        auto leave = [&] {
            if (c.useKey)
                h().back();
            else
                tapNode(area()->homeButton);
        };
        h().seconds(0.3);
        leave();
        h().frames(2);
        EXPECT_EQ(menuLeaveTime(), -1) << "nothing during the opening";
        EXPECT_EQ(touchSounds(), 0u);

        h().seconds(0.25);   // 0.55 s
        const double at = h().time();
        leave();
        h().frames(1);
        EXPECT_NEAR(menuLeaveTime(), at, kFrame + 1e-6);
        EXPECT_EQ(touchSounds(), 1u) << "the touch sound follows the stop of every effect";
    }
}

TEST_F(Parents, TheVersionSitsInTheBottomRightCornerOfAnyWidth) {
    for (const eng::Size screen : {eng::Size{1024, 768}, eng::Size{1366, 768}}) {
        SCOPED_TRACE(screen.width);
        prepare(screen);
        start(SceneKhususOrangTua::scene());
        eng::Label* v = area()->versionLabel;
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->getText(), "v" + GlobalVar::jniGetVersion());
        EXPECT_EQ(v->getText(), "v1.0.0") << "the shipped app.version";
        EXPECT_TRUE(v->hasOutline());
        EXPECT_EQ(v->getOutlineWidth(), 3.0f);
        const eng::Rect box = kvtest::Harness::worldBox(v);
        const float hgt = v->getContentSize().height;
        EXPECT_NEAR(box.minY(), 0, 0.01);
        EXPECT_NEAR(box.maxX(), GlobalVar::winSize.x - hgt / 2, 0.01);
        EXPECT_NEAR(GlobalVar::winSize.x, screen.width, 0.01);
    }
}

} // namespace
