#pragma once
// Screen tests of the parents' area, its information page and the two web
// pages: the shipped screen fixture plus an application object (the app's
// version and the browser), and readers for what these screens leave in
// the journal.
#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "eng/application.h"
#include "game/scene_fixture.h"

namespace kvtest {

class ParentsFixture : public SceneFixture {
protected:
    // When the screen left for the main menu: the start of its 0.25 s fade;
    // -1 when it did not.
    double menuLeaveTime() const {
        for (const eng::Record& r : h().journal("scene"))
            if (r.str("op") == "replace" && r.str("layer") == "SceneMenu" && r.str("transition") == "fade" &&
                std::abs(r.num("duration") - 0.25) < 1e-6)
                return r.t;
        return -1;
    }

    // (layer class, transition, time) of every scene replaced.
    struct Switch {
        std::string layer, transition;
        double t;
    };
    std::vector<Switch> switches() const {
        std::vector<Switch> out;
        for (const eng::Record& r : h().journal("scene"))
            if (r.str("op") == "replace") out.push_back({r.str("layer"), r.str("transition"), r.t});
        return out;
    }

    std::vector<std::string> browserUrls() const {
        std::vector<std::string> out;
        for (const eng::Record& r : h().journal("browser")) out.push_back(r.str("url"));
        return out;
    }

    // (category, action, time) of every analytics action.
    struct Action {
        std::string category, action;
        double t;
    };
    std::vector<Action> analyticsActions() const {
        std::vector<Action> out;
        for (const eng::Record& r : h().journal("java")) {
            if (r.str("method") != "logEvent") continue;
            const std::vector<std::string> a = javaArgs(r);
            out.push_back({a.size() > 0 ? a[0] : "", a.size() > 1 ? a[1] : "", r.t});
        }
        return out;
    }

    // Steps frames (letting worker threads answer between them) until
    // `done` holds; false after `seconds` of game time.
    bool framesUntil(const std::function<bool()>& done, double seconds = 10) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            h().frames(1);
        }
        return done();
    }

private:
    struct App : eng::Application {
        bool applicationDidFinishLaunching() override { return true; }
    } app_;
};

} // namespace kvtest
