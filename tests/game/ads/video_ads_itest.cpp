// The rewarded-video facade's Java traffic against the Java side in test
// mode: which class, method and signature each operation reaches, and what
// it keeps.
#include <gtest/gtest.h>

#include "ads/KovraVideoAds.h"
#include "ads_fixture.h"

namespace {

using kvtest::JavaCall;
namespace side = eng::jni::side;

const std::string kRewarded = kvtest::kLib + "AdMobRewardedVideoWrapper";
const std::string kUnity = kvtest::kLib + "UnityAdsWrapper";

using VideoAds = kvtest::AdsJvmTest;

TEST_F(VideoAds, PlayVideoKeepsTheKeyAndShowsTheAdMobVideo) {
    KovraVideoAds::CURR_KEY = -1;
    KovraVideoAds::playVideo(7);
    EXPECT_EQ(KovraVideoAds::CURR_KEY, 7);
    const JavaCall show{kRewarded, "showRewardedVideo", "()V", {}};
    EXPECT_EQ(kvtest::javaCalls(), std::vector<JavaCall>{show});
}

// Availability is AdMob's answer alone; only a true answer touches IDShow.
TEST_F(VideoAds, AvailabilityIsAdMobsAnswer) {
    for (const char* answer : {"true", "false"}) {
        SCOPED_TRACE(answer);
        const bool loaded = std::string(answer) == "true";
        side::answer(kRewarded, "isRewardedVideoLoaded", answer);
        side::answer(kUnity, "isRewardedVideoLoaded", loaded ? "false" : "true");
        side::clearRecorded();
        KovraVideoAds::IDShow = 3;
        EXPECT_EQ(KovraVideoAds::isVideoAvailable(), loaded);
        EXPECT_EQ(KovraVideoAds::IDShow, loaded ? 0 : 3);
        EXPECT_EQ(KovraVideoAds::isAdmobLoaded(), loaded);
        EXPECT_EQ(KovraVideoAds::isUnityLoaded(), !loaded);
        const JavaCall admob{kRewarded, "isRewardedVideoLoaded", "()Z", {}};
        const JavaCall unity{kUnity, "isRewardedVideoLoaded", "()Z", {}};
        EXPECT_EQ(kvtest::javaCalls(), (std::vector<JavaCall>{admob, admob, unity}));
    }
}

} // namespace
