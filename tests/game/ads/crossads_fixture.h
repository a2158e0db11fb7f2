#pragma once
// The cross-promotion client on fresh folders, as a new process has it, with
// a headless director (the calling thread is the main thread) and an
// application that journals the addresses it opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "ads/KovraCrossAds.h"
#include "eng/application.h"
#include "eng/config.h"
#include "eng/files.h"
#include "eng/journal.h"
#include "eng/main_queue.h"
#include "eng/sprite.h"
#include "game/core_fixture.h"
#include "harness.h"
#include "http_server.h"
#include "png_bytes.h"
#include "temp_dir.h"

namespace kvtest {

// The client's process state as at start.
inline void resetCrossAdsClient() {
    KovraCrossAds::adsVector.clear();
    KovraCrossAds::_isDownloading.fill(false);
    KovraCrossAds::_jsonData.clear();
    KovraCrossAds::_requestURL.clear();
    KovraCrossAds::_platform.clear();
    KovraCrossAds::_packageName.clear();
    KovraCrossAds::_isFailedDownload = false;
}

// Downloads still running must not outlive the folders they write into.
inline void stopCrossAdsClient() {
    KovraCrossAds::stopRetry();
    for (int i = KovraCrossAds::DOWNLOAD_SLOTS - 1; i >= 0; --i) KovraCrossAds::_downloader[i].reset();
    resetCrossAdsClient();
}

// No download running and nothing left for the main thread.
inline bool crossAdsIdle() {
    const auto& busy = KovraCrossAds::_isDownloading;
    return std::none_of(busy.begin(), busy.end(), [](bool b) { return b; }) && eng::MainQueue::pending() == 0;
}

class CrossAdsTest : public CoreFixture {
protected:
    struct App : eng::Application {
        bool applicationDidFinishLaunching() override { return true; }
    };

    void SetUp() override {
        CoreFixture::SetUp();
        resetCrossAdsClient();
    }

    void TearDown() override {
        stopCrossAdsClient();
        CoreFixture::TearDown();
    }

    std::string internal(const std::string& name) const { return dataDir() + "internal/" + name; }

    // Width and height; (-1, -1) for no sprite at all.
    static std::pair<float, float> dims(eng::Sprite* s) {
        if (!s) return {-1.f, -1.f};
        return {s->getContentSize().width, s->getContentSize().height};
    }

    // Every "download" record of one op.
    static std::vector<eng::Record> downloads(const std::string& op) {
        std::vector<eng::Record> out;
        for (const eng::Record& r : eng::Journal::instance().records("download"))
            if (r.str("op") == op) out.push_back(r);
        return out;
    }

    Harness h_;
    App app_;
};

} // namespace kvtest
