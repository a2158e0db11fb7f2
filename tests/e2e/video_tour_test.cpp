// A first start played by the headless runner through the rewarded-video
// road and the exit: the menu's star panel, the offer's Yes, the desktop
// Java side's video and its report from a Java thread, the success dialog,
// then Back, Exit and the good-bye, after which the runner ends by itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runner_trace.h"

namespace {

using kvtest::Line;

class VideoTour : public kvtest::RunnerTour {};

TEST_F(VideoTour, FromAFirstStartThroughTheVideoRoadToTheRunnersOwnEnd) {
    // 1366 x 768: the star panel settles at (1305, 711), the offer's Yes at
    // (804, 234); the plain exit dialog's Exit sits at (123, 714).
    const std::string script =
        "wait 22\n"
        "tap 1305 711\n"
        "wait 0.7\n"
        "tap 804 234\n"
        "wait 4\n"
        "shot after-video\n"
        "back\n"
        "wait 1\n"
        "tap 123 714\n"
        "wait 30\n";
    std::vector<Line> trace = runScript("video", "data", script);
    kvtest::dropByeSkeletonRead(trace);
    expectNothingMissing(trace);
    ASSERT_GT(replaced(trace, "SceneMenu"), 0) << "the menu never came";

    std::vector<std::string> dialogs;
    double successOpened = -1;
    for (const Line& l : trace) {
        if (l.ev != "dialog") continue;
        dialogs.push_back(l.op + " " + l.cls);
        if (l.op == "open" && l.cls == "DialogVideoSukses") successOpened = l.t;
    }
    ASSERT_GE(dialogs.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(dialogs.begin(), dialogs.begin() + 4),
              (std::vector<std::string>{"open DialogKonfirmasiLihatVideo", "close DialogKonfirmasiLihatVideo",
                                        "open DialogVideoSukses", "close DialogVideoSukses"}));
    EXPECT_EQ(std::count_if(trace.begin(), trace.end(),
                            [](const Line& l) { return l.ev == "java" && l.method == "showRewardedVideo"; }),
              1);

    // The point is written when the report runs on the main thread; the
    // menu opens the success dialog 0.15 s later.
    double paid = -1;
    for (const Line& l : trace)
        if (l.ev == "setting" && l.t <= successOpened) paid = l.t;
    ASSERT_GT(paid, 0);
    EXPECT_NEAR(successOpened - paid, 0.15, 1.0 / 60 + 1e-6);

    EXPECT_GT(replaced(trace, "SceneBye"), successOpened) << "Exit did not lead to the good-bye";
}

} // namespace
