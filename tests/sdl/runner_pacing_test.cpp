// The headless runner's pace against the wall clock, its memory over a long
// run, and the script commands that reach into the scene (navigate).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "eng/actions.h"
#include "eng/application.h"
#include "eng/background_work.h"
#include "eng/director.h"
#include "eng/journal.h"
#include "eng/layer.h"
#include "eng/log.h"
#include "eng/scene.h"
#include "eng/sdl/runner.h"
#include "eng/view.h"
#include "eng/web_view.h"
#include "harness.h"
#include "temp_dir.h"

using namespace eng;

namespace {

// The scene each test wants; the layer's per-frame hook sees every frame.
std::function<void(Layer*)> g_build;
std::function<void(int64_t frame)> g_everyFrame;

class HookLayer : public Layer {
public:
    std::string className() const override { return "HookLayer"; }
    bool init() override {
        Layer::init();
        if (g_build) g_build(this);
        scheduleUpdate();
        return true;
    }
    void update(float) override {
        if (g_everyFrame) g_everyFrame(Director::instance().frame());
    }
};

class HookApp : public Application {
public:
    bool applicationDidFinishLaunching() override {
        Director& d = Director::instance();
        if (!d.getView()) d.setView(View::create("test"));
        d.getView()->setDesignResolutionSize(1366, 768, ResolutionPolicy::FixedHeight);
        Scene* s = Scene::create();
        auto* l = new HookLayer();
        l->init();
        l->autorelease();
        s->addChild(l);
        d.runWithScene(s);
        return true;
    }
};

std::unique_ptr<HookApp> g_app;

class RunnerPacing : public testing::Test {
protected:
    void TearDown() override {
        g_build = nullptr;
        g_everyFrame = nullptr;
    }

    int run(const std::string& script, std::optional<int64_t> frames = std::nullopt) {
        sdl::RunnerHooks h;
        h.program = "runner-test";
        h.createApplication = [] {
            g_app = std::make_unique<HookApp>();
            return g_app.get();
        };
        h.destroyApplication = [] { g_app.reset(); };
        sdl::RunOptions o;
        o.headless = true;
        o.noJava = true;
        o.assets = dir_.path();
        o.data = dir_ / "data";
        o.trace = dir_ / "trace.jsonl";
        o.frames = frames;
        if (!script.empty()) {
            o.script = dir_ / "run.script";
            kvtest::writeFile(o.script, script);
        }
        return sdl::run(o, h);
    }

    std::string trace() const { return kvtest::readFile(dir_ / "trace.jsonl"); }

    kvtest::TempDir dir_;
};

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

long residentKb() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

} // namespace

// A worker that needs 300 ms of wall time, started at frame 10 of a run of
// 1200 frames: the frames keep its pace while it works (it ends about 18
// frames later, as on a device) and race once it is done.
TEST_F(RunnerPacing, FramesKeepTheWallClocksPaceOnlyWhileWorkIsInFlight) {
    std::atomic<int64_t> endedAtFrame{-1};
    std::thread worker;
    g_everyFrame = [&](int64_t frame) {
        if (frame != 10) return;
        worker = std::thread([&endedAtFrame, busy = BackgroundWork::hold()]() mutable {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            endedAtFrame = FrameClock::frame();   // the director itself is the main thread's
            busy.reset();
        });
    };
    auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(run("", 1200), 0);
    const double wall = seconds(std::chrono::steady_clock::now() - start);
    worker.join();
    EXPECT_EQ(BackgroundWork::inFlight(), 0);
    // 0.3 s at 60 frames a second is 18 frames; on a busy machine sleeps run
    // long, so fewer may pass, never many more.
    EXPECT_GE(endedAtFrame.load(), 10 + 9);
    EXPECT_LE(endedAtFrame.load(), 10 + 18 + 6);
    EXPECT_GE(wall, 0.3);
    EXPECT_LT(wall, 3.0) << "the 1,170 frames after the work should not be paced (20 s)";

    // The trace tells the stretches apart: racing, paced while the work
    // runs (its wall time at least most of the 300 ms), racing, the end.
    std::vector<std::pair<std::string, double>> pace;
    const std::regex record(R"re("ev":"pace".*"op":"(\w+)".*"wall":([0-9.e+-]+))re");
    std::istringstream lines(trace());
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_search(line, m, record)) pace.emplace_back(m[1], std::stod(m[2]));
    }
    ASSERT_EQ(pace.size(), 4u) << trace().substr(0, 2000);
    EXPECT_EQ(pace[0].first, "off");
    EXPECT_EQ(pace[1].first, "on");
    EXPECT_EQ(pace[2].first, "off");
    EXPECT_EQ(pace[3].first, "end");
    EXPECT_GE(pace[2].second - pace[1].second, 0.15);
    EXPECT_LE(pace[3].second, wall);
}

// An hour of game time on a scene that keeps moving and logs every frame:
// the trace gets every line while the process's memory stays where it was
// after the first ten minutes.
TEST_F(RunnerPacing, AnHourOfGameTimeKeepsMemoryFlat) {
    if (kvtest::kSanitizedBuild) GTEST_SKIP() << "a sanitizer keeps freed memory aside, so the resident size says nothing here";
    long atTenMinutes = 0, atTheEnd = 0;
    g_build = [](Layer* l) {
        Node* n = Node::create();
        l->addChild(n);
        n->runAction(act::forever(act::sequence(act::moveBy(1.0f, Vec2(50, 0)), act::moveBy(1.0f, Vec2(-50, 0)))));
    };
    g_everyFrame = [&](int64_t frame) {
        log("frame " + std::to_string(frame) + " of a long run, long enough to weigh a little in memory");
        if (frame == 36000) atTenMinutes = residentKb();
        if (frame == 216000) atTheEnd = residentKb();
    };
    ASSERT_EQ(run("", 216000), 0);
    ASSERT_GT(atTenMinutes, 0);
    ASSERT_GT(atTheEnd, 0);
    // 180,000 records kept would be well over 30 MB.
    EXPECT_LT(atTheEnd - atTenMinutes, 8 * 1024) << "resident memory grew from " << atTenMinutes << " kB to " << atTheEnd << " kB";
    const std::string t = trace();
    EXPECT_NE(t.find("\"text\":\"frame 215999 of a long run"), std::string::npos);
    EXPECT_NE(t.find("\"text\":\"frame 1 of a long run"), std::string::npos);
}

// "navigate" goes to the web view that shows, as a tapped link; with none
// on screen it says so in one line.
TEST_F(RunnerPacing, NavigateReachesTheWebViewOnScreen) {
    for (bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "shown" : "hidden");
        std::vector<std::string> asked;
        g_build = [&](Layer* l) {
            Node* holder = Node::create();
            holder->setVisible(shown);
            l->addChild(holder);
            ui::WebView* web = ui::WebView::create();
            web->setShouldStartHandler([&asked](ui::WebView*, const std::string& url) {
                asked.push_back(url);
                return false;
            });
            holder->addChild(web);
        };
        ASSERT_EQ(run("frames 1\nnavigate http://127.0.0.1:9/page/two\nframes 2\nquit\n"), 0);
        const std::string t = trace();
        const std::string noView = "script line 2: navigate: no web view on screen";
        if (shown) {
            EXPECT_EQ(asked, std::vector<std::string>{"http://127.0.0.1:9/page/two"});
            EXPECT_EQ(t.find(noView), std::string::npos);
        } else {
            EXPECT_TRUE(asked.empty());
            EXPECT_NE(t.find(noView), std::string::npos) << t;
        }
    }
}
