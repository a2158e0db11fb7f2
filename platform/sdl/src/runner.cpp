#include "eng/sdl/runner.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>

#include "eng/application.h"
#include "eng/audio.h"
#include "eng/background_work.h"
#include "eng/config.h"
#include "eng/director.h"
#include "eng/event_dispatcher.h"
#include "eng/files.h"
#include "eng/fonts.h"
#include "eng/journal.h"
#include "eng/log.h"
#include "eng/main_queue.h"
#include "eng/message_box.h"
#include "eng/random.h"
#include "eng/scene.h"
#include "eng/scene_tree.h"
#include "eng/sdl/renderer.h"
#include "eng/sdl/script.h"
#include "eng/sdl/sdl_audio.h"
#include "eng/sdl/window_input.h"
#include "eng/touch.h"
#include "eng/view.h"
#include "eng/web_view.h"

namespace eng::sdl {

namespace {

namespace fs = std::filesystem;
using Op = ScriptCommand::Op;

// Every journal record as one JSON line; records may come from any thread.
class TraceWriter {
public:
    // The sink keeps a raw pointer to this writer, so the writer has to outlive the sink; close()
    // removes it. A failure to create the parent folder is not reported by itself, it shows up as
    // the failed fopen.
    bool open(const std::string& path) {
        std::error_code ec;
        fs::path p(path);
        if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
        file_ = std::fopen(path.c_str(), "w");
        if (!file_) return false;
        Journal::instance().setSink([this](const Record& r) { write(r); });
        return true;
    }
    void write(const Record& r) {
        // The line is built before the lock is taken, so threads wait for each other only while
        // writing. One fwrite under the lock keeps records from mixing within a line.
        std::string line = r.toJson();
        line += '\n';
        std::lock_guard<std::mutex> lock(mutex_);
        if (file_) {
            std::fwrite(line.data(), 1, line.size(), file_);
            // Flushed per record, so a run that dies early still leaves what it had written so
            // far.
            std::fflush(file_);
        }
    }
    void close() {
        // The sink goes first, then the file under the lock; a write that arrives after that finds
        // a null file_ and does nothing. Closing twice is harmless, which matters because finish()
        // and the destructor both do it.
        Journal::instance().setSink({});
        std::lock_guard<std::mutex> lock(mutex_);
        if (file_) std::fclose(file_);
        file_ = nullptr;
    }
    ~TraceWriter() { close(); }

private:
    std::mutex mutex_;
    FILE* file_ = nullptr;
};

// Normalising works on the text alone and doesn't look at symbolic links: "data/../x" run from
// /home becomes /home/x. If the absolute path can't be worked out, the path comes back as given.
std::string absolute(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    return ec ? path : p.lexically_normal().string();
}

// A variable that is set but empty counts as no display.
bool haveDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

constexpr int kMouseTouch = WindowInput::kTouchId;

class Run {
public:
    Run(const RunOptions& o, const RunnerHooks& h) : opt_(o), hooks_(h) {}

    int go() {
        if (!opt_.script.empty()) {
            ScriptError err;
            if (!loadScript(opt_.script, script_, err)) {
                std::cerr << opt_.script << ":" << err.line << ": " << err.message << "\n";
                return 2;
            }
            hasScript_ = true;
        }

        headless_ = opt_.headless;
        if (!headless_ && !haveDisplay()) {
            fallback("no display found (DISPLAY and WAYLAND_DISPLAY are not set)");
        }

        // A run may last hours: the trace writer gets every record, and
        // nothing of the run needs them kept in memory.
        struct KeepNothing {
            bool before = Journal::instance().retained();
            KeepNothing() { Journal::instance().setRetained(false); }
            ~KeepNothing() { Journal::instance().setRetained(before); }
        } keepNothing;

        if (!opt_.trace.empty() && !trace_.open(opt_.trace)) {
            std::cerr << hooks_.program << ": cannot write the trace " << opt_.trace << "\n";
            return 1;
        }
        int rc = start();
        if (rc == 0) rc = loop();
        if (rc == 0 && opt_.treeAtEnd) journalSceneTree();
        finish();
        return rc;
    }

private:
    // Headless instead of a window, saying so once, with screenshots every
    // few seconds so that something can be looked at afterwards.
    void fallback(const std::string& why) {
        headless_ = true;
        realtime_ = true;   // a person is watching: keep the device's pace
        if (shotsDir().empty()) shots_ = "shots";
        shotEvery_ = hooks_.fallbackShotEvery;
        nextAutoShot_ = shotEvery_;
        std::string limit;
        // Only a run with neither a script nor a frame count gets a limit here, as nothing else
        // would end it without a window. With fallbackRunFor at 20 the limit is 20 * 60 = 1200
        // frames.
        if (!hasScript_ && !opt_.frames) {
            frameLimit_ = static_cast<int64_t>(std::llround(hooks_.fallbackRunFor * 60));
            char buf[64];
            std::snprintf(buf, sizeof buf, " for %g s of game time", hooks_.fallbackRunFor);
            limit = buf;
        }
        char every[64];
        std::snprintf(every, sizeof every, "%g", shotEvery_);
        std::cout << hooks_.program << ": " << why << "; running headless in real time" << limit << ", a screenshot every " << every
                  << " s into " << fs::absolute(shotsDir()).lexically_normal().string() << std::endl;
    }

