// The built runner, headless, on the demo content pack: from the main menu
// to the parents' area and its information page and back, to the store
// page and to the brand page, nothing missing on the way; the music choice
// made in the parents' area holds in the next run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner_trace.h"

namespace {

using kvtest::Line;

class ParentsTour : public kvtest::RunnerTour {
protected:
    std::vector<Line> run(const std::string& name, const std::string& script) {
        return runScript(name, "data", script);
    }

    static std::vector<std::string> switches(const std::vector<Line>& trace) {
        std::vector<std::string> out;
        for (const Line& l : trace)
            if (l.ev == "scene" && l.op == "replace") out.push_back(l.layer + " " + l.transition);
        return out;
    }
};

TEST_F(ParentsTour, FromTheMenuToEveryParentsAndWebPage) {
    // The first start unpacks and reaches the menu.
    run("first", "wait 15\nquit\n");

    // 1366 wide: the layout box starts at 171; right-edge places add 342.
    const std::string tour =
        "wait 14\n"
        "tap 1299 516\n"   // the menu's parents' button
        "wait 1.5\n"
        "tap 373 384\n"    // the music switch: off
        "wait 0.5\n"
        "tap 995 384\n"    // the information button
        "wait 1.5\n"
        "back\n"           // to the parents' area
        "wait 1.5\n"
        "tap 68 713\n"     // Home
        "wait 3\n"
        "tap 1299 606\n"   // the store button
        "wait 2\n"
        "key-down back\n"
        "key-up back\n"
        "wait 3\n"
        "tap 65 600\n"     // the side strip's more-games button
        "wait 2\n"
        "key-down back\n"
        "key-up back\n"
        "wait 2\n"
        "quit\n";
    const std::vector<Line> trace = run("tour", tour);
    expectNothingMissing(trace);
    const std::vector<std::string> want = {
        "SceneOpening fade",       "SceneMenu fade",       "SceneKhususOrangTua fade", "SceneInfo none",
        "SceneKhususOrangTua none", "SceneMenu fade",      "SceneTokoKovra fade",      "SceneMenu fade",
        "SceneMore fade",           "SceneMenu fade",
    };
    EXPECT_EQ(switches(trace), want);
    size_t played = 0, stopped = 0;
    for (const Line& l : trace) {
        played += l.ev == "music" && l.op == "play";
        stopped += l.ev == "music" && l.op == "stop";
    }
    EXPECT_GE(played, 1u) << "the theme played before the switch";
    EXPECT_GE(stopped, 1u) << "the switch stopped it";

    // The next run: the music stays off, so the menu starts no theme.
    const std::vector<Line> next = run("next", "wait 14\nquit\n");
    EXPECT_EQ(switches(next), (std::vector<std::string>{"SceneOpening fade", "SceneMenu fade"}));
    for (const Line& l : next) EXPECT_FALSE(l.ev == "music" && l.op == "play") << l.json;
}

} // namespace
