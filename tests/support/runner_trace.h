#pragma once
// Reading the runner's trace in end-to-end tests: one JSON object a line,
// the fields the checks look at, and the log lines that tell of content the
// game asked for and did not find.
#include <rapidjson/document.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content_marks.h"
#include "temp_dir.h"

namespace kvtest {

struct Line {
    std::string json;
    double t = 0;
    std::string ev, op, text, path, layer, method, transition;
    std::string cls, scene, url;   // "class" (dialogs, Java calls), "scene", "url"
    bool missing = false;
};

inline std::string member(const rapidjson::Value& v, const char* name) {
    return v.HasMember(name) && v[name].IsString() ? v[name].GetString() : "";
}

inline std::vector<Line> readTrace(const std::string& file) {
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
        l.transition = member(d, "transition");
        l.cls = member(d, "class");
        l.scene = member(d, "scene");
        l.url = member(d, "url");
        l.missing = d.HasMember("missing") && d["missing"].IsBool() && d["missing"].GetBool();
        out.push_back(l);
    }
    return out;
}

// A log line that names something the game asked for and did not find.
// The runner's own runs also count a picture not cached, a failed
// unpacking and any Java call that found no Java side.
inline bool reportsMissing(const std::string& text) {
    return namesMissingContent(text) || hasAnyOf(text, {"not cached", "unpacking failed", "JNI: no"});
}

// The good-bye's skeleton is read from its files (the splash preloads only
// the menu's two), which a log line tells: found, not missing. Takes those
// lines out of `trace`; how many there were.
inline size_t dropByeSkeletonRead(std::vector<Line>& trace) {
    const auto read = std::remove_if(trace.begin(), trace.end(), [](const Line& l) {
        return l.ev == "log" && l.text.find("spine/bye created without preload") != std::string::npos;
    });
    const size_t n = static_cast<size_t>(trace.end() - read);
    trace.erase(read, trace.end());
    return n;
}

// The nodes of a "tree" record.
struct TreeNode {
    std::string cls, name, text, frame, file;
    std::vector<double> box;
    bool visible = false;
    int depth = 0;
    int opacity = 255;
};

inline std::vector<TreeNode> treeNodes(const Line& l) {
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
        t.name = member(n, "name");
        t.text = member(n, "text");
        t.frame = member(n, "frame");
        t.file = member(n, "file");
        t.visible = n.HasMember("visible") && n["visible"].IsBool() && n["visible"].GetBool();
        t.depth = n.HasMember("depth") && n["depth"].IsInt() ? n["depth"].GetInt() : 0;
        t.opacity = n.HasMember("opacity") && n["opacity"].IsInt() ? n["opacity"].GetInt() : 255;
        if (n.HasMember("box") && n["box"].IsArray())
            for (const auto& b : n["box"].GetArray()) t.box.push_back(b.GetDouble());
        out.push_back(t);
    }
    return out;
}

inline const std::string kRunner = std::string(KV_BINARY_DIR) + "/tobrel-sawerna";
inline const std::string kAssets = std::string(KV_BINARY_DIR) + "/assets/";
// The content server's shipped key: no trace line may carry it.
inline const std::string kKey = "5e0b9a2d7f4c8e61b3d05a9f2c7e4b18";

// Headless runs of the built runner on data folders of one scratch folder.
class RunnerTour : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(kRunner)) << "build the runner first: " << kRunner;
        ASSERT_TRUE(std::filesystem::exists(kAssets + "internal/data/kovra.app")) << "build the 'content' target first";
    }

    // One headless run of the game for `seconds` of game time on the tour's
    // data folder `data`; its trace. With `shotAt` the screenshot is taken
    // at that time instead of at the end.
    std::vector<Line> run(const std::string& name, const std::string& data, double seconds, double shotAt = 0) {
        std::ostringstream s;
        if (shotAt > 0) s << "wait " << shotAt << "\nshot " << name << "\nwait " << seconds - shotAt << "\nquit\n";
        else s << "wait " << seconds << "\nshot " << name << "\nquit\n";
        return runScript(name, data, s.str());
    }

    // A headless run of `script` with the runner's further `options`; the
    // runner must end by itself with status 0. Frames go as fast as the
    // machine goes, paced by the wall clock only while background work (the
    // unpacking, requests, the Java side's reports) is in flight.
    std::vector<Line> runScript(const std::string& name, const std::string& data, const std::string& text,
                                const std::string& options = "") {
        const std::string script = dir_ / (name + ".txt");
        kvtest::writeFile(script, text);
        const std::string trace = dir_ / (name + ".jsonl");
        const std::string output = dir_ / (name + ".out");
        const std::string cmd = "'" + kRunner + "' --headless --seed 7 --size 1366x768 --data '" + (dir_ / data) +
                                "' --script '" + script + "' --trace '" + trace + "' --shots '" + (dir_ / "shots") +
                                "' " + options;
        const auto start = std::chrono::steady_clock::now();
        int status = std::system((cmd + " > '" + output + "' 2>&1 < /dev/null").c_str());
        lastWall_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << kvtest::readFile(output);
        return readTrace(trace);
    }

    // The checks every run passes: nothing missing, no screen left
    // unbuilt, every sound file there, no trace line carrying the content key.
    void expectNothingMissing(const std::vector<Line>& trace) const {
        for (const Line& l : trace) {
            if (l.ev == "log") {
                EXPECT_FALSE(reportsMissing(l.text)) << l.json;
                EXPECT_EQ(l.text.find("not built yet"), std::string::npos) << l.json;
            }
            if (l.ev == "java") {
                EXPECT_FALSE(l.missing) << l.json;
            }
            if (l.ev == "effect" && (l.op == "play" || l.op == "preload")) {
                const std::string file = !l.path.empty() && l.path[0] == '/' ? l.path : kAssets + l.path;
                EXPECT_TRUE(std::filesystem::exists(file)) << l.json;
            }
            EXPECT_EQ(l.json.find(kKey), std::string::npos) << l.json;
        }
    }

    // Game time of the first switch to a screen, or -1.
    static double replaced(const std::vector<Line>& trace, const std::string& layer) {
        for (const Line& l : trace)
            if (l.ev == "scene" && l.op == "replace" && l.layer == layer) return l.t;
        return -1;
    }

    kvtest::TempDir dir_;
    double lastWall_ = 0;   // seconds the last run took by the wall clock
};

} // namespace kvtest
