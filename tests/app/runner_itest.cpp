// The built runner as a person or a script starts it: in a window under
// Xvfb, without any display, and with a bad script.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "eng/sdl/image.h"
#include "temp_dir.h"

namespace {

const std::string kRunner = std::string(KV_BINARY_DIR) + "/tobrel-sawerna";

struct Result {
    int code = -1;
    std::string output;
};

// Runs a shell command line, its output (both streams) into a file.
Result sh(const std::string& command, const kvtest::TempDir& dir) {
    std::string out = dir / "output.txt";
    int status = std::system((command + " > '" + out + "' 2>&1 < /dev/null").c_str());
    Result r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.output = kvtest::readFile(out);
    return r;
}

std::string common(const kvtest::TempDir& dir, const std::string& data = "data") {
    return "'" + kRunner + "' --no-java --data '" + (dir / data) + "'";
}

bool haveXvfb() { return std::system("command -v xvfb-run > /dev/null 2>&1") == 0; }

} // namespace

class RunnerProgram : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(std::filesystem::exists(kRunner)) << "build the runner first: " << kRunner; }
};

// The window opens, draws, takes a screenshot and quits by script; what it
// shows is what the same script shows headless.
TEST_F(RunnerProgram, WindowUnderXvfb) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    kvtest::TempDir dir;
    kvtest::writeFile(dir / "s.txt", "wait 2\nshot win\nquit\n");
    std::string args = " --size 1024x768 --script '" + (dir / "s.txt") + "' --trace '" + (dir / "t.jsonl") + "'";
    Result w = sh("xvfb-run -a -s '-screen 0 1280x1024x24' " + common(dir, "data-win") + args + " --shots '" +
                      (dir / "win") + "'",
                  dir);
    ASSERT_EQ(w.code, 0) << w.output;
    EXPECT_EQ(w.output.find("running headless"), std::string::npos) << w.output;
    Result h = sh(common(dir, "data-off") + " --headless" + args + " --shots '" + (dir / "off") + "'", dir);
    ASSERT_EQ(h.code, 0) << h.output;

    eng::sdl::Image win, off;
    ASSERT_TRUE(eng::sdl::readPng(dir / "win/win.png", win));
    ASSERT_TRUE(eng::sdl::readPng(dir / "off/win.png", off));
    ASSERT_EQ(win.width, 1024);
    ASSERT_EQ(win.height, 768);
    ASSERT_EQ(off.width, win.width);
    ASSERT_EQ(off.height, win.height);
    int differ = 0, coloured = 0;
    for (int y = 0; y < win.height; ++y)
        for (int x = 0; x < win.width; ++x) {
            eng::Color4B a = win.at(x, y), b = off.at(x, y);
            differ += std::abs(a.r - b.r) > 24 || std::abs(a.g - b.g) > 24 || std::abs(a.b - b.b) > 24;
            coloured += a.r + a.g + a.b > 30;
        }
    EXPECT_LT(differ, win.width * win.height / 50);
    EXPECT_GT(coloured, win.width * win.height / 2) << "the window drew next to nothing";
    EXPECT_NE(kvtest::readFile(dir / "t.jsonl").find("\"ev\":\"shot\""), std::string::npos);
}

// Without a display the runner says so, names the folder and runs
// headless, with a screenshot every few seconds of game time.
TEST_F(RunnerProgram, NoDisplayRunsHeadless) {
    kvtest::TempDir dir;
    Result r = sh("cd '" + dir.path() + "' && env -u DISPLAY -u WAYLAND_DISPLAY " + common(dir) + " --frames 320", dir);
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("no display"), std::string::npos) << r.output;
    std::string shots = std::filesystem::canonical(dir.path()).string() + "/shots";
    EXPECT_NE(r.output.find(shots), std::string::npos) << r.output;
    EXPECT_TRUE(std::filesystem::exists(shots + "/auto-00005s.png"));
}

TEST_F(RunnerProgram, BadScriptLineExitsWithTwo) {
    kvtest::TempDir dir;
    kvtest::writeFile(dir / "s.txt", "wait 0.1\nwiggle 3\n");
    Result r = sh(common(dir) + " --headless --script '" + (dir / "s.txt") + "'", dir);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.output.find("s.txt:2:"), std::string::npos) << r.output;

    r = sh(common(dir) + " --headless --size 12", dir);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.output.find("--size"), std::string::npos) << r.output;
}
