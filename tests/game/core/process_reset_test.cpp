// The game's reset to the state of a new process: what tests and benchmarks
// run between two games in one process, over every floor's state.
#include <gtest/gtest.h>

#include "ads/KovraAds.h"
#include "ads/KovraCrossAdsDialog.h"
#include "core/CustomVar.h"
#include "core/GlobalVar.h"
#include "core/KovraGUI.h"
#include "core/KovraProcess.h"
#include "core/KovraRes.h"
#include "core/KovraUserData.h"

namespace {

bool g_ownResetRan = false;

TEST(ProcessReset, PutsEveryFloorsStateBackAndRunsTheRegisteredResets) {
    KovraProcess::onReset([] { g_ownResetRan = true; });

    // A game that has run a while: a key, an unpacked tree, an open dialog,
    // a failed video, ads asked for, the exit dialogs' turn taken, a
    // category chosen and the screen set up.
    KovraUserData::_raw = "key";
    KovraUserData::dataFolderUnwritable = true;
    KovraRes::respath = "/data/Resources/";
    KovraRes::respathReplaced = true;
    KovraRes::unzDone = true;
    KovraRes::unzFailed = true;
    KovraRes::unzNoSpace = true;
    KovraRes::unzTotal = 10;
    KovraRes::unzProcessed = 10;
    KovraGUI::STATE_DIALOG = KovraGUI::DIALOG_RESULT;
    KovraGUI::FAILED_VIDEO_STATE = 1;
    KovraGUI::RESULT_MINI_WRONG = false;
    KovraAds::_isFirstAd = false;
    KovraAds::_allowBanner = false;
    KovraAds::_crossInterstitialCounter = 3;
    KovraCrossAdsDialog::shouldShowExitAds = false;
    CustomVar::ID_LEARN = 4;
    CustomVar::ID_VIEW = 12;
    CustomVar::txtRegion = {"Aceh"};
    GlobalVar::winSize = {1366, 768};
    GlobalVar::relativeSize = {171, 0};

    KovraProcess::reset();

    EXPECT_TRUE(KovraUserData::_raw.empty());
    EXPECT_FALSE(KovraUserData::dataFolderUnwritable);
    EXPECT_TRUE(KovraRes::respath.empty());
    EXPECT_FALSE(KovraRes::respathReplaced);
    EXPECT_FALSE(KovraRes::unzDone);
    EXPECT_FALSE(KovraRes::unzFailed);
    EXPECT_FALSE(KovraRes::unzNoSpace);
    EXPECT_EQ(KovraRes::unzTotal, 0);
    EXPECT_EQ(KovraRes::unzProcessed, 0);
    EXPECT_EQ(KovraGUI::STATE_DIALOG, 0);
    EXPECT_EQ(KovraGUI::FAILED_VIDEO_STATE, 0);
    EXPECT_TRUE(KovraGUI::RESULT_MINI_WRONG);
    EXPECT_TRUE(KovraAds::_isFirstAd);
    EXPECT_TRUE(KovraAds::_allowBanner);
    EXPECT_EQ(KovraAds::_crossInterstitialCounter, 0);
    EXPECT_TRUE(KovraCrossAdsDialog::shouldShowExitAds);
    EXPECT_EQ(CustomVar::ID_LEARN, 0);
    EXPECT_EQ(CustomVar::ID_VIEW, 0);
    EXPECT_TRUE(CustomVar::txtRegion.empty());
    EXPECT_EQ(GlobalVar::winSize, eng::Vec2());
    EXPECT_EQ(GlobalVar::relativeSize, eng::Vec2());
    EXPECT_TRUE(g_ownResetRan);
}

} // namespace
