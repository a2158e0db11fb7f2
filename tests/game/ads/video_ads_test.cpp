// The rewarded-video facade with no Java side at all.
#include <gtest/gtest.h>

#include "ads/KovraVideoAds.h"
#include "eng/journal.h"

TEST(VideoAdsWithoutJava, NothingIsAvailableAndAPlayOnlyLogs) {
    eng::Journal::instance().clear();
    KovraVideoAds::IDShow = 3;
    EXPECT_FALSE(KovraVideoAds::isVideoAvailable());
    EXPECT_EQ(KovraVideoAds::IDShow, 3);
    KovraVideoAds::playVideo(0);
    EXPECT_EQ(KovraVideoAds::CURR_KEY, 0);
    const auto calls = eng::Journal::instance().records("java");
    ASSERT_EQ(calls.size(), 2u);
    for (const auto& r : calls) EXPECT_TRUE(r.flag("missing")) << r.str("method");
    EXPECT_EQ(eng::Journal::instance().records("log").size(), 2u) << "one line per missing call";
}
