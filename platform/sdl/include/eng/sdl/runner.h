#pragma once
// The desktop runner: starts an application in a window (60 frames a
// second, the mouse as one touch, Escape and Backspace as the Back key) or
// headless (frame after frame of 1/60 s game time, as fast as the machine
// goes while no background work is in flight and at 60 a second by the
// wall clock while some is, pictures rendered offscreen only for screenshots), plays a
// script, writes screenshots and the trace (every journal record as one
// JSON line).
//
// Options: --headless, --assets DIR, --data DIR, --set KEY=VALUE
// (repeatable), --seed N, --no-java, --size WxH, --script FILE,
// --shots DIR, --trace FILE, --frames N, --realtime, --tree-at-end. Both "--opt value" and
// "--opt=value" are understood.
//
// Without a display (neither DISPLAY nor WAYLAND_DISPLAY set) and without
// --headless, it says so in one line and runs headless in real time, with
// a screenshot every few seconds of game time.
//
// Exit codes: 0 done; 1 the run could not start; 2 a bad option or a bad
// script line (named by its number).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "eng/geometry.h"

namespace eng {
class Application;
}

namespace eng::sdl {

struct RunOptions {
    bool headless = false;
    std::string assets;   // empty: the program's default
    std::string data;     // empty: $XDG_DATA_HOME/tobrel-sawerna or ~/.local/share/tobrel-sawerna
    std::vector<std::pair<std::string, std::string>> settings;
    std::optional<uint32_t> seed;
    bool noJava = false;
    // Every headless frame paced at 60 a second by the wall clock, as in a
    // window. Without it only the frames while background work is in
    // flight are (eng::BackgroundWork), which gives that work the pace it
    // has on a device.
    bool realtime = false;
    // One trace record "tree" (what is on screen) just before the run ends.
    bool treeAtEnd = false;
    Size size{1366, 768};
    std::string script;
    std::string shots;    // empty: ./shots when a screenshot is taken
    std::string trace;
    std::optional<int64_t> frames;
    bool help = false;
};

// False with a message for an option it does not know or a bad value.
bool parseOptions(const std::vector<std::string>& args, RunOptions& out, std::string& error);
std::string usage(const std::string& program);
// The writable folder used when --data is not given.
std::string defaultDataDir();

// What the program plugs into the runner.
struct RunnerHooks {
    std::string program = "tobrel-sawerna";
    std::string defaultAssets;
    // Makes the process's application (the runner then calls its launch
    // hooks) and lets it go after the run.
    std::function<Application*()> createApplication;
    std::function<void()> destroyApplication;
    // The Java side: started before the application, or switched off for
    // --no-java. Optional.
    std::function<bool(const RunOptions&)> startJava;
    std::function<void()> disableJava;
    // The script's "entry": the Java side calls cls.method from one of its
    // threads; answers once the call has come back from native code. False
    // with a reason when it cannot.
    std::function<bool(const std::string& cls, const std::string& method, const std::optional<std::string>& text,
                       std::string& error)>
        entry;
    // Game seconds between screenshots when running headless for want of a
    // display, and how long such a run lasts without a script or --frames.
    double fallbackShotEvery = 5.0;
    double fallbackRunFor = 30.0;
};

int runMain(int argc, char** argv, const RunnerHooks& hooks);
int run(const RunOptions& options, const RunnerHooks& hooks);

} // namespace eng::sdl
