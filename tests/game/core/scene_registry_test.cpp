// Screens lead to each other by class name; a name nobody registered says
// so in one line and switches nothing.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/KovraScenes.h"
#include "eng/scene.h"
#include "game/scene_fixture.h"

namespace {

class SceneRegistry : public kvtest::SceneFixture {};

TEST_F(SceneRegistry, RegisteredScenesSwitchThroughTheFadeAndUnknownOnesSayNotBuiltYet) {
    ASSERT_TRUE(KovraScenes::hasScene("SceneOpening"));
    start(KovraScenes::create("SceneOpening"));
    EXPECT_EQ(layerClass(), "SceneOpening");

    EXPECT_FALSE(KovraScenes::fadeTo("SceneNowhere"));
    h().seconds(0.5);
    const auto lines = h().logLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "SceneNowhere is not built yet"), 1);
    EXPECT_EQ(h().count("scene"), 0u);

    EXPECT_TRUE(KovraScenes::fadeTo("SceneOpening"));
    h().seconds(0.3);
    ASSERT_EQ(h().count("scene"), 1u);
    EXPECT_EQ(layerClass(), "SceneOpening");
    EXPECT_EQ(KovraScenes::create("SceneNowhere"), nullptr);
    EXPECT_FALSE(KovraScenes::registerScene("", [] { return static_cast<eng::Scene*>(nullptr); }));
}

// A cut replaces the scene at the next frame with no transition; a fade
// can be given its own length.
TEST_F(SceneRegistry, ACutSwitchesWithoutATransitionAndAFadeTakesItsLength) {
    start(KovraScenes::create("SceneOpening"));
    EXPECT_FALSE(KovraScenes::cutTo("SceneNowhere"));
    EXPECT_TRUE(KovraScenes::cutTo("SceneOpening"));
    h().frames(1);
    ASSERT_EQ(h().count("scene"), 1u);
    EXPECT_EQ(h().last("scene").str("transition"), "none");
    EXPECT_EQ(h().last("scene").str("layer"), "SceneOpening");

    EXPECT_TRUE(KovraScenes::fadeTo("SceneOpening", 0.2f));
    h().frames(1);
    ASSERT_EQ(h().count("scene"), 2u);
    EXPECT_NE(h().last("scene").str("transition"), "none");
    EXPECT_FLOAT_EQ(static_cast<float>(h().last("scene").num("duration")), 0.2f);
    h().seconds(0.3);
    EXPECT_EQ(layerClass(), "SceneOpening");
}

} // namespace