    // The folder chosen by fallback() comes before the option; an empty result means neither was
    // set.
    std::string shotsDir() const { return !shots_.empty() ? shots_ : opt_.shots; }

    int start() {
        MainQueue::markMainThread();
        if (opt_.frames) frameLimit_ = *opt_.frames;

        // The engine reads relative paths as asset paths, so both roots are
        // made absolute here.
        std::string assets = !opt_.assets.empty() ? opt_.assets : hooks_.defaultAssets;
        std::string data = !opt_.data.empty() ? opt_.data : defaultDataDir();
        if (!assets.empty()) Files::setAssetsRoot(absolute(assets));
        Files::setWritablePath(absolute(data));
        Config::loadFile(Files::assetsRoot() + "config.json");
        for (const auto& kv : opt_.settings) Config::set(kv.first, kv.second);
        if (opt_.seed) Random::seed(*opt_.seed);

        installFontMeasurer();
        View::setDefaultFrameSize(opt_.size);

        if (opt_.noJava) {
            if (hooks_.disableJava) hooks_.disableJava();
        } else if (hooks_.startJava) {
            hooks_.startJava(opt_);
        }
        if (!headless_) installSdlAudio();

        if (!hooks_.createApplication) {
            std::cerr << hooks_.program << ": no application to run\n";
            return 1;
        }
        app_ = hooks_.createApplication();
        if (!app_) {
            std::cerr << hooks_.program << ": the application could not be made\n";
            return 1;
        }
        app_->initGLContextAttrs();
        if (!app_->applicationDidFinishLaunching()) {
            std::cerr << hooks_.program << ": the application did not start\n";
            return 1;
        }
        Director& d = Director::instance();
        if (!d.getView()) d.setView(View::create("Tobrel Sawerna"));

        if (!headless_) {
            View* v = d.getView();
            window_ = SdlRenderer::createWindow(v->title(), v->getFrameSize());
            if (!window_) {
                fallback("no window could be opened");
            } else {
                journalWindow("open");
                followWindowSize(false);
            }
            if (window_ && !hasScript_) {
                // A real box would hold a scripted run up; with a person at
                // the window it is what they expect.
                SDL_Window* w = window_->window();
                setMessageBoxHook([w](const std::string& title, const std::string& message) {
                    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), message.c_str(), w);
                });
            }
        }
        return 0;
    }

    // Where the window is, its size, and the display's usable area, in
    // pixels.
    void journalWindow(const char* op) {
        SDL_Window* w = window_->window();
        int x = 0, y = 0, width = 0, height = 0;
        SDL_GetWindowPosition(w, &x, &y);
        SDL_GetWindowSize(w, &width, &height);
        SDL_Rect usable{};
        SDL_GetDisplayUsableBounds(std::max(0, SDL_GetWindowDisplayIndex(w)), &usable);
        char room[128];
        std::snprintf(room, sizeof room, "{\"x\":%d,\"y\":%d,\"w\":%d,\"h\":%d}", usable.x, usable.y, usable.w, usable.h);
        journal("window", {{"op", std::string(op)},
                           {"x", int64_t{x}},
                           {"y", int64_t{y}},
                           {"w", int64_t{width}},
                           {"h", int64_t{height}},
                           {"usable", JsonText{room}}});
    }

    // The scenes were laid out for the screen of the start: a window of
    // another size shows that layout letterboxed, and touches map through
    // the same transform.
    void followWindowSize(bool record = true) {
        View* v = Director::instance().getView();
        if (!v) return;
        Size px = window_->pixelSize();
        if (px.width <= 0 || px.height <= 0 || px == v->getFrameSize()) return;
        v->resizeFrame(px);
        if (record) journalWindow("resize");
    }

    void resize(Size pixels) {
        if (window_) {
            SDL_SetWindowSize(window_->window(), static_cast<int>(pixels.width), static_cast<int>(pixels.height));
            followWindowSize();   // the window's own event follows, to the same effect
            return;
        }
        View* v = Director::instance().getView();
        if (!v || pixels == v->getFrameSize()) return;
        v->resizeFrame(pixels);
        offscreen_.reset();   // remade at the new size by the next picture
        journal("window", {{"op", "resize"},
                           {"w", static_cast<int64_t>(pixels.width)},
                           {"h", static_cast<int64_t>(pixels.height)}});
    }

