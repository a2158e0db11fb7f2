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

} // namespace
