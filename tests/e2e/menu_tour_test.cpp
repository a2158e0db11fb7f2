// A first start played by the headless runner through the main menu to the
// exit: the title and a character tapped, the exit dialog, and the
// good-bye, after which the runner ends by itself with status 0 long
// before its script would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner_trace.h"

namespace {

using kvtest::Line;

class MenuTour : public kvtest::RunnerTour {};

double firstPlay(const std::vector<Line>& trace, const std::string& sound) {
    for (const Line& l : trace)
        if (l.ev == "effect" && l.op == "play" && l.path.find(sound + ".ogg") != std::string::npos) return l.t;
    return -1;
}

// From the good-bye's fade on: no music starts and no sound but its voice.
void expectOnlyTheGoodbyeFrom(const std::vector<Line>& trace, double bye) {
    for (const Line& l : trace) {
        if (l.t < bye - 1e-9 || l.op != "play") continue;
        EXPECT_NE(l.ev, "music") << l.json;
        if (l.ev == "effect") {
            EXPECT_NE(l.path.find("sfx/bye.ogg"), std::string::npos) << l.json;
        }
    }
}

TEST_F(MenuTour, FromAFirstStartThroughTheMenuToTheRunnersOwnEnd) {
    // 1366 x 768: the title lands at (683, 591), the girl at (980, 300);
    // the plain exit dialog's Exit sits at (123, 714).
    const std::string script =
        "wait 22\n"
        "tap 683 591\n"
        "wait 0.5\n"
        "tap 980 300\n"
        "wait 0.5\n"
        "back\n"
        "wait 1\n"
        "shot exit-dialog\n"
        "tap 123 714\n"
        "wait 30\n";
    std::vector<Line> trace = runScript("menu", "data", script);
    EXPECT_EQ(kvtest::dropByeSkeletonRead(trace), 1u);
    expectNothingMissing(trace);

    const double menu = replaced(trace, "SceneMenu");
    ASSERT_GT(menu, 0) << "the menu never came";
    EXPECT_LT(menu, 22) << "the script's taps came before the menu";

    const double bye = replaced(trace, "SceneBye");
    ASSERT_GT(bye, 22) << "Exit did not lead to the good-bye";
    // The good-bye runs from the start of its fade: the voice at 0.3 s, the end at 2.0 s.
    const double voice = firstPlay(trace, "sfx/bye");
    EXPECT_NEAR(voice - bye, 0.3, 1.0 / 60 + 1e-6);
    double audioEnd = -1;
    for (const Line& l : trace)
        if (l.ev == "audio" && l.op == "end") audioEnd = l.t;
    EXPECT_NEAR(audioEnd - bye, 2.0, 1.0 / 60 + 1e-6);
    EXPECT_LT(trace.back().t, audioEnd + 0.1) << "the runner went on after the end";
    expectOnlyTheGoodbyeFrom(trace, bye);
}

// Exit pressed while the menu's title cycle still runs (with seed 7 the menu
// comes at about 11.6 s and its sub-voice step, which starts the theme, at
// about 15.7 s, inside this fade): the good-bye stays alone, and the runner
// still ends by itself 2 s after it began.
TEST_F(MenuTour, ExitDuringTheTitleCycleEndsQuietlyWithStatusZero) {
    const std::string script =
        "wait 14.95\n"
        "back\n"
        "wait 0.65\n"
        "tap 123 714\n"
        "wait 30\n";
    std::vector<Line> trace = runScript("menu-exit", "data", script);
    kvtest::dropByeSkeletonRead(trace);
    expectNothingMissing(trace);
    const double bye = replaced(trace, "SceneBye");
    ASSERT_GT(bye, 0) << "Exit did not lead to the good-bye";
    double audioEnd = -1;
    for (const Line& l : trace)
        if (l.ev == "audio" && l.op == "end") audioEnd = l.t;
    EXPECT_NEAR(audioEnd - bye, 2.0, 1.0 / 60 + 1e-6);
    expectOnlyTheGoodbyeFrom(trace, bye);
}

} // namespace
