// The built runner, headless, on the demo content pack: from the main menu
// into learning, and for every category learn mode one through every
// province (the dance page opened over each dance), then the grid with auto
// play, and back to the choice. Nothing the screens ask for is missing and
// every item is heard.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "runner_trace.h"

namespace {

using kvtest::Line;

class LearnTour : public kvtest::RunnerTour {};

TEST_F(LearnTour, BothModesOfEveryCategory) {
    // 1366 x 768: the layout box starts at 171. The choice's buttons in
    // category order; Next rests at (929, 332) and bobs by 20.
    const int choice[6][2] = {{373, 480}, {677, 480}, {981, 480}, {373, 212}, {677, 212}, {981, 212}};
    const char* const prefix[6] = {"pakaian", "rumah", "tarian", "senjata", "musik", "makanan"};
    std::ostringstream s;
    s << "wait 22\n"
         "tap 586 235\n"   // the menu's Learn
         "wait 3\n";
    for (int c = 0; c < 6; ++c) {
        s << "tap " << choice[c][0] << ' ' << choice[c][1] << "\nwait 3.2\n";
        for (int view = 0; view < 33; ++view) {
            s << "wait 5.5\n";
            if (c == 2) s << "tap 683 330\nwait 0.7\nback\nwait 1.7\n";   // the dance page, past the wobble
            s << "tap 929 342\nwait 1.1\n";
        }
        s << "tap 166 724\n"    // the mode toggle: the grid
             "wait 3.5\n"
             "tap 1272 724\n"   // auto play
             "wait 20\n"
             "back\n"
             "wait 2.6\n";
    }
    s << "quit\n";
    // The Java side's reports come at once, so the run keeps no wall-clock pace.
    const std::vector<Line> trace = runScript("learn", "data", s.str(), "--set java.delay=0");
    expectNothingMissing(trace);

    int modeOne = 0, modeTwo = 0, dancePages = 0, choices = 0;
    std::set<std::string> heard;
    for (const Line& l : trace) {
        if (l.ev == "scene" && l.op == "replace") {
            modeOne += l.layer == "SceneBelajar";
            modeTwo += l.layer == "SceneBelajarMode2";
            choices += l.layer == "ScenePilihBelajar";
        }
        if (l.ev == "dialog" && l.op == "open" && l.json.find("DialogBelajarDetail") != std::string::npos) ++dancePages;
        if (l.ev == "effect" && l.op == "play") {
            const size_t at = l.path.find("sfx/");
            if (at != std::string::npos) heard.insert(l.path.substr(at));
        }
    }
    EXPECT_EQ(modeOne, 6);
    EXPECT_EQ(modeTwo, 6);
    EXPECT_EQ(choices, 7);
    EXPECT_EQ(dancePages, 33);
    for (int c = 0; c < 6; ++c)
        for (int n = 1; n <= 33; ++n) {
            const bool shown = !(c == 5 && n == 24);
            EXPECT_EQ(heard.count("sfx/" + std::string(prefix[c]) + std::to_string(n) + ".ogg"), shown ? 1u : 0u)
                << prefix[c] << n;
        }
}

} // namespace
