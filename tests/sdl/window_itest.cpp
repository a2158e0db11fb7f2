// The runner's window on a virtual X display (Xvfb, started here on a free
// display number): it opens inside the display, and after a resize the
// picture and the mouse keep one transform, so a click lands on the button
// drawn under it.
#include <gtest/gtest.h>
#include <poll.h>
#include <rapidjson/document.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "eng/application.h"
#include "eng/color_layer.h"
#include "eng/director.h"
#include "eng/layer.h"
#include "eng/scene.h"
#include "eng/sdl/runner.h"
#include "eng/touch.h"
#include "eng/view.h"
#include "sdl_test_util.h"
#include "temp_dir.h"

using namespace eng;
using namespace sdltest;

namespace {

constexpr Color4B kBackdrop{20, 40, 120, 255};
// The button, in the 1024 x 768 layout box.
const Rect kButton(600, 450, 200, 120);

std::vector<Vec2> g_touches;
Rect g_button;   // in design units, as laid out

class ButtonLayer : public Layer {
public:
    bool init() override {
        Layer::init();
        Size win = Director::instance().getWinSize();
        addChild(ColorLayer::create(kBackdrop), -1);
        ColorLayer* button = ColorLayer::create(kRed, kButton.size.width, kButton.size.height);
        button->setPosition(Vec2((win.width - 1024) / 2, 0) + kButton.origin);
        addChild(button);
        g_button = button->getBoundingBox();
        listenForTouches();
        return true;
    }
    bool onTouchBegan(Touch* t) override {
        g_touches.push_back(t->getLocation());
        return true;
    }
};

// Lays the scene out on the game's screen rule.
class ButtonApp : public Application {
public:
    bool applicationDidFinishLaunching() override {
        sdltest::useGameScreenRule("window test");
        Director& d = Director::instance();
        Scene* s = Scene::create();
        auto* l = new ButtonLayer();
        l->init();
        l->autorelease();
        s->addChild(l);
        d.runWithScene(s);
        return true;
    }
};

std::unique_ptr<ButtonApp> g_app;

bool haveXvfb() { return std::system("command -v Xvfb > /dev/null 2>&1") == 0; }

// An X server of its own for one test, on a display number it picks itself;
// stopped by its own id at the end. DISPLAY points at it meanwhile.
class VirtualDisplay {
public:
    bool start(int width, int height, std::string& why) {
        int fds[2];
        if (pipe(fds) != 0) return why = "no pipe", false;
        pid_ = fork();
        if (pid_ < 0) return why = "no fork", false;
        if (pid_ == 0) {
            close(fds[0]);
            FILE* quiet = std::freopen("/dev/null", "w", stderr);
            (void)quiet;
            std::string fd = std::to_string(fds[1]);
            std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                   "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&p, 1, 15000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) return why = "Xvfb gave no display number", false;
        if (const char* d = std::getenv("DISPLAY")) oldDisplay_ = d;
        setenv("DISPLAY", (":" + number).c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        setenv("SDL_VIDEODRIVER", "x11", 1);
        return true;
    }
    ~VirtualDisplay() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (oldDisplay_) setenv("DISPLAY", oldDisplay_->c_str(), 1);
        else unsetenv("DISPLAY");
        unsetenv("SDL_VIDEODRIVER");
    }

private:
    pid_t pid_ = -1;
    std::optional<std::string> oldDisplay_;
};

// Where a design point is drawn on a window of w x h showing a design of
// dw x dh letterboxed: uniform scale, centred, y down from the top.
struct Letterbox {
    float w, h, dw, dh;
    float scale() const { return std::min(w / dw, h / dh); }
    Vec2 pixel(Vec2 design) const {
        float s = scale();
        return Vec2((w - dw * s) / 2 + design.x * s, (h - dh * s) / 2 + (dh - design.y) * s);
    }
};

struct WindowCase {
    const char* name;
    Size display, asked;   // the asked size is the screen the game lays out for
    Size opened;           // the window that fits the display, same shape
    Size resized;
};

class WindowOnXvfb : public testing::TestWithParam<WindowCase> {};

TEST_P(WindowOnXvfb, OpensInsideTheDisplayAndClicksLandOnTheButtonAfterAResize) {
    const WindowCase wc = GetParam();
    if (!haveXvfb()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup.sh installs the xvfb package)";
    VirtualDisplay x;
    std::string why;
    ASSERT_TRUE(x.start(static_cast<int>(wc.display.width), static_cast<int>(wc.display.height), why)) << why;

    // The design the game lays out: 768 high, the width of the asked shape.
    const float dw = std::min(1366.0f, 768 * wc.asked.width / wc.asked.height), dh = 768;
    const float boxX = (dw - 1024) / 2;
    const Vec2 centre(boxX + kButton.midX(), kButton.midY());
    const Letterbox before{wc.opened.width, wc.opened.height, dw, dh};
    const Letterbox after{wc.resized.width, wc.resized.height, dw, dh};
    // 3 pixels inside and outside the button's right edge, after the resize.
    const Vec2 edge = after.pixel(Vec2(boxX + kButton.maxX(), kButton.midY()));
    const Vec2 clicks[] = {before.pixel(centre), after.pixel(centre), edge + Vec2(-3, 0), edge + Vec2(3, 0)};

    kvtest::TempDir dir;
    sdl::RunOptions o;
    o.noJava = true;
    o.assets = dir.path();
    o.data = dir / "data";
    o.shots = dir / "shots";
    o.trace = dir / "trace.jsonl";
    o.size = wc.asked;
    o.script = dir / "run.script";
    char script[512];
    std::snprintf(script, sizeof script,
                  "frames 2\nshot before\nclick %.1f %.1f\nframes 1\n"
                  "resize %.0f %.0f\nframes 3\nshot after\n"
                  "click %.1f %.1f\nclick %.1f %.1f\nclick %.1f %.1f\nframes 1\nquit\n",
                  clicks[0].x, clicks[0].y, wc.resized.width, wc.resized.height, clicks[1].x, clicks[1].y, clicks[2].x,
                  clicks[2].y, clicks[3].x, clicks[3].y);
    kvtest::writeFile(o.script, script);
    sdl::RunnerHooks hooks;
    hooks.program = "window-test";
    hooks.createApplication = [] {
        g_app = std::make_unique<ButtonApp>();
        return g_app.get();
    };
    hooks.destroyApplication = [] { g_app.reset(); };
    g_touches.clear();
    ASSERT_EQ(sdl::run(o, hooks), 0);

    // The window opened at the fitted size, inside the display's usable area.
    std::optional<rapidjson::Document> opened;
    std::ifstream trace(o.trace);
    for (std::string line; std::getline(trace, line);) {
        rapidjson::Document d;
        d.Parse(line.c_str());
        if (!d.HasParseError() && d.IsObject() && std::string(d["ev"].GetString()) == "window" &&
            std::string(d["op"].GetString()) == "open") {
            opened.emplace();
            opened->Parse(line.c_str());
            break;
        }
    }
    ASSERT_TRUE(opened) << "no window record in the trace: did a window open?";
    const auto& w = *opened;
    EXPECT_EQ(w["w"].GetInt(), static_cast<int>(wc.opened.width));
    EXPECT_EQ(w["h"].GetInt(), static_cast<int>(wc.opened.height));
    const auto& room = w["usable"];
    EXPECT_GE(w["x"].GetInt(), room["x"].GetInt());
    EXPECT_GE(w["y"].GetInt(), room["y"].GetInt());
    EXPECT_LE(w["x"].GetInt() + w["w"].GetInt(), room["x"].GetInt() + room["w"].GetInt());
    EXPECT_LE(w["y"].GetInt() + w["h"].GetInt(), room["y"].GetInt() + room["h"].GetInt());
    EXPECT_LE(room["w"].GetInt(), static_cast<int>(wc.display.width));
    EXPECT_LE(room["h"].GetInt(), static_cast<int>(wc.display.height));

    // The layout kept the asked screen's design.
    EXPECT_NEAR(g_button.minX(), boxX + kButton.minX(), 1e-3);

    // The pictures: the window's size, the button red where the clicks go.
    sdl::Image shotBefore, shotAfter;
    ASSERT_TRUE(sdl::readPng(dir / "shots/before.png", shotBefore));
    ASSERT_TRUE(sdl::readPng(dir / "shots/after.png", shotAfter));
    EXPECT_EQ(shotBefore.width, static_cast<int>(wc.opened.width));
    EXPECT_EQ(shotBefore.height, static_cast<int>(wc.opened.height));
    EXPECT_EQ(shotAfter.width, static_cast<int>(wc.resized.width));
    EXPECT_EQ(shotAfter.height, static_cast<int>(wc.resized.height));
    auto at = [](const sdl::Image& img, Vec2 p) { return img.at(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))); };
    EXPECT_TRUE(near(at(shotBefore, clicks[0]), kRed, 8)) << str(at(shotBefore, clicks[0]));
    EXPECT_TRUE(near(at(shotAfter, clicks[1]), kRed, 8)) << str(at(shotAfter, clicks[1]));
    EXPECT_TRUE(near(at(shotAfter, clicks[2]), kRed, 8)) << str(at(shotAfter, clicks[2]));
    EXPECT_TRUE(near(at(shotAfter, clicks[3]), kBackdrop, 8)) << str(at(shotAfter, clicks[3]));
    // Letterbox bars outside the design stay black.
    const float s = after.scale();
    if (wc.resized.height - dh * s > 8) {
        EXPECT_PIXEL(shotAfter, static_cast<int>(wc.resized.width / 2), 2, kBlack);
    }
    if (wc.resized.width - dw * s > 8) {
        EXPECT_PIXEL(shotAfter, 2, static_cast<int>(wc.resized.height / 2), kBlack);
    }

    // And the touches: on the button where it is red, off it where it is not.
    ASSERT_EQ(g_touches.size(), 4u);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(g_button.contains(g_touches[i])) << i << ": " << g_touches[i].x << ", " << g_touches[i].y;
    EXPECT_FALSE(g_button.contains(g_touches[3])) << g_touches[3].x << ", " << g_touches[3].y;
    EXPECT_NEAR(g_touches[1].x, centre.x, 2);
    EXPECT_NEAR(g_touches[1].y, centre.y, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Displays, WindowOnXvfb,
    testing::Values(
        // A laptop's screen: the default window fills it; resized to 4:3 it
        // gets bars above and below.
        WindowCase{"laptop", {1366, 768}, {1366, 768}, {1366, 768}, {800, 600}},
        // A smaller screen: the window opens at the largest 1366:768 size
        // that fits; resized wider, bars left and right.
        WindowCase{"small", {1024, 768}, {1366, 768}, {1024, 576}, {1024, 400}},
        // A 4:3 screen asked for: its own layout, shown whole after a resize
        // to the laptop's shape.
        WindowCase{"fourThree", {1366, 768}, {1024, 768}, {1024, 768}, {1366, 768}}),
    [](const auto& i) { return std::string(i.param.name); });

} // namespace
