#pragma once
// Starts of the game as the phone makes them: the app-init entry, then the
// delegate's launch hooks on a headless director, over a folder of app
// assets and a writable directory that survive from one start to the next.
// restart() is a new process over the same files: the engine's and the
// game's process state go back to their start values first.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ads/KovraCrossAds.h"
#include "core/AppDelegate.h"
#include "core/KovraProcess.h"
#include "core/KovraRes.h"
#include "eng/config.h"
#include "eng/files.h"
#include "eng/journal.h"
#include "eng/label.h"
#include "eng/net/http_client.h"
#include "eng/settings.h"
#include "game/core_fixture.h"
#include "harness.h"
#include "http_server.h"
#include "temp_dir.h"

namespace kvtest {

class StartupWorld {
public:
    StartupWorld() : data_(root_ / "data/") {
        std::filesystem::create_directories(assetsDir());
        std::filesystem::create_directories(dataDir());
    }
    ~StartupWorld() { stop(); }

    std::string assetsDir() const { return root_ / "assets/"; }
    std::string dataDir() const { return data_; }
    // A folder of this world's own for the tests' other places.
    std::string scratch(const std::string& name) const { return root_ / name; }
    // Later starts use another data folder (a moved one, another disk).
    void setDataDir(const std::string& dir) {
        data_ = dir.back() == '/' ? dir : dir + "/";
        std::filesystem::create_directories(data_);
    }

    // The demo content pack the build made, copied so a test may spoil it.
    void useBuiltContent() const {
        const std::string built = std::string(KV_BINARY_DIR) + "/assets";
        ASSERT_TRUE(std::filesystem::exists(built + "/" + KovraRes::ARCHIVE_ASSET))
            << "the content pack is missing; build the 'content' target first";
        std::filesystem::copy(built, assetsDir(),
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    }

    // The next start's process: folders, settings store, configuration kept.
    void newProcess(eng::Size screen = {1024, 768}) {
        stop();
        harness_ = std::make_unique<Harness>(screen);
        eng::Files::setAssetsRoot(assetsDir());
        eng::Files::setWritablePath(dataDir());
        eng::Settings::open();
        KovraProcess::reset();
        eng::Journal::instance().clear();
    }

    // App-init entry, then GL attributes and finish launching.
    bool start(eng::Size screen = {1024, 768}) {
        newProcess(screen);
        eng_app_init(nullptr);
        started_ = AppDelegate::current() != nullptr && h().launch(*AppDelegate::current());
        return started_;
    }

    Harness& h() const { return *harness_; }

    // Ends the process: no worker, no request, no scene left.
    void stop() {
        if (!harness_) return;
        EXPECT_TRUE(KovraRes::waitForUnzip(30.0));
        pumpUntil([] { return eng::net::HttpClient::inFlight() == 0; }, 5000);
        // The cross-promotion client as the end of a process leaves it.
        KovraCrossAds::stopRetry();
        for (auto& d : KovraCrossAds::_downloader) d.reset();
        KovraCrossAds::_isDownloading.fill(false);
        KovraCrossAds::adsVector.clear();
        harness_.reset();
        AppDelegate::destroy();
        eng::Settings::close();
    }

    // The scene's main layer's class, or "" (also during a transition).
    std::string layerClass() const {
        eng::Scene* s = h().scene();
        eng::Node* layer = s ? s->mainLayer() : nullptr;
        return layer ? layer->className() : "";
    }

    // Frames one by one until `done` holds; false after `maxFrames` frames
    // or `wallMs` of wall time.
    bool framesUntil(const std::function<bool()>& done, int maxFrames, int wallMs = 20000) const {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(wallMs);
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            if (std::chrono::steady_clock::now() > until) return false;
            // Frames are far quicker than the worker: while it runs, give
            // it wall time so the game time stays near what a phone sees.
            if (!KovraRes::waitForUnzip(0)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            h().frames(1);
        }
        return done();
    }

private:
    TempDir root_;
    std::string data_;
    std::unique_ptr<Harness> harness_;
    bool started_ = false;
};

// The status label of the splash (the one label it has).
inline eng::Label* splashLabel(const Harness& h) { return h.findByClass<eng::Label>(); }

// The game time of the first "scene" record with op replace, or -1.
inline double firstReplaceTime(const Harness& h) {
    for (const eng::Record& r : h.journal("scene"))
        if (r.str("op") == "replace") return r.t;
    return -1;
}

} // namespace kvtest
