// The runner driven in-process: scripted headless runs of a small scene,
// their screenshots and their trace.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "eng/actions.h"
#include "eng/application.h"
#include "eng/audio.h"
#include "eng/color_layer.h"
#include "eng/director.h"
#include "eng/fonts.h"
#include "eng/label.h"
#include "eng/layer.h"
#include "eng/scene.h"
#include "eng/sdl/runner.h"
#include "eng/sprite.h"
#include "eng/touch.h"
#include "eng/transition.h"
#include "eng/view.h"
#include "sdl_test_util.h"
#include "temp_dir.h"

using namespace eng;
using namespace sdltest;
using eng::sdl::Image;

namespace {

constexpr Color4B kBackdrop{20, 40, 120, 255};

struct Seen {
    Rect labelBox;        // world box of the label at start
    int64_t lastFrame = 0;
    int made = 0;
};
Seen g_seen;

// The small scene: a backdrop, a green colour layer, a red sprite and a
// white label, placed in the 1024 x 768 layout box as the game places
// things. A tap plays a sound; Back fades to a fresh copy of the scene.
class SmallLayer : public Layer {
public:
    static Scene* scene() {
        Scene* s = Scene::create();
        auto* l = new SmallLayer();
        l->init();
        l->autorelease();
        s->addChild(l, 0, 1);
        return s;
    }
    std::string className() const override { return "SmallLayer"; }

    bool init() override {
        Layer::init();
        Size win = Director::instance().getWinSize();
        Vec2 box((win.width - 1024) / 2, 0);
        addChild(ColorLayer::create(kBackdrop), -1);
        ColorLayer* green = ColorLayer::create(kGreen, 300, 150);
        green->setPosition(box + Vec2(650, 450));
        addChild(green);
        Sprite* red = Sprite::createWithTexture(solid(120, 80, kRed));
        red->setPosition(box + Vec2(200, 600));
        addChild(red);
        Label* label = Label::createTtf("HH", kFallbackFontPath, 80);
        label->setPosition(box + Vec2(300, 250));
        addChild(label);
        g_seen.labelBox = label->getBoundingBox();
        listenForTouches();
        listenForKeys();
        scheduleUpdate();
        return true;
    }
    void update(float) override { g_seen.lastFrame = Director::instance().frame(); }
    bool onTouchBegan(Touch*) override { return true; }
    void onTouchEnded(Touch*) override { AudioEngine::playEffect("sfx/touch.ogg"); }
    void onKeyReleased(int code) override {
        if (code == key::Back) Director::instance().replaceScene(FadeTransition::create(0.25f, scene()));
    }
};

// Lays the scene out on the game's screen rule.
class SmallApp : public Application {
public:
    bool applicationDidFinishLaunching() override {
        sdltest::useGameScreenRule("test");
        Director& d = Director::instance();
        d.runWithScene(SmallLayer::scene());
        return true;
    }
};

std::unique_ptr<SmallApp> g_app;

sdl::RunnerHooks hooks() {
    sdl::RunnerHooks h;
    h.program = "runner-test";
    h.createApplication = [] {
        ++g_seen.made;
        g_app = std::make_unique<SmallApp>();
        return g_app.get();
    };
    h.destroyApplication = [] { g_app.reset(); };
    return h;
}

sdl::RunOptions headless(const kvtest::TempDir& dir, const std::string& script, Size size = {1366, 768}) {
    sdl::RunOptions o;
    o.headless = true;
    o.noJava = true;
    o.assets = dir.path();
    o.data = dir / "data";
    o.shots = dir / "shots";
    o.trace = dir / "trace.jsonl";
    o.size = size;
    o.script = dir / "run.script";
    kvtest::writeFile(o.script, script);
    return o;
}

std::vector<std::string> lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

} // namespace

// Where design coordinates land on a screen, by the game's screen rule:
// fixed height, or show-all (letterboxed) when the width would pass 1366.
struct ScreenCase {
    int w, h;
};

void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.w << "x" << c.h; }

class ScriptedShot : public testing::TestWithParam<ScreenCase> {};

