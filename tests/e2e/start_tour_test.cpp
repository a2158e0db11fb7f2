// The start of the game as the built runner plays it headless, with the
// desktop Java side and the demo content pack: a first start (unpacking,
// preload, the opening title) and the start after it, on the same data.
// Every picture, pack, skeleton, font and sound the start asks for exists.
#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "eng/sdl/image.h"
#include "http_server.h"
#include "harness.h"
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

// The nodes of a "tree" record.
struct TreeNode {
    std::string cls, text, frame;
    std::vector<double> box;
};

std::vector<TreeNode> treeNodes(const Line& l) {
    std::vector<TreeNode> out;
    rapidjson::Document d;
    d.Parse(l.json.c_str());
    if (d.HasParseError() || !d.HasMember("nodes") || !d["nodes"].IsArray()) {
        ADD_FAILURE() << "no nodes: " << l.json;
        return out;
    }
    for (const auto& n : d["nodes"].GetArray()) {
        TreeNode t;
        t.cls = member(n, "class");
        t.text = member(n, "text");
        t.frame = member(n, "frame");
        if (n.HasMember("box") && n["box"].IsArray())
            for (const auto& b : n["box"].GetArray()) t.box.push_back(b.GetDouble());
        out.push_back(t);
    }
    return out;
}

// Whether any "tree" record shows the splash's unpacking status.
bool showedUnpacking(const std::vector<Line>& trace) {
    for (const Line& l : trace) {
        if (l.ev != "tree") continue;
        for (const TreeNode& n : treeNodes(l))
            if (n.text.rfind("Initializing...", 0) == 0 || n.text.rfind("Preparing for first use", 0) == 0) return true;
    }
    return false;
}

// A script that looks at the screen every quarter second for the first
// eight seconds and then lets the rest of 1200 frames pass.
std::string lookingScript() {
    std::string s;
    for (int i = 0; i < 32; ++i) s += "wait 0.25\ntree\n";
    return s + "wait 12\n";
}

class StartTour : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(kRunner)) << "build the runner first: " << kRunner;
        ASSERT_TRUE(fs::exists(kAssets + "internal/data/kovra.app")) << "build the 'content' target first";
    }

    // One headless run of the game on the tour's data folder `data` with a
    // script (and options); its trace. Frames go as fast as the machine
    // goes, paced by the wall clock only while background work (the
    // unpacking, requests, Java reports) is in flight.
    std::vector<Line> runScript(const std::string& name, const std::string& data, const std::string& scriptText,
                                const std::string& options = "") {
        const std::string script = dir_ / (name + ".txt");
        kvtest::writeFile(script, scriptText);
        const std::string trace = dir_ / (name + ".jsonl");
        const std::string output = dir_ / (name + ".out");
        std::string cmd = "'" + kRunner + "' --headless --seed 7 --size 1366x768 --data '" + (dir_ / data) +
                          "' --script '" + script + "' --trace '" + trace + "' --shots '" + (dir_ / "shots") + "' " +
                          options;
        const auto start = std::chrono::steady_clock::now();
        int status = std::system((cmd + " > '" + output + "' 2>&1 < /dev/null").c_str());
        lastWall_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << kvtest::readFile(output);
        return readTrace(trace);
    }

    // `seconds` of game time, then a screenshot NAME.
    std::vector<Line> run(const std::string& name, const std::string& data, double seconds) {
        std::ostringstream s;
        s << "wait " << seconds << "\nshot " << name << "\nquit\n";
        return runScript(name, data, s.str());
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

    static double opening(const std::vector<Line>& trace) {
        for (const Line& l : trace)
            if (l.ev == "scene" && l.op == "replace" && l.layer == "SceneOpening") return l.t;
        return -1;
    }

    kvtest::TempDir dir_;
    double lastWall_ = 0;   // seconds the last run took by the wall clock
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
        EXPECT_NE(atEnd.json.find("\"layer\":\"SceneOpening\""), std::string::npos);
        bool title = false;
        for (const TreeNode& n : treeNodes(atEnd)) {
            if (n.frame != "TitleGame.png") continue;
            title = true;
            ASSERT_EQ(n.box.size(), 4u);
            EXPECT_GT(n.box[2], 100);
            EXPECT_GT(n.box[3], 50);
            EXPECT_LT(std::abs(n.box[0] + n.box[2] / 2 - 683), 1) << "the title is centred";
        }
        EXPECT_TRUE(title) << atEnd.json;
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
    auto frameWall = [&](const std::string& options) {
        double one = 1e9, all = 1e9;
        for (int i = 0; i < 2; ++i) {
            runScript("one", "data", "frames 1\n", options);
            one = std::min(one, lastWall_);
            runScript("all", "data", "frames 1200\n", options);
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
    const std::vector<Line> trace = runScript("silent", "data", "frames 1200\n", servers(silent) + timeouts);
    double answeredAt = -1;
    for (const Line& l : trace)
        if (l.ev == "http" && l.op == "answer" && l.json.find("/api/app_open") != std::string::npos) answeredAt = l.t;
    EXPECT_GT(answeredAt, 1.0);
    EXPECT_LT(answeredAt, 1.5 + 0.25);
}
