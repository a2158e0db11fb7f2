// The good-bye: the voice at 0.3 s through the effect switch, and at 2 s the
// audio engine ended before the main loop; nothing the child does changes it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/KovraAudio.h"
#include "eng/audio.h"
#include "eng/skel/skeleton_node.h"
#include "game/menu_helpers.h"
#include "menus/SceneBye.h"

namespace {

constexpr double kNear = 1.0 / 60 + 1e-6;

class Bye : public kvtest::MenuFixture {
protected:
    // Index of the first record of `ev` with op `op` in the journal, or -1.
    long indexOf(const std::string& ev, const std::string& op) const {
        const auto all = h().journal();
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i].ev == ev && all[i].str("op") == op) return static_cast<long>(i);
        return -1;
    }
};

TEST_F(Bye, SaysGoodbyeThenEndsTheAudioAndTheLoopAtTwoSeconds) {
    for (const bool effects : {true, false}) {
        prepare();
        KovraAudio::setEffectEnabled(effects);
        KovraAudio::playMainTheme();
        ASSERT_TRUE(eng::AudioEngine::isMusicPlaying());
        eng::Scene* scene = SceneBye::scene();
        EXPECT_FALSE(eng::AudioEngine::isMusicPlaying()) << "the music stops at creation";
        created = h().journal();
        start(scene);
        EXPECT_EQ(javaCalls(created, "logScreen").size(), 1u);
        EXPECT_EQ(javaArgs(javaCalls(created, "logScreen")[0]), std::vector<std::string>{"SceneBye"});
        EXPECT_EQ(javaCalls(created, "hideBanner").size(), 1u);
        auto* character = h().findByClass<eng::skel::SkeletonNode>();
        ASSERT_NE(character, nullptr);
        EXPECT_EQ(character->currentAnimation(0), "Bye");

        // Taps, drags and Back all the way change nothing.
        while (h().time() < 1.9) {
            h().tap(512, 256);
            h().touchDown(1, 100, 100);
            h().touchUp(1, 600, 300);
            h().back();
            h().frames(3);
        }
        EXPECT_FALSE(h().director().isEnded());
        if (effects) {
            ASSERT_EQ(timesOf("sfx/bye").size(), 1u);
            EXPECT_NEAR(timesOf("sfx/bye")[0], 0.3, kNear);
        } else {
            EXPECT_TRUE(sounds().empty());
        }
        EXPECT_EQ(countOf("sfx/touch"), 0u);
        h().seconds(0.1);
        EXPECT_TRUE(h().director().isEnded()) << effects;
        const long audioEnd = indexOf("audio", "end");
        ASSERT_GE(audioEnd, 0);
        EXPECT_NEAR(h().journal()[static_cast<size_t>(audioEnd)].t, 2.0, kNear);
        EXPECT_EQ(layerClass(), "SceneBye");
        EXPECT_EQ(missingContentLines(), std::vector<std::string>{});
    }
}

} // namespace
