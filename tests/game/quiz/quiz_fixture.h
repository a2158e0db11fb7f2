#pragma once
// A quiz game on the shipped content pack, with the shared random engine
// seeded: start a category, step to the first question, find the right
// and a wrong panel, and read what the game did from the journal.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ads/KovraCrossAds.h"

#include "core/CustomVar.h"
#include "core/KovraGUI.h"
#include "eng/label.h"
#include "eng/menu_item.h"
#include "eng/random.h"
#include "eng/sprite.h"
#include "game/quiz_helpers.h"
#include "game/scene_fixture.h"
#include "png_bytes.h"
#include "quiz/SceneBermainTebakCepat.h"
#include "temp_dir.h"

namespace quiztest {

constexpr double kFrame = 1.0 / 60.0;
constexpr double kTol = kFrame + 1e-6;
// From creation: the opening's splash hands over to the game here.
constexpr double kGameStart = 2.25;
// Where Home and the quiz's Back lead; that screen is another part's.
inline const std::string kPlayChoice = "ScenePilihBermain";

class QuizTest : public kvtest::SceneFixture {
protected:
    // A new game of `category` (the fixture's journal is cleared).
    void startQuiz(int category, uint32_t seed = 7) {
        eng::Random::seed(seed);
        CustomVar::ID_LEARN = category;
        start(SceneBermainTebakCepat::scene());
    }

    SceneBermainTebakCepat* quiz() const { return dynamic_cast<SceneBermainTebakCepat*>(layer()); }

    // Steps to the moment the first question is made, then until its
    // panels have grown (0.6 s later).
    void toFirstQuestion() { h().seconds(kGameStart); }
    void toPanelsGrown() { h().seconds(0.65); }

    int rightSlot() const { return kvtest::quiz::rightSlot(quiz()); }
    int wrongSlot() const { return (rightSlot() + 1) % 3; }

    // A tap at the centre of slot n's panel, in design units.
    void tapSlot(int n) { tapNode(quiz()->slots[n].panel); }

    // Sounds started since `from` (game seconds).
    std::vector<std::string> soundsSince(double from) const {
        std::vector<std::string> out;
        for (const auto& [name, t] : sounds())
            if (t >= from - 1e-9) out.push_back(name);
        return out;
    }

    // Dialog records ("open" / "close") with their id.
    std::vector<std::pair<std::string, int>> dialogs() const {
        std::vector<std::pair<std::string, int>> out;
        for (const eng::Record& r : h().journal("dialog"))
            out.emplace_back(r.str("op"), static_cast<int>(r.num("id")));
        return out;
    }
    size_t opened(int id) const {
        size_t n = 0;
        for (const auto& [op, d] : dialogs()) n += op == "open" && d == id;
        return n;
    }

    // When the screen left: its leave step silences every effect, whatever
    // the next screen is.
    std::vector<double> leaveTimes() const {
        std::vector<double> out;
        for (const eng::Record& r : h().journal("effect"))
            if (r.str("op") == "stop-all") out.push_back(r.t);
        return out;
    }

    // After a leave to the play choice (and its fade): that screen runs.
    void expectAtThePlayChoice() const { EXPECT_EQ(layerClass(), kPlayChoice); }

    // Caches the promotion picture of the exit unit, so the leave rule
    // shows the cross-promotion page.
    void cachePromotionPicture() {
        const std::string path = KovraCrossAds::picturePath("exit_ads_id");
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_TRUE(kvtest::writeFile(path, kvtest::makePng(64, 48)));
    }

    std::string scoreText() const { return quiz()->scoreLabel->getText(); }
    std::string timerText() const { return quiz()->timerLabel->getText(); }
};

} // namespace quiztest
