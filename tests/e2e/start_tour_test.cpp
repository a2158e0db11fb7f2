// The start of the game as the built runner plays it headless, with the
// desktop Java side and the demo content pack: a first start (unpacking,
// preload, the opening title) and the start after it, on the same data.
// Every picture, pack, skeleton, font and sound the start asks for exists.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "eng/sdl/image.h"
#include "harness.h"
#include "http_server.h"
#include "runner_trace.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

using kvtest::Line;
using kvtest::TreeNode;
using kvtest::treeNodes;

// Whether any "tree" record shows the splash's unpacking status.
bool showedUnpacking(const std::vector<Line>& trace) {
    for (const Line& l : trace) {
        if (l.ev != "tree") continue;
        for (const TreeNode& n : treeNodes(l))
            if (n.text.rfind("Initializing...", 0) == 0 || n.text.rfind("Preparing for first use", 0) == 0) return true;
    }
    return false;
}

// A script that looks at the screen every quarter second through 1200 frames.
std::string lookingScript() {
    std::string s;
    for (int i = 0; i < 80; ++i) s += "wait 0.25\ntree\n";
    return s;
}

class StartTour : public kvtest::RunnerTour {
protected:
    static double opening(const std::vector<Line>& trace) { return replaced(trace, "SceneOpening"); }
};

// The first 15 s of a first start as the headless runner plays them:
// unpacking, preload, the opening; nothing it reads is missing.
TEST_F(StartTour, FirstFifteenSecondsHeadless) {
    const std::vector<Line> first = run("headless", "data-headless", 15);
    expectNothingMissing(first);
    EXPECT_GT(opening(first), 0) << "the opening never came";
    size_t splashSound = 0;
    for (const Line& l : first) splashSound += l.ev == "effect" && l.op == "play" && l.path == "splash/sfx/kovralabs.ogg";
    EXPECT_EQ(splashSound, 1u);
}

