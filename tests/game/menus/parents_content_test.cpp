// Every picture, font and sound the parents' area, the information page and
// the two web pages ask for is in the content pack, in both languages.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/GlobalVar.h"
#include "core/KovraScenes.h"
#include "eng/scene.h"
#include "game/parents_helpers.h"
#include "menus/SceneInfo.h"
#include "menus/SceneKhususOrangTua.h"
#include "menus/SceneMore.h"
#include "menus/SceneTokoKovra.h"

namespace {

class ParentsContent : public kvtest::ParentsFixture {};

TEST_F(ParentsContent, EveryNameTheScreensAskForIsInThePack) {
    const std::pair<const char*, std::function<eng::Scene*()>> screens[] = {
        {"SceneKhususOrangTua", [] { return SceneKhususOrangTua::scene(); }},
        {"SceneInfo", [] { return SceneInfo::scene(); }},
        {"SceneMore", [] { return SceneMore::scene(); }},
        {"SceneTokoKovra", [] { return SceneTokoKovra::scene(); }},
    };
    for (int language : {0, 1}) {
        for (const auto& [name, make] : screens) {
            SCOPED_TRACE(std::string(name) + " language " + std::to_string(language));
            prepare();
            GlobalVar::language = language;
            start(make());
            h().seconds(1.0);
            EXPECT_EQ(missingContentLines(), std::vector<std::string>{});
            // The sound of a press too: the top-left button leaves every screen.
            h().tap(68, 713);
            h().tap(44, 726);
            EXPECT_EQ(soundNames(), std::vector<std::string>{"sfx/touch"});
            for (const std::string& line : missingContentLines()) EXPECT_EQ(line.find("SALAH"), std::string::npos);
        }
    }
}

// The menu and the side strip reach these screens by name.
TEST_F(ParentsContent, TheScreensAreInTheRegistry) {
    for (const char* name : {"SceneKhususOrangTua", "SceneInfo", "SceneMore", "SceneTokoKovra"}) {
        SCOPED_TRACE(name);
        eng::Scene* s = KovraScenes::create(name);
        ASSERT_NE(s, nullptr);
        ASSERT_NE(s->mainLayer(), nullptr);
        EXPECT_EQ(s->mainLayer()->className(), name);
    }
}

} // namespace
