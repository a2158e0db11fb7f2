// The opening title: its timeline of sound cues and moves, the closing at
// 5.5 s, and input that changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/GlobalVar.h"
#include "core/KovraRes.h"
#include "core/KovraUserData.h"
#include "eng/audio.h"
#include "eng/config.h"
#include "eng/files.h"
#include "eng/frame_cache.h"
#include "eng/settings.h"
#include "eng/sprite.h"
#include "game/scene_fixture.h"
#include "harness.h"
#include "menus/SceneOpening.h"
#include "temp_dir.h"

namespace {

// Something due at a given time can only take effect on a frame, so the time checks allow one
// frame of difference.
constexpr double kFrame = 1.0 / 60.0;

class Opening : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Config::reset();
        eng::Files::setWritablePath(data_.path());
        eng::Settings::open();
        eng::AudioEngine::reset();
        eng::FrameCache::clear();
        // The unpacked tree the content build made: the sounds and the title's pack.
        KovraRes::respath = std::string(KV_BINARY_DIR) + "/content/Resources/";
        ASSERT_TRUE(eng::Files::exists(KovraRes::respath + "tpack/Pelvaroka-0.plist"))
            << "the content pack is missing; build the 'content' target first";
        KovraRes::loadTexturePack("Pelvaroka-0");
        KovraUserData::init();   // the menu after the opening reads the stored points
        GlobalVar::winSize = {1024, 768};
        GlobalVar::relativeSize = {0, 0};
        h_.run(SceneOpening::scene());
        eng::Journal::instance().clear();
    }
    void TearDown() override { eng::Settings::close(); }

    // (sound name, game time) of every effect started before the menu's.
    std::vector<std::pair<std::string, double>> cues() const {
        std::vector<std::pair<std::string, double>> out;
        for (const eng::Record& r : h_.journal("effect")) {
            if (r.str("op") != "play" || r.t > 5.5) continue;
            std::string path = r.str("path");
            path = path.substr(KovraRes::respath.size());
            out.emplace_back(path.substr(0, path.size() - 4), r.t);
        }
        return out;
    }

    eng::Sprite* title() const {
        return dynamic_cast<eng::Sprite*>(h_.find([](eng::Node* n) {
            auto* s = dynamic_cast<eng::Sprite*>(n);
            return s && s->getParent() && s->getParent()->className() == "SceneOpening";
        }));
    }

    // Measured on the world box because the anchor (0.5, 0.05) puts the node's position near the
    // lower edge: at height 200 and scale 1 the centre lies 0.45 * 200 = 90 above it.
    double centreY() const { return kvtest::Harness::worldBox(title()).midY(); }

    // Declared before the harness, so the folder is destroyed after it, and after TearDown has
    // closed the settings.
    kvtest::TempDir data_;
    kvtest::Harness h_;
};

void expectCues(const std::vector<std::pair<std::string, double>>& got) {
    const std::vector<std::pair<std::string, double>> want = {
        {"sfx/ciut", 0.25}, {"sfx/toing", 0.75}, {"sfx/tobrel", 0.90}, {"sfx/run", 1.90}, {"sfx/ciut", 3.00},
    };
    kvtest::expectTimeline(got, want, kFrame + 1e-6);
}

TEST_F(Opening, TitleDropsBouncesAndSettlesWithFiveCues) {
    eng::Sprite* t = title();
    ASSERT_NE(t, nullptr);
    EXPECT_GT(t->getContentSize().height, 0) << "the title frame comes from the texture pack";
    EXPECT_EQ(t->getOpacity(), 0);
    EXPECT_NEAR(centreY(), 600, 0.01);
    EXPECT_NEAR(kvtest::Harness::worldBox(t).midX(), 512, 0.01);
    EXPECT_EQ(t->getAnchorPoint(), eng::Vec2(0.5f, 0.05f));

    // Where the centre rests between the moves (scale 1, no turn at those moments).
    const std::pair<double, double> rests[] = {{0.75, 400}, {1.90, 500}, {3.50, 400}, {5.40, 400}};
    double now = 0;
    for (const auto& [at, y] : rests) {
        // The table holds absolute times while seconds() moves on by a span, so the steps are
        // 0.75, 1.15, 1.60 and 1.90 s.
        h_.seconds(at - now);
        now = at;
        if (at > 3) {
            EXPECT_NEAR(t->getRotation(), 0.0, 0.01);
        }
        EXPECT_NEAR(centreY(), y, 0.5) << "at " << at;
    }
    EXPECT_EQ(t->getOpacity(), 255);
    // Goes on to 5.9 s, past the closing, to show that no sixth cue follows.
    h_.seconds(0.5);
    expectCues(cues());
}

TEST_F(Opening, ClosesAt5Point5SecondsWhateverTheChildDoes) {
    // Taps, drags and Back all through the animation.
    for (int step = 0; step < 60; ++step) {
        h_.tap(512, 400);
        h_.touchDown(1, 100, 100);
        h_.touchMove(1, 300, 300);
        h_.touchUp(1, 300, 300);
        h_.back();
        h_.accelerate(0.5, 0.1, -1);
        h_.frames(5);
    }
    h_.seconds(0.6);   // to 5.6 s
    expectCues(cues());

    const auto stops = h_.journal("effect");
    const auto stopAll = std::find_if(stops.begin(), stops.end(), [](const eng::Record& r) { return r.str("op") == "stop-all"; });
    ASSERT_NE(stopAll, stops.end());
    EXPECT_NEAR(stopAll->t, 5.5, kFrame + 1e-6);
    // Then the fade to the main menu, which runs once the fade is over.
    const eng::Record fade = h_.last("scene");
    EXPECT_EQ(fade.str("op"), "replace");
    EXPECT_EQ(fade.str("layer"), "SceneMenu");
    EXPECT_EQ(fade.str("transition"), "fade");
    EXPECT_NEAR(fade.num("duration"), 0.25, 1e-6);
    EXPECT_NEAR(fade.t, 5.5, kFrame + 1e-6);
    h_.seconds(0.2);   // to 5.8 s
    EXPECT_EQ(h_.scene()->mainLayer()->className(), "SceneMenu");
}

} // namespace
