#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "eng/sdl/runner.h"

namespace eng::sdl {

namespace {

// The first character is checked by hand because strtoll would also accept leading spaces and a
// plus sign; a minus passes only if the range goes below zero. out is written only on success.
bool wholeNumber(const std::string& s, long long lo, long long hi, long long& out) {
    if (s.empty() || !(std::isdigit(static_cast<unsigned char>(s[0])) || (s[0] == '-' && lo < 0))) return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but never clears it, so an old value would look like a
    // failure.
    errno = 0;
    long long v = std::strtoll(s.c_str(), &end, 10);
    // end has to reach the end of the string, so "12x" is refused although strtoll reads 12 from
    // it.
    if (end != s.c_str() + s.size() || errno != 0 || v < lo || v > hi) return false;
    out = v;
    return true;
}

// Splits at the first x of either case: "1280x720" gives 1280 and 720. "800x600x2" fails, because
// "600x2" isn't a whole number.
bool parseSize(const std::string& s, Size& out) {
    size_t x = s.find_first_of("xX");
    if (x == std::string::npos) return false;
    long long w = 0, h = 0;
    if (!wholeNumber(s.substr(0, x), 1, 16384, w) || !wholeNumber(s.substr(x + 1), 1, 16384, h)) return false;
    out = Size(static_cast<float>(w), static_cast<float>(h));
    return true;
}

} // namespace

std::string usage(const std::string& program) {
    return "usage: " + program +
           " [options]\n"
           "  --headless          no window and no sound device; frames as fast as the machine goes,\n"
           "                      but at 60 a second by the wall clock while background work the\n"
           "                      game waits on (unpacking, requests, Java reports) is in flight\n"
           "  --realtime          every headless frame paced at 60 a second by the wall clock\n"
           "  --assets DIR        the app's packaged assets\n"
           "  --data DIR          the writable folder: settings and progress (default " + defaultDataDir() + ")\n"
           "  --set KEY=VALUE     a configuration setting (repeatable)\n"
           "  --seed N            seed of the shared random engine\n"
           "  --no-java           run without the Java side\n"
           "  --size WxH          the screen in pixels (default 1366x768); the game lays itself out for\n"
           "                      it, and a window of that shape opens smaller where the display has\n"
           "                      no room; a window resized later shows that layout letterboxed\n"
           "  --script FILE       timed input, one command a line (below)\n"
           "  --shots DIR         where screenshots go (default ./shots)\n"
           "  --trace FILE        every observable effect as one JSON object a line\n"
           "  --frames N          quit after N frames\n"
           "  --tree-at-end       write what is on screen into the trace just before the end\n"
           "\n"
           "script commands ('#' starts a comment; the X Y of tap, down, move and up are design\n"
           "units: 768 high, origin bottom left, the width following the screen's shape, the\n"
           "1024 x 768 layout box in the middle):\n"
           "  wait SECONDS        let that much game time pass\n"
           "  frames N            let N frames pass\n"
           "  tap X Y             a touch down and up\n"
           "  down X Y, move X Y, up X Y   a touch in steps\n"
           "  back                press and release the Back key (key-down back, key-up back: in steps)\n"
           "  background, foreground       the app leaves the screen and comes back\n"
           "  entry NAME [TEXT]   the Java side calls the native entry point NAME\n"
           "  shot NAME           a screenshot NAME.png in the shots folder\n"
           "  tree                what is on screen into the trace\n"
           "  navigate URL        the web view on screen follows a link to URL\n"
           "  resize W H          the window (headless: the screen) becomes W x H pixels\n"
           "  click X Y           a mouse click at window pixel X Y (y down from the top)\n"
           "  quit                end the run\n";
}

// An environment variable that is empty is treated as unset. The last resort is a relative name,
// which the runner resolves against the working directory.
std::string defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return std::string(xdg) + "/tobrel-sawerna";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.local/share/tobrel-sawerna";
    return "tobrel-sawerna-data";
}

bool parseOptions(const std::vector<std::string>& args, RunOptions& out, std::string& error) {
    out = RunOptions{};
    for (size_t i = 0; i < args.size(); ++i) {
        std::string opt = args[i], value;
        bool inlineValue = false;
        if (opt.rfind("--", 0) == 0) {
            size_t eq = opt.find('=');
            if (eq != std::string::npos) {
                value = opt.substr(eq + 1);
                opt = opt.substr(0, eq);
                inlineValue = true;
            }
        }
        auto flag = [&](bool& target) {
            if (inlineValue) {
                error = opt + " takes no value";
                return false;
            }
            target = true;
            return true;
        };
        auto take = [&]() -> bool {
            if (inlineValue) return true;
            if (i + 1 >= args.size()) {
                error = opt + " needs a value";
                return false;
            }
            value = args[++i];
            return true;
        };
        if (opt == "--help" || opt == "-h") {
            out.help = true;
        } else if (opt == "--headless") {
            if (!flag(out.headless)) return false;
        } else if (opt == "--no-java") {
            if (!flag(out.noJava)) return false;
        } else if (opt == "--realtime") {
            if (!flag(out.realtime)) return false;
        } else if (opt == "--tree-at-end") {
            if (!flag(out.treeAtEnd)) return false;
        } else if (opt == "--assets" || opt == "--data" || opt == "--script" || opt == "--shots" || opt == "--trace") {
            if (!take()) return false;
            if (value.empty()) {
                error = opt + " needs a value";
                return false;
            }
            std::string& target = opt == "--assets"   ? out.assets
                                  : opt == "--data"   ? out.data
                                  : opt == "--script" ? out.script
                                  : opt == "--shots"  ? out.shots
                                                      : out.trace;
            target = value;
        } else if (opt == "--set") {
            if (!take()) return false;
            size_t eq = value.find('=');
            if (eq == std::string::npos || eq == 0) {
                error = "--set needs KEY=VALUE";
                return false;
            }
            out.settings.emplace_back(value.substr(0, eq), value.substr(eq + 1));
        } else if (opt == "--seed") {
            long long n = 0;
            if (!take()) return false;
            if (!wholeNumber(value, 0, 4294967295LL, n)) {
                error = "--seed needs a number from 0 to 4294967295";
                return false;
            }
            out.seed = static_cast<uint32_t>(n);
        } else if (opt == "--frames") {
            long long n = 0;
            if (!take()) return false;
            if (!wholeNumber(value, 0, (1LL << 40), n)) {
                error = "--frames needs a whole number";
                return false;
            }
            out.frames = n;
        } else if (opt == "--size") {
            if (!take()) return false;
            if (!parseSize(value, out.size)) {
                error = "--size needs WIDTHxHEIGHT in pixels (1 to 16384 each)";
                return false;
            }
        } else {
            error = "unknown option " + args[i];
            return false;
        }
    }
    return true;
}

} // namespace eng::sdl
