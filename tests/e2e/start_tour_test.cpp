// The start of the game as the built runner plays it headless, with the
// desktop Java side and the demo content pack: a first start (unpacking,
// preload, the opening title) and the start after it, on the same data.
// Every picture, pack, skeleton, font and sound the start asks for exists.
#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "eng/sdl/image.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

const std::string kRunner = std::string(KV_BINARY_DIR) + "/tobrel-sawerna";
const std::string kAssets = std::string(KV_BINARY_DIR) + "/assets/";
const std::string kKey = "5e0b9a2d7f4c8e61b3d05a9f2c7e4b18";

struct Line {
    std::string json;
    double t = 0;
    std::string ev, op, text, path, layer, method;
    bool missing = false;
};

std::string member(const rapidjson::Value& v, const char* name) {
    return v.HasMember(name) && v[name].IsString() ? v[name].GetString() : "";
}

std::vector<Line> readTrace(const std::string& file) {
    std::vector<Line> out;
    std::istringstream in(kvtest::readFile(file));
    for (std::string text; std::getline(in, text);) {
        rapidjson::Document d;
        d.Parse(text.c_str());
        if (d.HasParseError() || !d.IsObject()) {
            ADD_FAILURE() << "not a JSON object: " << text;
            continue;
        }
        Line l;
        l.json = text;
        l.t = d.HasMember("t") && d["t"].IsNumber() ? d["t"].GetDouble() : 0;
        l.ev = member(d, "ev");
        l.op = member(d, "op");
        l.text = member(d, "text");
        l.path = member(d, "path");
        l.layer = member(d, "layer");
        l.method = member(d, "method");
        l.missing = d.HasMember("missing") && d["missing"].IsBool() && d["missing"].GetBool();
        out.push_back(l);
    }
    return out;
}

// A log line that names something the game asked for and did not find.
bool reportsMissing(const std::string& text) {
    static const char* const marks[] = {
        "HILANG", "path/format SALAH!", "texture: missing", "texture: unreadable", "frames: missing",
        "frames: unreadable", "frames: no sprite frame", "fonts: cannot read font", "not cached",
        "created without preload", "unpacking failed", "JNI: no",
    };
    for (const char* m : marks)
        if (text.find(m) != std::string::npos) return true;
    return false;
}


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
    // With `shotAt` the screenshot is taken at that time instead of at the end.
    std::vector<Line> run(const std::string& name, const std::string& data, double seconds, bool realtime = false,
                          double shotAt = 0) {
        const std::string script = dir_ / (name + ".txt");
        std::ostringstream s;
        if (shotAt > 0) s << "wait " << shotAt << "\nshot " << name << "\nwait " << seconds - shotAt << "\nquit\n";
        else s << "wait " << seconds << "\nshot " << name << "\nquit\n";
        kvtest::writeFile(script, s.str());
        const std::string trace = dir_ / (name + ".jsonl");
        const std::string output = dir_ / (name + ".out");
        std::string cmd = "'" + kRunner + "' --seed 7 --size 1366x768 --data '" + (dir_ / data) + "' --script '" +
                          script + "' --trace '" + trace + "' --shots '" + (dir_ / "shots") + "'";
        cmd += realtime ? " --headless --realtime" : " --headless";
        int status = std::system((cmd + " > '" + output + "' 2>&1 < /dev/null").c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << kvtest::readFile(output);
        return readTrace(trace);
    }

    // The checks every start passes: nothing missing, every sound file
    // there, no trace line carrying the content key.
    void expectNothingMissing(const std::vector<Line>& trace) const {
        for (const Line& l : trace) {
            if (l.ev == "log") {
                EXPECT_FALSE(reportsMissing(l.text)) << l.json;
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

    static double replaced(const std::vector<Line>& trace, const std::string& layer) {
        for (const Line& l : trace)
            if (l.ev == "scene" && l.op == "replace" && l.layer == layer) return l.t;
        return -1;
    }
    static double opening(const std::vector<Line>& trace) { return replaced(trace, "SceneOpening"); }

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