TEST_P(ScriptedShot, ShowsTheSceneWhereTheDesignPutsIt) {
    const ScreenCase sc = GetParam();
    kvtest::TempDir dir;
    sdl::RunOptions o = headless(dir, "frames 2\nshot scene\nquit\n", Size(sc.w, sc.h));
    ASSERT_EQ(sdl::run(o, hooks()), 0);
    Image img;
    ASSERT_TRUE(sdl::readPng(dir / "shots/scene.png", img));
    ASSERT_EQ(img.width, sc.w);
    ASSERT_EQ(img.height, sc.h);

    float fw = static_cast<float>(sc.w), fh = static_cast<float>(sc.h);
    float width = 768 * fw / fh, s = fh / 768, ox = 0, oy = 0;
    if (width > 1366) {
        width = 1366;
        s = std::min(fw / 1366, fh / 768);
        ox = (fw - 1366 * s) / 2;
        oy = (fh - 768 * s) / 2;
    }
    float boxX = (width - 1024) / 2;
    auto px = [&](float x) { return static_cast<int>(std::floor(ox + (boxX + x) * s)); };
    auto py = [&](float y) { return static_cast<int>(std::floor(fh - oy - y * s)); };

    // Sprite: 120 x 80 centred at (200, 600) of the box.
    EXPECT_PIXEL(img, px(200), py(600), kRed);
    EXPECT_PIXEL(img, px(145), py(565), kRed);
    EXPECT_PIXEL(img, px(255), py(635), kRed);
    EXPECT_PIXEL(img, px(265), py(600), kBackdrop);
    EXPECT_PIXEL(img, px(200), py(645), kBackdrop);
    // Colour layer: 300 x 150 from (650, 450).
    EXPECT_PIXEL(img, px(800), py(525), kGreen);
    EXPECT_PIXEL(img, px(653), py(453), kGreen);
    EXPECT_PIXEL(img, px(947), py(597), kGreen);
    EXPECT_PIXEL(img, px(645), py(525), kBackdrop);
    EXPECT_PIXEL(img, px(800), py(605), kBackdrop);
    // Letterbox bars stay black; the window's own edge shows the backdrop.
    if (ox > 2) EXPECT_PIXEL(img, static_cast<int>(ox / 2), sc.h / 2, kBlack);
    else EXPECT_PIXEL(img, 1, sc.h / 2, kBackdrop);

    // Label: white text inside its box, none around it.
    Rect lb = g_seen.labelBox;
    ASSERT_GT(lb.size.width, 40);
    int inside = 0, around = 0;
    for (int y = py(lb.maxY() + 30); y <= py(lb.minY() - 30); ++y)
        for (int x = px(lb.minX() - boxX - 30); x <= px(lb.maxX() - boxX + 30); ++x) {
            if (!near(img.at(x, y), kWhite, 60)) continue;
            bool in = x >= px(lb.minX() - boxX) - 1 && x <= px(lb.maxX() - boxX) + 1 && y >= py(lb.maxY()) - 1 &&
                      y <= py(lb.minY()) + 1;
            (in ? inside : around)++;
        }
    EXPECT_GT(inside, static_cast<int>(300 * s * s));
    EXPECT_EQ(around, 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, ScriptedShot,
                         testing::Values(ScreenCase{1366, 768}, ScreenCase{1024, 768}, ScreenCase{2160, 1080},
                                         ScreenCase{1280, 1024}),
                         [](const auto& i) { return std::to_string(i.param.w) + "x" + std::to_string(i.param.h); });

// Every line of the trace is one JSON object with the time, the frame and
// the event, and the run's events come in the order they happened.
TEST(Runner, TraceCarriesTheRunInOrder) {
    kvtest::TempDir dir;
    sdl::RunOptions o = headless(dir,
                                 "# a tap, a picture, Back\n"
                                 "wait 0.1\n"
                                 "tap 100 100\n"
                                 "frames 3\n"
                                 "shot one\n"
                                 "back\n"
                                 "wait 0.5\n"
                                 "quit\n");
    ASSERT_EQ(sdl::run(o, hooks()), 0);

    std::vector<std::string> seen;
    int64_t lastFrame = 0;
    double lastT = 0;
    int64_t tapFrame = -1, shotFrame = -1, replaceFrame = -1;
    for (const std::string& line : lines(o.trace)) {
        rapidjson::Document d;
        d.Parse(line.c_str());
        ASSERT_FALSE(d.HasParseError()) << line;
        ASSERT_TRUE(d.IsObject()) << line;
        ASSERT_TRUE(d.HasMember("t") && d["t"].IsNumber()) << line;
        ASSERT_TRUE(d.HasMember("frame") && d["frame"].IsInt64()) << line;
        ASSERT_TRUE(d.HasMember("ev") && d["ev"].IsString()) << line;
        EXPECT_GE(d["frame"].GetInt64(), lastFrame) << line;
        EXPECT_GE(d["t"].GetDouble(), lastT) << line;
        lastFrame = d["frame"].GetInt64();
        lastT = d["t"].GetDouble();
        std::string ev = d["ev"].GetString();
        if (ev == "log") continue;
        std::string op = d.HasMember("op") && d["op"].IsString() ? d["op"].GetString() : "";
        seen.push_back(ev + (op.empty() ? "" : " " + op));
        if (ev == "effect" && op == "play") {
            tapFrame = lastFrame;
            EXPECT_STREQ(d["path"].GetString(), "sfx/touch.ogg");
        }
        if (ev == "shot") {
            shotFrame = lastFrame;
            EXPECT_EQ(std::string(d["path"].GetString()), o.shots + "/one.png");
            EXPECT_TRUE(std::filesystem::exists(d["path"].GetString()));
        }
        if (ev == "scene" && op == "replace") {
            replaceFrame = lastFrame;
            EXPECT_STREQ(d["layer"].GetString(), "SmallLayer");
            EXPECT_STREQ(d["transition"].GetString(), "fade");
            EXPECT_DOUBLE_EQ(d["duration"].GetDouble(), 0.25);
        }
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"scene run", "pace off", "effect play", "shot", "scene replace", "pace end"}));
    EXPECT_EQ(tapFrame, 6);          // after 0.1 s
    EXPECT_EQ(shotFrame, 9);         // three frames later
    EXPECT_EQ(replaceFrame, 10);     // Back takes effect in the next frame
    EXPECT_EQ(g_seen.lastFrame, 39); // and the run went on for 0.5 s
}