    // A left click at a window pixel, through the mouse's own path.
    void click(Vec2 pixel) {
        SDL_Event e{};
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<Sint32>(std::lround(pixel.x));
        e.button.y = static_cast<Sint32>(std::lround(pixel.y));
        e.type = SDL_MOUSEBUTTONDOWN;
        input_.handle(e);
        e.type = SDL_MOUSEBUTTONUP;
        input_.handle(e);
    }

    // Screenshots use the window's renderer if there is one. Otherwise an offscreen one is made at
    // the first request and kept, so a headless run without screenshots never pays for it.
    Renderer* pictureRenderer() {
        if (window_) return window_.get();
        if (!offscreen_) {
            View* v = Director::instance().getView();
            offscreen_ = SdlRenderer::createOffscreen(v ? v->getFrameSize() : opt_.size);
        }
        return offscreen_.get();
    }

    void shot(const std::string& fileName) {
        std::string dir = shotsDir().empty() ? "shots" : shotsDir();
        std::error_code ec;
        fs::create_directories(dir, ec);
        std::string path = (fs::path(dir) / fileName).string();
        bool ok = false;
        if (Renderer* r = pictureRenderer()) {
            // Drawn afresh, so the picture shows the state at this moment, even between two script
            // commands. A failure doesn't stop the run; it is journalled with ok set to false.
            r->drawFrame(Director::instance());
            ok = r->saveScreenshot(path);
        }
        journal("shot", {{"path", path}, {"ok", ok}});
    }

    void background(bool on) {
        // Window events and script commands both end up here, so a repeated change is dropped and
        // the application sees enter and leave strictly in turn.
        if (on == inBackground_) return;
        inBackground_ = on;
        if (Application* a = Application::instance()) {
            if (on) a->applicationDidEnterBackground();
            else a->applicationWillEnterForeground();
        }
    }

