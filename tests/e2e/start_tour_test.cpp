// The start of the game as the built runner plays it headless, with the
// desktop Java side and the demo content pack: a first start (unpacking,
// preload, the opening title) and the start after it, on the same data.
// Every picture, pack, skeleton, font and sound the start asks for exists.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "eng/sdl/image.h"
#include "runner_trace.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using kvtest::Line;

class StartTour : public kvtest::RunnerTour {
protected:
    static double opening(const std::vector<Line>& trace) { return replaced(trace, "SceneOpening"); }
};

// The first 15 s of a first start as the headless runner plays them in
// real time: unpacking, preload, the opening; nothing it reads is missing.
TEST_F(StartTour, FirstFifteenSecondsHeadless) {
    const std::vector<Line> first = run("headless", "data-headless", 15, true);
    expectNothingMissing(first);
    EXPECT_GT(opening(first), 0) << "the opening never came";
    size_t splashSound = 0;
    for (const Line& l : first) splashSound += l.ev == "effect" && l.op == "play" && l.path == "splash/sfx/kovralabs.ogg";
    EXPECT_EQ(splashSound, 1u);
}

// A whole first start in real time, then the start after it as fast as
// the machine goes.
TEST_F(StartTour, FirstStartThenTheNextOne) {
    const std::vector<Line> first = run("first", "data", 15, true);
    expectNothingMissing(first);
    const double firstOpening = opening(first);
    ASSERT_GT(firstOpening, 0) << "the opening never came";
    std::vector<std::string> cues;
    for (const Line& l : first)
        if (l.ev == "effect" && l.op == "play" && l.t > firstOpening &&
            (replaced(first, "SceneMenu") < 0 || l.t <= replaced(first, "SceneMenu")))
            cues.push_back(fs::path(l.path).stem().string());
    EXPECT_EQ(cues, (std::vector<std::string>{"ciut", "toing", "tobrel", "run", "ciut"}));
    EXPECT_TRUE(fs::exists(dir_ / "data/Resources/tpack/Pelvaroka-5.plist"));

    // The same archive and version: no unpacking, the fade after the logo;
    // the opening's screen is taken at 9 s.
    const std::vector<Line> next = run("next", "data", 15, false, 9);
    expectNothingMissing(next);
    const double nextOpening = opening(next);
    EXPECT_GT(nextOpening, 5.3 - 1.0 / 60);
    EXPECT_LT(nextOpening, 6.7 + 1.0 / 60);
    size_t installs = 0, opens = 0;
    for (const Line& l : next) {
        if (l.ev != "http" || l.op != "get") continue;
        const std::string url = l.json;
        installs += url.find("/api/app_install") != std::string::npos;
        opens += url.find("/api/app_open") != std::string::npos;
    }
    EXPECT_EQ(installs, 0u);
    EXPECT_EQ(opens, 1u);

    // The menu fades in 5.5 s after the opening began and is there 0.25 s later.
    const double menu = replaced(next, "SceneMenu");
    EXPECT_NEAR(menu - nextOpening, 5.5, 1.0 / 60 + 1e-6);
    size_t menuReports = 0;
    for (const Line& l : next)
        menuReports += l.ev == "java" && l.method == "logScreen" && l.json.find("\"SceneMenu\"") != std::string::npos;
    EXPECT_EQ(menuReports, 1u);

    // The opening's screen: white, with the title's picture on it.
    eng::sdl::Image shot;
    ASSERT_TRUE(eng::sdl::readPng(dir_ / "shots/next.png", shot));
    int white = 0, other = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            eng::Color4B c = shot.at(x, y);
            (c.r > 245 && c.g > 245 && c.b > 245 ? white : other)++;
        }
    EXPECT_GT(white, shot.width * shot.height / 2);
    EXPECT_GT(other, shot.width * shot.height / 50) << "no title on the opening";
}

} // namespace
