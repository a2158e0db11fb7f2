#pragma once
// The cross-promotion views on the demo content pack, with the real client
// caching its pictures from a server on 127.0.0.1: a host scene to lay the
// views on, the pictures of chosen units at chosen sizes, and the
// impression requests the server saw.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../../java/jvm_fixture.h"
#include "ads/KovraCrossAds.h"
#include "ads/KovraCrossAdsDialog.h"
#include "ads/KovraCrossAdsInterstitial.h"
#include "core/GlobalVar.h"
#include "crossads_fixture.h"
#include "eng/application.h"
#include "eng/config.h"
#include "eng/layer.h"
#include "eng/scene.h"
#include "eng/sprite.h"
#include "eng/view.h"
#include "game/scene_fixture.h"
#include "http_server.h"
#include "png_bytes.h"

namespace kvtest {

class CrossViewsTest : public SceneFixture {
protected:
    struct App : eng::Application {
        bool applicationDidFinishLaunching() override { return true; }
    };
    struct Unit {
        std::string name;
        int width, height;
    };
    static constexpr const char* kPackage = "com.kovralabs.test";

    void SetUp() override {
        SceneFixture::SetUp();
        resetCrossAdsClient();
        resetViews();
        eng::Config::set(KovraCrossAds::SERVER_SETTING, server_.url(""));
    }

    void TearDown() override {
        // A VM outlives the case in one process; its answers must not.
        if (eng::jni::Jvm::vm()) eng::jni::side::clearAnswers();
        stopCrossAdsClient();
        resetViews();
        SceneFixture::TearDown();
    }

    static void resetViews() {
        KovraCrossAdsDialog::resetState();
        KovraCrossAdsInterstitial::_closeAdsCallback = nullptr;
        GlobalVar::language = 0;
    }

    // A fresh start on another window and policy; the server stays.
    void window(eng::Size screen, eng::ResolutionPolicy policy = eng::ResolutionPolicy::FixedHeight) {
        stopCrossAdsClient();
        prepare(screen, policy);
        eng::Config::set(KovraCrossAds::SERVER_SETTING, server_.url(""));
    }

    // A Java side in test mode that says the device is a tablet.
    static void answerTablet() {
        eng::jni::JvmOptions options;
        options.testMode = true;
        ASSERT_TRUE(eng::jni::Jvm::start(options)) << "the Java VM did not start";
        eng::jni::side::setTestMode(true);
        eng::jni::side::answer("com/kovralabs/wrapper/CreativeWrapper", "isTablet", "true");
        ASSERT_TRUE(GlobalVar::jniIsTablet());
    }

    // Serves the list (unit i has id 101 + i) and a picture of each unit's
    // size, starts the client and waits until every picture is cached.
    void cache(const std::vector<Unit>& units) {
        std::string body = "{\"ads\":[";
        for (size_t i = 0; i < units.size(); ++i) {
            const Unit& u = units[i];
            server_.route("/img/" + u.name + ".png", 200, greyPng(u.width, u.height));
            body += std::string(i ? "," : "") + "{\"id_unit\":" + std::to_string(idOf(i)) + ",\"name_unit\":\"" +
                    u.name + "\",\"url_image\":\"" + server_.url("/img/" + u.name + ".png") + "\"}";
        }
        server_.route("/cross/v2/ads_request/" + std::string(kPackage) + "/android", 200, body + "]}");
        KovraCrossAds::initWithPackageName(kPackage);
        ASSERT_TRUE(pumpUntil(crossAdsIdle, 10000));
        for (const Unit& u : units) ASSERT_TRUE(KovraCrossAds::isLoaded(u.name)) << u.name;
    }
    static int idOf(size_t index) { return 101 + static_cast<int>(index); }

    std::string tail(int id) const { return "/" + std::to_string(id) + "/" + kPackage + "/android"; }
    std::string clickUrl(int id) const { return server_.url("/cross/v2/ads_click" + tail(id)); }

    // The impression paths the server saw, once `expected` arrived (or the
    // time ran out) and a short while more, so late extras show too.
    std::vector<std::string> impressions(size_t expected) const {
        auto seen = [this] {
            std::vector<std::string> out;
            for (const auto& r : server_.requests())
                if (r.path.rfind("/cross/v2/ads_view/", 0) == 0) out.push_back(r.path);
            return out;
        };
        pumpUntil([&] { return seen().size() >= expected; }, 3000);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        return seen();
    }
    std::string impression(int id) const { return "/cross/v2/ads_view" + tail(id); }

    // A running scene holding one plain layer (tag 1) at x = `x`.
    eng::Layer* host(float x = 0) {
        eng::Scene* scene = eng::Scene::create();
        eng::Layer* layer = eng::Layer::create();
        layer->setTag(1);
        layer->setPositionX(x);
        scene->addChild(layer);
        start(scene);
        return layer;
    }

    // The first sprite below `root` (depth first) whose file name holds `part`.
    static eng::Sprite* findSprite(eng::Node* root, const std::string& part) {
        for (eng::Node* c : root->getChildren()) {
            if (auto* s = dynamic_cast<eng::Sprite*>(c); s && s->getFile().find(part) != std::string::npos) return s;
            if (eng::Sprite* s = findSprite(c, part)) return s;
        }
        return nullptr;
    }

    // The content-missing lines, less the Java side's absence: these views
    // ask it whether the device is a tablet, and most cases run without one.
    std::vector<std::string> missingPictures() const {
        std::vector<std::string> out;
        for (const std::string& line : missingContentLines())
            if (line.find("JNI:") == std::string::npos) out.push_back(line);
        return out;
    }

    HttpServer server_;
    App app_;
};

} // namespace kvtest