    // Window events; false when the window was closed.
    bool pollWindow() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (input_.handle(e)) {
            case WindowInput::Result::Quit: return false;
            case WindowInput::Result::Background: background(true); break;
            case WindowInput::Result::Foreground: background(false); break;
            case WindowInput::Result::Resized: followWindowSize(); break;
            case WindowInput::Result::None: break;
            }
        }
        return true;
    }

    void execute(const ScriptCommand& c) {
        auto& in = EventDispatcher::instance();
        switch (c.op) {
        case Op::Wait: wait_ = c.frames; break;
        case Op::Tap:
            in.touchBegan(kMouseTouch, c.point);
            in.touchEnded(kMouseTouch, c.point);
            break;
        case Op::Down: in.touchBegan(kMouseTouch, c.point); break;
        case Op::Move: in.touchMoved(kMouseTouch, c.point); break;
        case Op::Up: in.touchEnded(kMouseTouch, c.point); break;
        case Op::Back:
            in.keyPressed(key::Back);
            in.keyReleased(key::Back);
            break;
        case Op::KeyDown: in.keyPressed(key::Back); break;
        case Op::KeyUp: in.keyReleased(key::Back); break;
        case Op::Background: background(true); break;
        case Op::Foreground: background(false); break;
        case Op::Entry: {
            std::string why = "no Java side in this run";
            bool ok = hooks_.entry && hooks_.entry(c.cls, c.method, c.text, why);
            if (!ok) logf("script line %d: entry %s did not run: %s", c.line, c.name.c_str(), why.c_str());
            break;
        }
        case Op::Shot: shot(c.name); break;
        case Op::Tree: journalSceneTree(); break;
        case Op::Navigate:
            if (ui::WebView* web = webViewOnScreen()) web->navigate(c.name);
            else logf("script line %d: navigate: no web view on screen", c.line);
            break;
        case Op::Quit: quit_ = true; break;
        case Op::Resize: resize(Size(c.point.x, c.point.y)); break;
        case Op::Click: click(c.point); break;
        }
    }

    // The first web view of the running scene that shows, with its ancestors.
    static ui::WebView* webViewOnScreen() {
        Scene* running = shownScene();
        if (!running) return nullptr;
        std::vector<Node*> todo{running};
        while (!todo.empty()) {
            Node* n = todo.back();
            todo.pop_back();
            if (!n->isVisible()) continue;
            if (auto* web = dynamic_cast<ui::WebView*>(n)) return web;
            const auto& kids = n->getChildren();
            for (auto it = kids.rbegin(); it != kids.rend(); ++it) todo.push_back(*it);
        }
        return nullptr;
    }

    int loop() {
        Director& d = Director::instance();
        const double interval = 1.0 / 60.0;
        uint64_t freq = SDL_GetPerformanceFrequency();
        uint64_t due = SDL_GetPerformanceCounter();
        const uint64_t start = due;
        // Where the frames go by the wall clock and where they race (traced
        // from the first frame on, and at each change), and the wall time of
        // the end, so a reader can tell the headless speed outside the paced
        // stretches.
        std::optional<bool> wasPaced;
        const auto wall = [&] {
            return static_cast<double>(SDL_GetPerformanceCounter() - start) / static_cast<double>(freq);
        };
        while (true) {
            if (window_ && !pollWindow()) break;
            while (hasScript_ && wait_ == 0 && next_ < script_.commands.size() && !quit_)
                execute(script_.commands[next_++]);
            if (quit_ || d.isEnded()) break;
            if (frameLimit_ && ran_ >= *frameLimit_) break;
            // A headless run with a script ends with it, unless told how long to run.
            if (headless_ && hasScript_ && !opt_.frames && wait_ == 0 && next_ >= script_.commands.size()) break;

            d.tick();
            ++ran_;
            if (wait_ > 0) --wait_;
            if (shotEvery_ > 0 && d.time() + 1e-6 >= nextAutoShot_) {
                char name[48];
                std::snprintf(name, sizeof name, "auto-%05.0fs.png", nextAutoShot_);
                shot(name);
                nextAutoShot_ += shotEvery_;
            }
            if (window_) {
                window_->drawFrame(d);
                window_->present();
            }
            // Headless frames race ahead unless something on another
            // thread is at work for the game: then they keep the device's
            // pace until it is done, so the work gets its wall time.
            const bool paced = window_ || realtime_ || opt_.realtime || BackgroundWork::inFlight() > 0;
            if (wasPaced != paced) journal("pace", {{"op", paced ? "on" : "off"}, {"wall", wall()}});
            if (paced) {
                if (wasPaced == false) due = SDL_GetPerformanceCounter();   // after racing frames
                // Sixty frames a second by the wall clock; after a stall the
                // schedule starts again from now rather than racing to catch up.
                due += static_cast<uint64_t>(interval * static_cast<double>(freq));
                uint64_t now = SDL_GetPerformanceCounter();
                if (now < due) SDL_Delay(static_cast<uint32_t>((due - now) * 1000 / freq));
                else if (now - due > freq / 4) due = now;
            }
            wasPaced = paced;
        }
        journal("pace", {{"op", "end"}, {"wall", wall()}});
        return 0;
    }

    void finish() {
        // The hook holds the raw SDL window, so it is cleared before the window goes. The director
        // is reset while the application still exists, and the trace closes last so that records
        // made during teardown still reach it.
        setMessageBoxHook({});
        Director::instance().reset();
        if (app_ && hooks_.destroyApplication) hooks_.destroyApplication();
        app_ = nullptr;
        AudioEngine::reset();
        window_.reset();
        offscreen_.reset();
        trace_.close();
    }

    // Both are references, so the caller's options and hooks must outlive this object.
    const RunOptions& opt_;
    const RunnerHooks& hooks_;
    Script script_;
    bool hasScript_ = false;
    size_t next_ = 0;
    int64_t wait_ = 0;
    bool quit_ = false;
    bool headless_ = false;
    bool realtime_ = false;
    std::string shots_;
    // Zero means no automatic screenshots; only fallback() sets it.
    double shotEvery_ = 0;
    double nextAutoShot_ = 0;
    // Empty means no limit. Zero ends the run before its first tick, though script commands ahead
    // of the first wait still run.
    std::optional<int64_t> frameLimit_;
    int64_t ran_ = 0;
    WindowInput input_;
    bool inBackground_ = false;
    Application* app_ = nullptr;
    std::unique_ptr<SdlRenderer> window_;
    std::unique_ptr<SdlRenderer> offscreen_;
    TraceWriter trace_;
};

} // namespace

int run(const RunOptions& options, const RunnerHooks& hooks) {
    Run r(options, hooks);
    return r.go();
}

int runMain(int argc, char** argv, const RunnerHooks& hooks) {
    std::vector<std::string> args(argv + 1, argv + argc);
    RunOptions opt;
    std::string error;
    if (!parseOptions(args, opt, error)) {
        std::cerr << hooks.program << ": " << error << "\n" << usage(hooks.program);
        return 2;
    }
    if (opt.help) {
        std::cout << usage(hooks.program);
        return 0;
    }
    int rc = run(opt, hooks);
    // Called once run() has returned, when the Run object and the renderers it owned are already
    // gone.
    SDL_Quit();
    return rc;
}

} // namespace eng::sdl