// A whole first start, then the start after it.
TEST_F(StartTour, FirstStartThenTheNextOne) {
    const std::vector<Line> first = run("first", "data", 15);
    expectNothingMissing(first);
    const double firstOpening = opening(first);
    ASSERT_GT(firstOpening, 0) << "the opening never came";
    const double firstMenu = replaced(first, "SceneMenu");
    std::vector<std::string> cues;
    for (const Line& l : first)
        if (l.ev == "effect" && l.op == "play" && l.t > firstOpening && (firstMenu < 0 || l.t <= firstMenu))
            cues.push_back(fs::path(l.path).stem().string());
    EXPECT_EQ(cues, (std::vector<std::string>{"ciut", "toing", "tobrel", "run", "ciut"}));
    EXPECT_TRUE(fs::exists(dir_ / "data/Resources/tpack/Pelvaroka-5.plist"));

    // The same archive and version: no unpacking, the fade after the logo;
    // the opening's screen is taken at 9 s.
    const std::vector<Line> next = run("next", "data", 15, 9);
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
    for (const Line& l : next) {
        if (l.ev != "scene" || l.layer != "SceneMenu") continue;
        rapidjson::Document d;
        d.Parse(l.json.c_str());
        EXPECT_EQ(l.transition, "fade");
        ASSERT_TRUE(d.HasMember("duration") && d["duration"].IsNumber()) << l.json;
        EXPECT_NEAR(menu + d["duration"].GetDouble() - nextOpening, 5.75, 1.0 / 60 + 1e-6);
    }
    // What the menu's creation sends: its screen report and the banner hidden;
    // the process's first interstitial request asks the Java side nothing.
    std::vector<std::string> menuCalls;
    size_t menuReports = 0;
    for (const Line& l : next) {
        if (l.ev != "java") continue;
        menuReports += l.method == "logScreen" && l.json.find("\"SceneMenu\"") != std::string::npos;
        if (l.t > nextOpening && l.t <= menu) menuCalls.push_back(l.method);
        EXPECT_EQ(l.method.find("Interstitial"), std::string::npos) << l.json;
    }
    EXPECT_EQ(menuReports, 1u);
    EXPECT_EQ(menuCalls, (std::vector<std::string>{"logScreen", "hideBanner"}));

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

// A first start of 1200 frames with no real-time pacing, against a content
// server that refuses connections and against one that answers: the splash
// shows its unpacking status, the resources are unpacked, the opening
// comes with its title; the next start does not unpack again.
TEST_F(StartTour, FirstStartOf1200FramesUnpacksOnceWhateverTheServerDoes) {
    for (bool answering : {false, true}) {
        SCOPED_TRACE(answering ? "answering server" : "refusing server");
        kvtest::HttpServer server;
        const std::string base = answering ? server.url("") : "http://127.0.0.1:" + std::to_string(kvtest::HttpServer::refusedPort());
        const std::string data = answering ? "data-answering" : "data-refusing";
        const std::string options = "--frames 1200 --tree-at-end --set content.server=" + base + " --set cross.server=" + base;

        const std::vector<Line> first = runScript(data + "-first", data, lookingScript(), options);
        expectNothingMissing(first);
        EXPECT_TRUE(showedUnpacking(first));
        EXPECT_GT(opening(first), 0) << "the opening never came";
        EXPECT_TRUE(fs::exists(dir_ / (data + "/Resources/tpack/Pelvaroka-5.plist")));
        ASSERT_FALSE(first.empty());
        const Line& atEnd = first.back();
        ASSERT_EQ(atEnd.ev, "tree");
        EXPECT_NE(atEnd.json.find("\"layer\":\"SceneMenu\""), std::string::npos);
        // The opening's last look shows its title.
        const Line* onOpening = nullptr;
        for (const Line& l : first)
            if (l.ev == "tree" && l.json.find("\"layer\":\"SceneOpening\"") != std::string::npos) onOpening = &l;
        ASSERT_NE(onOpening, nullptr);
        bool title = false;
        for (const TreeNode& n : treeNodes(*onOpening)) {
            if (n.frame != "TitleGame.png") continue;
            title = true;
            ASSERT_EQ(n.box.size(), 4u);
            EXPECT_GT(n.box[2], 100);
            EXPECT_GT(n.box[3], 50);
            EXPECT_LT(std::abs(n.box[0] + n.box[2] / 2 - 683), 1) << "the title is centred";
        }
        EXPECT_TRUE(title) << onOpening->json;
        if (answering) {
            EXPECT_GE(server.requestCount(), 2u);
        }

        const std::vector<Line> next = runScript(data + "-next", data, lookingScript(), options);
        EXPECT_FALSE(showedUnpacking(next)) << "the next start unpacked again";
        EXPECT_GT(opening(next), 0);
    }
}

// The start after a first one, against a loopback server that answers at
// once: nothing is in flight for long, so its 1200 frames (20 s of game
// time) take well under a hundredth of that by the wall clock. Against a
// server that accepts and never answers, frames keep the wall clock's pace
// until the requests time out, and race after that.
TEST_F(StartTour, SecondStartIsPacedOnlyWhileRequestsAreInFlight) {
    kvtest::HttpServer quick;
    kvtest::HttpServer silent;
    kvtest::HttpRoute never;
    never.delayMs = 60000;
    for (const char* path : {"/api/app_open", "/cross/v2/ads_request/com.kovralabs.quopalindo/android"})
        silent.route(path, never);
    auto servers = [](const kvtest::HttpServer& s) {
        return " --set content.server=" + s.url("") + " --set cross.server=" + s.url("");
    };
    runScript("prepare", "data", "wait 10\n", servers(quick));
    ASSERT_TRUE(fs::exists(dir_ / "data/Resources/tpack/Pelvaroka-5.plist"));

    // The wall time of the frames themselves: a run of 1200 frames less one
    // of a single frame (start-up and the Java VM), the best of two each.
    // `last` keeps the trace of the last 1200-frame run.
    std::vector<Line> last;
    auto frameWall = [&](const std::string& options) {
        double one = 1e9, all = 1e9;
        for (int i = 0; i < 2; ++i) {
            runScript("one", "data", "frames 1\n", options);
            one = std::min(one, lastWall_);
            last = runScript("all", "data", "frames 1200\n", options);
            all = std::min(all, lastWall_);
        }
        return all - one;
    };
    const double fast = frameWall(servers(quick));
    // A sanitizer build runs every frame several times slower.
    if (!kvtest::kSanitizedBuild) {
        EXPECT_LT(fast, 20.0 / 100) << "1200 frames took " << fast << " s";
    }

    const std::string timeouts = " --set http.timeout_ms=1500 --set http.connect_timeout_ms=1000";
    const double paced = frameWall(servers(silent) + timeouts);
    EXPECT_GT(paced, 1.2) << "frames raced past the requests in flight";
    EXPECT_LT(paced, 1.5 + 1.0) << "pacing went on after the time-out";
    // The time-out comes at about its wall-clock time in game time too (a
    // busy machine may let frames fall behind, never run ahead); unpaced,
    // the run would end long before it.
    double answeredAt = -1;
    for (const Line& l : last)
        if (l.ev == "http" && l.op == "answer" && l.json.find("/api/app_open") != std::string::npos) answeredAt = l.t;
    EXPECT_GT(answeredAt, 1.0);
    EXPECT_LT(answeredAt, 1.5 + 0.25);
}
