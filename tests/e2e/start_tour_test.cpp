// The start of the game as the built runner plays it headless, with the
// desktop Java side and the demo content pack: a first start (unpacking,
// preload, the opening title) and the start after it, on the same data.
// Every picture, pack, skeleton, font and sound the start asks for exists.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "eng/sdl/image.h"
#include "temp_dir.h"
#include "trace_lines.h"

namespace {

namespace fs = std::filesystem;

const std::string kRunner = std::string(KV_BINARY_DIR) + "/tobrel-sawerna";
const std::string kAssets = std::string(KV_BINARY_DIR) + "/assets/";
const std::string kKey = "5e0b9a2d7f4c8e61b3d05a9f2c7e4b18";

using Line = kvtest::TraceLine;

class StartTour : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(kRunner)) << "build the runner first: " << kRunner;
        ASSERT_TRUE(fs::exists(kAssets + "internal/data/kovra.app")) << "build the 'content' target first";
    }

    // One headless run of the game for `seconds` of game time on the tour's
    // data folder `data`; its trace. In real time, frames come sixty a
    // second by the wall clock as on a phone, so the unpacking worker keeps
    // its pace; otherwise as fast as the machine goes.
    std::vector<Line> run(const std::string& name, const std::string& data, double seconds, bool realtime = false) {
        const std::string script = dir_ / (name + ".txt");
        std::ostringstream s;
        s << "wait " << seconds << "\nshot " << name << "\nquit\n";
        kvtest::writeFile(script, s.str());
        const std::string trace = dir_ / (name + ".jsonl");
        const std::string output = dir_ / (name + ".out");
        std::string cmd = "'" + kRunner + "' --seed 7 --size 1366x768 --data '" + (dir_ / data) + "' --script '" +
                          script + "' --trace '" + trace + "' --shots '" + (dir_ / "shots") + "'";
        cmd += realtime ? " --headless --realtime" : " --headless";
        int status = std::system((cmd + " > '" + output + "' 2>&1 < /dev/null").c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << kvtest::readFile(output);
        return kvtest::readTraceLines(trace);
    }

    // The checks every start passes: nothing missing, every sound file
    // there, no trace line carrying the content key.
    void expectNothingMissing(const std::vector<Line>& trace) const {
        for (const Line& l : trace) {
            if (l.ev == "log") {
                EXPECT_FALSE(kvtest::reportsMissing(l.text)) << l.json;
            }
            if (l.ev == "java") {
                EXPECT_FALSE(l.missing) << l.json;
            }
            if (l.ev == "effect" && (l.op == "play" || l.op == "preload")) {
                const std::string file = !l.path.empty() && l.path[0] == '/' ? l.path : kAssets + l.path;
                EXPECT_TRUE(fs::exists(file)) << l.json;
            }
            EXPECT_EQ(l.json.find(kKey), std::string::npos) << l.json;
        }
    }

    static double opening(const std::vector<Line>& trace) {
        for (const Line& l : trace)
            if (l.ev == "scene" && l.op == "replace" && l.layer == "SceneOpening") return l.t;
        return -1;
    }

    kvtest::TempDir dir_;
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
        if (l.ev == "effect" && l.op == "play" && l.t > firstOpening)
            cues.push_back(fs::path(l.path).stem().string());
    EXPECT_EQ(cues, (std::vector<std::string>{"ciut", "toing", "tobrel", "run", "ciut"}));
    EXPECT_TRUE(fs::exists(dir_ / "data/Resources/tpack/Pelvaroka-5.plist"));

    // The same archive and version: no unpacking, the fade after the logo.
    const std::vector<Line> next = run("next", "data", 15);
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
