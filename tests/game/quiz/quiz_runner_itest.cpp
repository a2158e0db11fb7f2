// The quiz played by the headless runner with a fixed seed: from the menu
// into a game of every category, tapping the three panels in turn as a
// child would (so right and wrong answers both come), through the results
// and Replay, then Back to the play choice. Nothing the screens ask for is
// missing, and a screenshot right after the first right answer shows its
// fireworks around the tapped panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "eng/sdl/image.h"
#include "runner_trace.h"

namespace {

using kvtest::Line;

// 1366 x 768: the layout box starts 171 to the right.
const char* const kCategoryTaps[6] = {"373 480", "677 480", "981 480", "373 212", "677 212", "981 212"};
const float kPanelX[3] = {367, 683, 999};
const float kPanelY = 384;
const char* const kTitleVoices[6] = {"pakaian", "rumah", "tarian", "senjata", "musik", "makanan"};
constexpr int kFirstTaps = 3;   // three taps in turn answer the first question right

bool plays(const Line& l, const std::string& sound) {
    return l.ev == "effect" && l.op == "play" && l.path.find(sound + ".ogg") != std::string::npos;
}

bool opensDialog(const Line& l, const std::string& cls) {
    return l.ev == "dialog" && l.op == "open" && l.json.find("\"class\":\"" + cls + "\"") != std::string::npos;
}

// The runner paints each particle as a square of the emitter's colour: the
// fireworks are white, all of one grey under a dialog's backdrop. The
// largest count of pixels of one light grey within `radius` of (cx, cy)
// (design units, y up); outside the fireworks that grey is only the
// inside of white letters.
int sameGreyPixels(const eng::sdl::Image& img, float cx, float cy, float radius) {
    int counts[256] = {};
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const float dx = x - cx, dy = (img.height - y) - cy;
            if (dx * dx + dy * dy > radius * radius) continue;
            const eng::Color4B c = img.at(x, y);
            if (c.r == c.g && c.g == c.b && c.r >= 100) ++counts[c.r];
        }
    return *std::max_element(std::begin(counts), std::end(counts));
}

class QuizRunner : public kvtest::RunnerTour {};

TEST_F(QuizRunner, EveryCategoryThroughTheResultsAndReplay) {
    std::ostringstream s;
    s << "wait 22\n"
         "tap 780 235\n"   // the menu's Play, landed
         "wait 2.5\n";
    for (int c = 0; c < 6; ++c) {
        s << "tap " << kCategoryTaps[c] << "\n"
          << "wait 3.3\n";   // the fade, the opening, the first panels grown
        for (int i = 0; i < 30; ++i) {
            if (c == 0 && i == 0) s << "shot quiz-before.png\n";   // the panels without fireworks
            s << "tap " << kPanelX[i % 3] << " " << kPanelY << "\n";
            if (c == 0 && i < kFirstTaps) s << "wait 0.12\nshot quiz-tap" << i << ".png\ntree\nwait 1.88\n";
            else s << "wait 2\n";
        }
        s << "wait 9\n"    // the results and their longest opening
             "back\n"      // Replay
             "wait 3.3\n"
             "tap 367 384\nwait 2\ntap 683 384\nwait 2\n"
             "back\n"      // out of the new game to the play choice
             "wait 2.5\n";
    }
    s << "quit\n";
    const std::vector<Line> trace = runScript("quiz", "data", s.str());
    expectNothingMissing(trace);
    ASSERT_GT(replaced(trace, "ScenePilihBermain"), 22) << "the play choice never came";

    // Game by game: the quiz's arrivals, each first game's answers and results.
    std::vector<double> quizzes, results;
    for (const Line& l : trace) {
        if (l.ev == "scene" && l.op == "replace" && l.layer == "SceneBermainTebakCepat") quizzes.push_back(l.t);
        if (opensDialog(l, "DialogResultBintang")) results.push_back(l.t);
    }
    ASSERT_EQ(quizzes.size(), 12u) << "a game and its replay for each category";
    ASSERT_EQ(results.size(), 6u);
    for (int c = 0; c < 6; ++c) {
        SCOPED_TRACE(c);
        const double from = quizzes[2 * c], resultsAt = results[c], replay = quizzes[2 * c + 1];
        EXPECT_GT(resultsAt, from + 60);
        EXPECT_GT(replay, resultsAt);
        int rights = 0, wrongs = 0, titles = 0;
        for (const Line& l : trace) {
            if (l.t < from - 1 || l.t > replay + 1) continue;
            if (l.t < resultsAt && plays(l, "sfx/cring")) ++rights;
            if (l.t < resultsAt && plays(l, "sfx/o_o")) ++wrongs;
            if (plays(l, std::string("sfx/title_bermain_") + kTitleVoices[c])) ++titles;
        }
        EXPECT_GT(rights, 0);
        EXPECT_GT(wrongs, 0);
        EXPECT_EQ(titles, 2) << "the category's game, then the same category again by Replay";
    }
    double lastChoice = -1;
    for (const Line& l : trace)
        if (l.ev == "scene" && l.op == "replace" && l.layer == "ScenePilihBermain") lastChoice = l.t;
    EXPECT_GT(lastChoice, quizzes.back()) << "Back in the last game leads out";

    // The first right answer of the first game: the shot 0.12 s after its
    // tap is the one a "cring" comes just before.
    std::vector<double> shots;
    std::vector<const Line*> trees;
    for (const Line& l : trace) {
        if (l.ev == "shot" && l.path.find("quiz-tap") != std::string::npos) shots.push_back(l.t);
        if (l.ev == "tree" && trees.size() < kFirstTaps) trees.push_back(&l);
    }
    ASSERT_EQ(shots.size(), size_t{kFirstTaps});
    ASSERT_EQ(trees.size(), size_t{kFirstTaps});
    int right = -1;
    for (int i = 0; i < kFirstTaps && right < 0; ++i)
        for (const Line& l : trace)
            if (plays(l, "sfx/cring") && l.t > shots[i] - 0.2 && l.t < shots[i]) right = i;
    ASSERT_GE(right, 0) << "three taps in turn find the right panel";

    int emitters = 0;
    for (const kvtest::TreeNode& n : kvtest::treeNodes(*trees[right]))
        emitters += n.cls.ends_with("ParticleEmitter") && n.visible;
    EXPECT_EQ(emitters, 4);

    eng::sdl::Image before, with;
    ASSERT_TRUE(eng::sdl::readPng(dir_ / "shots/quiz-before.png", before));
    ASSERT_TRUE(eng::sdl::readPng(dir_ / ("shots/quiz-tap" + std::to_string(right) + ".png"), with));
    ASSERT_EQ(with.width, 1366);
    const float x = kPanelX[right % 3];
    const int was = sameGreyPixels(before, x, kPanelY, 320), now = sameGreyPixels(with, x, kPanelY, 320);
    EXPECT_GT(now, was + 3000) << "before " << was << ", with fireworks " << now;
}

} // namespace
