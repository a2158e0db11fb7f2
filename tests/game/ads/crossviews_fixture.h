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

#include "ads/KovraCrossAds.h"
#include "ads/KovraCrossAdsDialog.h"
#include "ads/KovraCrossAdsInterstitial.h"
#include "core/GlobalVar.h"
#include "crossads_fixture.h"
#include "eng/application.h"
#include "eng/config.h"
#include "eng/layer.h"
#include "eng/scene.h"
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
        stopCrossAdsClient();
        resetViews();
        SceneFixture::TearDown();
    }

    static void resetViews() {
        KovraCrossAdsDialog::resetState();
        KovraCrossAdsInterstitial::_closeAdsCallback = nullptr;
        GlobalVar::language = 0;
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

    // Design-space centre of a node.
    static eng::Vec2 centreOf(const eng::Node* n) {
        const eng::Rect box = Harness::worldBox(n);
        return {box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2};
    }
    void tapOn(const eng::Node* n) {
        const eng::Vec2 c = centreOf(n);
        h().tap(c.x, c.y);
    }

    size_t logged(const std::string& text) const {
        size_t n = 0;
        for (const std::string& line : h().logLines()) n += line.find(text) != std::string::npos;
        return n;
    }

    HttpServer server_;
    App app_;
};

} // namespace kvtest
