// Every picture, frame, sound, font and skeleton animation the quiz, its
// feedback and its results can ask for is in the shipped content pack.
#include <string>
#include <vector>

#include "game/game_content.h"
#include "game/scene_fixture.h"

namespace {

class QuizContent : public kvtest::SceneFixture {};

TEST_F(QuizContent, EveryNameTheScreensAskForIsInThePack) {
    for (const char* screen : {"Shared", "Quiz", "Results", "VideoDialogs"})
        EXPECT_EQ(kvtest::content::missingFromPack(kvtest::content::screen(screen)), std::vector<std::string>{});
}

} // namespace