// A bad line stops the run before anything starts, naming its number.
TEST(Runner, BadScriptLineStopsTheRun) {
    struct Case {
        std::string script;
        int line;
    };
    const Case cases[] = {
        {"wait 1\n\n# comment\ntap 1\n", 4},
        {"jump 3 4\n", 1},
        {"wait -1\n", 1},
        {"frames 1.5\n", 1},
        {"tap 1 2\nshot ../escape\n", 2},
        {"key-down home\n", 1},
        {"back now\n", 1},
        {"entry not-an-entry\n", 1},
        {"tree now\n", 1},
        {"wait 1\nnavigate\n", 2},
        {"navigate http://a/ http://b/\n", 1},
        {"resize 0 600\n", 1},
        {"resize 800\n", 1},
        {"resize 800.5 600\n", 1},
        {"wait 1\nclick 3\n", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        kvtest::TempDir dir;
        sdl::RunOptions o = headless(dir, c.script);
        g_seen.made = 0;
        testing::internal::CaptureStderr();
        int rc = sdl::run(o, hooks());
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(rc, 2);
        EXPECT_NE(err.find(o.script + ":" + std::to_string(c.line) + ":"), std::string::npos) << err;
        EXPECT_EQ(g_seen.made, 0);
        EXPECT_FALSE(std::filesystem::exists(o.trace));
    }
}

// --frames ends the run after that many frames, script or not; a headless
// run with a script and no --frames ends with the script.
TEST(Runner, FramesLimitAndScriptEnd) {
    {
        kvtest::TempDir dir;
        sdl::RunOptions o = headless(dir, "wait 10\n");
        o.frames = 25;
        ASSERT_EQ(sdl::run(o, hooks()), 0);
        EXPECT_EQ(g_seen.lastFrame, 25);
    }
    {
        kvtest::TempDir dir;
        sdl::RunOptions o = headless(dir, "frames 7\n");
        ASSERT_EQ(sdl::run(o, hooks()), 0);
        EXPECT_EQ(g_seen.lastFrame, 7);
    }
}

// Headless, "resize" changes the screen after the layout: the picture is
// the new size and shows the old layout letterboxed into it.
TEST(Runner, HeadlessResizeLetterboxesTheLayout) {
    kvtest::TempDir dir;
    sdl::RunOptions o = headless(dir, "frames 2\nresize 683 500\nframes 1\nshot resized\nquit\n");
    ASSERT_EQ(sdl::run(o, hooks()), 0);
    Image img;
    ASSERT_TRUE(sdl::readPng(dir / "shots/resized.png", img));
    ASSERT_EQ(img.width, 683);
    ASSERT_EQ(img.height, 500);
    // Scale 0.5, the 384 rows of the design in the middle of 500.
    const float box = (1366 - 1024) / 2.0f, top = (500 - 384) / 2.0f;
    auto px = [&](float x) { return static_cast<int>((box + x) * 0.5f); };
    auto py = [&](float y) { return static_cast<int>(top + (768 - y) * 0.5f); };
    EXPECT_PIXEL(img, px(200), py(600), kRed);
    EXPECT_PIXEL(img, px(800), py(525), kGreen);
    EXPECT_PIXEL(img, 340, 20, kBlack);   // the bar above
    EXPECT_PIXEL(img, 340, 60, kBackdrop);
    bool seen = false;
    for (const std::string& line : lines(o.trace))
        seen = seen || line.find("\"ev\":\"window\",\"op\":\"resize\",\"w\":683,\"h\":500") != std::string::npos;
    EXPECT_TRUE(seen);
}
