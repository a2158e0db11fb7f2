// The ad facade: which network each request reaches for each service, and
// its three rules (banner wish, dropped first interstitial, every second
// cross interstitial).
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "ads/KovraAds.h"
#include "ads/KovraAdsListener.h"
#include "ads_fixture.h"
#include "bridge_table.h"
#include "eng/java/jni_call.h"

namespace {

using kvtest::JavaCall;
namespace side = eng::jni::side;

// Each string is both the key under which side::answer stores a reply and the class expected in a
// recorded call, so a wrong name breaks both.
const std::string kAdMobBanner = kvtest::kLib + "AdMobBannerWrapper";
const std::string kKidozBanner = kvtest::kLib + "KidozBannerWrapper";
const std::string kVmaxBanner = kvtest::kLib + "VmaxBannerWrapperNoAPI";
const std::string kAdMobInter = kvtest::kLib + "AdMobInterstitialAdsWrapper";
const std::string kKidozInter = kvtest::kLib + "KidozInterstitialAdsWrapper";
const std::string kVmaxInter = kvtest::kLib + "VmaxInterstitialWrapper";
const std::string kVmaxVideo = kvtest::kLib + "VmaxInterstitialVideoWrapper";
const std::string kTriggered = kvtest::kLib + "AdMobTriggeredAdsWrapper";
const std::string kChartboost = kvtest::kLib + "ChartboostWrapper";

// An expected call lists class, method, JNI signature and arguments. v takes and returns nothing,
// z returns a boolean, and flag passes one boolean, written as the text true or false.
JavaCall v(const std::string& cls, const std::string& method) { return {cls, method, "()V", {}}; }
JavaCall z(const std::string& cls, const std::string& method) { return {cls, method, "()Z", {}}; }
JavaCall flag(const std::string& cls, const std::string& method, bool b) { return {cls, method, "(Z)V", {b ? "true" : "false"}}; }

class Ads : public kvtest::AdsJvmTest {
protected:
    // Every query of the Java side answers true unless a test says otherwise.
    void answerAllReady() {
        // Vmax is absent here because for service 1 isBannerReady is expected to answer false
        // without a Java call.
        for (const auto& cls : {kAdMobBanner, kKidozBanner}) side::answer(cls, "isBannerReady", "true");
        for (const auto& cls : {kAdMobInter, kKidozInter, kVmaxInter}) side::answer(cls, "isInterstitialReady", "true");
        side::answer(kVmaxVideo, "isInterstitialVideoAvailable", "true");
        side::answer(kTriggered, "isTriggeredAdsReady", "true");
    }
};

// Services 0, 1, 2, 3 and one outside the table, with every network ready.
TEST_F(Ads, EachServiceReachesItsNetworks) {
    // The position in this array is also the column in Row::calls and Row::result, so a service
    // added here needs a column at the same place in both.
    const std::array<int, 5> services = {0, 1, 2, 3, 7};
    using Calls = std::vector<JavaCall>;
    // One facade function and what it must do under each service. Order inside a list counts, and
    // an empty list means that no Java call may be made.
    struct Row {
        const char* op;
        std::function<std::string()> run;
        std::array<Calls, 5> calls;
        std::array<const char*, 5> result;   // "" for a request
    };
    // A request returns nothing, so it is wrapped to give an empty text; requests and queries then
    // share one comparison.
    auto request = [](std::function<void()> f) { return [f] { f(); return std::string(); }; };
    auto query = [](bool (*f)()) { return [f] { return kvtest::asText(f()); }; };
    // Some rows break the pattern. showBanner hides before it shows. Service 1 makes no call for
    // the backdrop. Service 3 asks AdMob for its readiness twice before it shows a video.
    // Triggered ads reach the same class under all five services, even 7, where the other
    // functions make no call.
    const std::vector<Row> rows = {
        {"isBannerReady", query(KovraAds::isBannerReady),
         {Calls{}, Calls{}, Calls{z(kKidozBanner, "isBannerReady")}, Calls{z(kAdMobBanner, "isBannerReady")}, Calls{}},
         {"false", "false", "true", "true", "false"}},
        {"hideBanner", request(KovraAds::hideBanner),
         {Calls{v(kAdMobBanner, "hideBanner")}, Calls{v(kVmaxBanner, "hideBanner")}, Calls{v(kKidozBanner, "hideBanner")},
          Calls{v(kAdMobBanner, "hideBanner")}, Calls{}},
         {"", "", "", "", ""}},
        {"showBanner", request(KovraAds::showBanner),
         {Calls{v(kAdMobBanner, "hideBanner"), v(kAdMobBanner, "showBanner")},
          Calls{v(kVmaxBanner, "hideBanner"), v(kVmaxBanner, "showBanner")},
          Calls{v(kKidozBanner, "hideBanner"), v(kKidozBanner, "showBanner")},
          Calls{v(kAdMobBanner, "hideBanner"), v(kAdMobBanner, "showBanner")}, Calls{}},
         {"", "", "", "", ""}},
        {"setBannerToTop", request(KovraAds::setBannerToTop),
         {Calls{v(kAdMobBanner, "changeBannerToTop")}, Calls{v(kVmaxBanner, "changeBannerToTop")},
          Calls{v(kKidozBanner, "changeBannerToTop")}, Calls{v(kAdMobBanner, "changeBannerToTop")}, Calls{}},
         {"", "", "", "", ""}},
        {"setBannerToBottom", request(KovraAds::setBannerToBottom),
         {Calls{v(kAdMobBanner, "changeBannerToBottom")}, Calls{v(kVmaxBanner, "changeBannerToBottom")},
          Calls{v(kKidozBanner, "changeBannerToBottom")}, Calls{v(kAdMobBanner, "changeBannerToBottom")}, Calls{}},
         {"", "", "", "", ""}},
        {"setBannerBackdropVisible", request([] { KovraAds::setBannerBackdropVisible(true); }),
         {Calls{flag(kAdMobBanner, "setBackdropVisibility", true)}, Calls{},
          Calls{flag(kKidozBanner, "setBackdropVisibility", true)}, Calls{flag(kAdMobBanner, "setBackdropVisibility", true)},
          Calls{}},
         {"", "", "", "", ""}},
        {"isInterstitialReady", query(KovraAds::isInterstitialReady),
         {Calls{z(kAdMobInter, "isInterstitialReady")}, Calls{z(kVmaxInter, "isInterstitialReady")},
          Calls{z(kKidozInter, "isInterstitialReady")}, Calls{z(kAdMobInter, "isInterstitialReady")}, Calls{}},
         {"true", "true", "true", "true", "false"}},
        {"showInterstitial", request([] { KovraAds::showInterstitial(false); }),
         {Calls{flag(kAdMobInter, "showInterstitialAds", false)}, Calls{v(kVmaxInter, "showInterstitial")},
          Calls{flag(kKidozInter, "showInterstitialAds", false)},
          Calls{z(kAdMobInter, "isInterstitialReady"), flag(kAdMobInter, "showInterstitialAds", false)}, Calls{}},
         {"", "", "", "", ""}},
        {"isInterstitialVideoAvailable", query(KovraAds::isInterstitialVideoAvailable),
         {Calls{z(kAdMobInter, "isInterstitialReady")}, Calls{z(kVmaxVideo, "isInterstitialVideoAvailable")},
          Calls{z(kKidozInter, "isInterstitialReady")}, Calls{z(kAdMobInter, "isInterstitialReady")}, Calls{}},
         {"true", "true", "true", "true", "false"}},
        {"showInterstitialVideo", request(KovraAds::showInterstitialVideo),
         {Calls{z(kAdMobInter, "isInterstitialReady"), flag(kAdMobInter, "showInterstitialAds", true)},
          Calls{z(kVmaxVideo, "isInterstitialVideoAvailable"), v(kVmaxVideo, "showInterstitialVideo")},
          Calls{z(kKidozInter, "isInterstitialReady"), flag(kKidozInter, "showInterstitialAds", true)},
          Calls{z(kAdMobInter, "isInterstitialReady"), z(kAdMobInter, "isInterstitialReady"),
                flag(kAdMobInter, "showInterstitialAds", true)},
          Calls{}},
         {"", "", "", "", ""}},
        {"isTriggeredAdsReady", query(KovraAds::isTriggeredAdsReady),
         {Calls{z(kTriggered, "isTriggeredAdsReady")}, Calls{z(kTriggered, "isTriggeredAdsReady")},
          Calls{z(kTriggered, "isTriggeredAdsReady")}, Calls{z(kTriggered, "isTriggeredAdsReady")},
          Calls{z(kTriggered, "isTriggeredAdsReady")}},
         {"true", "true", "true", "true", "true"}},
        {"showTriggeredAds", request(KovraAds::showTriggeredAds),
         {Calls{v(kTriggered, "showTriggeredAds")}, Calls{v(kTriggered, "showTriggeredAds")},
          Calls{v(kTriggered, "showTriggeredAds")}, Calls{v(kTriggered, "showTriggeredAds")},
          Calls{v(kTriggered, "showTriggeredAds")}},
         {"", "", "", "", ""}},
    };
    // The replies are given once and have to outlast clearRecorded, which the loop calls in every
    // round to drop the calls made so far.
    answerAllReady();
    for (const Row& row : rows) {
        for (size_t i = 0; i < services.size(); ++i) {
            SCOPED_TRACE(std::string(row.op) + " with service " + std::to_string(services[i]));
            KovraAds::_AdServiceID = services[i];
            // While this flag is set showInterstitial is swallowed, and its row would find no
            // calls where it expects some.
            KovraAds::_isFirstAd = false;
            side::clearRecorded();
            EXPECT_EQ(row.run(), row.result[i]);
            EXPECT_EQ(kvtest::javaCalls(), row.calls[i]);
        }
    }
}

// Each round ends with the wish set, so the next hideBanner has a true to turn false. For service
// 7 neither request makes a Java call, yet the wish changes: it does not depend on a network being
// found.
TEST_F(Ads, BannerWishFollowsTheLastRequestWhateverTheService) {
    for (int service : {3, 1, 7}) {
        SCOPED_TRACE(service);
        KovraAds::_AdServiceID = service;
        KovraAds::hideBanner();
        EXPECT_FALSE(KovraAds::_allowBanner);
        KovraAds::showBanner();
        EXPECT_TRUE(KovraAds::_allowBanner);
    }
}

// The argument must not matter for the drop, so each value is tried as the first request and its
// opposite as the second. With first true, Kidoz must receive false.
TEST_F(Ads, FirstInterstitialOfTheProcessShowsNothing) {
    for (bool first : {true, false}) {
        SCOPED_TRACE(first);
        KovraAds::_isFirstAd = true;
        side::clearRecorded();
        KovraAds::showInterstitial(first);
        EXPECT_TRUE(kvtest::javaCalls().empty());
        EXPECT_FALSE(KovraAds::_isFirstAd);
        KovraAds::showInterstitial(!first);
        // This test sets no reply for AdMob, so its query does not count as ready and the request
        // moves on to Kidoz with its flag unchanged.
        EXPECT_EQ(kvtest::javaCalls(), (std::vector<JavaCall>{z(kAdMobInter, "isInterstitialReady"),
                                                               flag(kKidozInter, "showInterstitialAds", !first)}));
    }
    // A service outside the table still uses up the first request.
    KovraAds::_AdServiceID = 7;
    // Armed again because the loop leaves it cleared; otherwise the last check would hold even if
    // the call did nothing.
    KovraAds::_isFirstAd = true;
    KovraAds::showInterstitial(true);
    EXPECT_FALSE(KovraAds::_isFirstAd);
}

// Only an answer of exactly true counts: everything else goes on to Kidoz,
// which is asked to show without being asked whether it is ready.
TEST_F(Ads, ServiceThreeFallsBackToKidoz) {
    KovraAds::_isFirstAd = false;
    struct Case {
        const char* admob;   // AdMob's answer ("raw2": a raw byte of 2)
        const char* kidoz;
        bool ready;
    };
    for (const Case& c : std::vector<Case>{{"false", "false", false}, {"false", "true", true}, {"raw2", "false", false}}) {
        SCOPED_TRACE(c.admob + std::string(" / ") + c.kidoz);
        // For raw2 the Java side itself says true, so if Kidoz is still reached the cause is the
        // byte 2 put in place of that reply. Code that took any nonzero byte for true would fail
        // here.
        side::answer(kAdMobInter, "isInterstitialReady", std::string(c.admob) == "false" ? "false" : "true");
        side::answer(kKidozInter, "isInterstitialReady", c.kidoz);
        const bool raw = std::string(c.admob) == "raw2";

        side::clearRecorded();
        // Armed right before the facade call, so that AdMob, the first network asked, gets the
        // byte. showInterstitial asks AdMob afresh, so it is armed again there.
        if (raw) eng::jni::seams::setNextRawBoolean(2);
        EXPECT_EQ(KovraAds::isInterstitialReady(), c.ready);
        EXPECT_EQ(kvtest::javaCalls(), (std::vector<JavaCall>{z(kAdMobInter, "isInterstitialReady"),
                                                               z(kKidozInter, "isInterstitialReady")}));

        side::clearRecorded();
        if (raw) eng::jni::seams::setNextRawBoolean(2);
        KovraAds::showInterstitial(false);
        EXPECT_EQ(kvtest::javaCalls(), (std::vector<JavaCall>{z(kAdMobInter, "isInterstitialReady"),
                                                               flag(kKidozInter, "showInterstitialAds", false)}));
    }
    // AdMob ready: Kidoz is not asked at all.
    side::answer(kAdMobInter, "isInterstitialReady", "true");
    side::clearRecorded();
    EXPECT_TRUE(KovraAds::isInterstitialReady());
    EXPECT_EQ(kvtest::javaCalls(), std::vector<JavaCall>{z(kAdMobInter, "isInterstitialReady")});
}

// The fallback sends showInterstitial to the other Vmax class with no readiness query in between.
// The first-ad flag is cleared so that the drop cannot account for a missing call.
TEST_F(Ads, VmaxWithoutAVideoAsksForAnInterstitialInstead) {
    KovraAds::_AdServiceID = 1;
    KovraAds::_isFirstAd = false;
    side::answer(kVmaxVideo, "isInterstitialVideoAvailable", "false");
    KovraAds::showInterstitialVideo();
    EXPECT_EQ(kvtest::javaCalls(), (std::vector<JavaCall>{z(kVmaxVideo, "isInterstitialVideoAvailable"),
                                                           v(kVmaxInter, "showInterstitial")}));
}

// The sizes are running totals, as the record is not cleared between calls. They grow on the
// second, fourth and sixth call. This needs a counter that starts at 0; from 1 the totals would be
// 1, 1, 2, 2, 3, 3.
TEST_F(Ads, EverySecondCrossInterstitialIsShown) {
    std::vector<size_t> shownAfter;
    for (int i = 0; i < 6; ++i) {
        KovraAds::showCrossInterstitial();
        shownAfter.push_back(kvtest::javaCalls().size());
    }
    EXPECT_EQ(shownAfter, (std::vector<size_t>{0, 1, 1, 2, 2, 3}));
    for (const auto& c : kvtest::javaCalls()) EXPECT_EQ(c, v(kChartboost, "showCrossInterstitial"));
    // Silent requests count too, so the counter stands at 6 after three shows.
    EXPECT_EQ(KovraAds::_crossInterstitialCounter, 6);
}

// The listener goes by the wish that hideBanner and showBanner leave in _allowBanner. The test
// takes it through three states: untouched, unwanted and wanted again.
TEST_F(Ads, BannerEventsHideOnlyABannerTheGameDoesNotWant) {
    const JavaCall hide = v(kAdMobBanner, "hideBanner");
    // Before the game said anything the banner is welcome.
    KovraAdsListener::onBannerLoaded();
    KovraAdsListener::onBannerFailedToLoad();
    EXPECT_TRUE(kvtest::javaCalls().empty());

    KovraAds::hideBanner();
    // hideBanner makes a Java call equal to the one expected from the events. Left on record, it
    // would make three hides instead of two.
    side::clearRecorded();
    KovraAdsListener::onBannerLoaded();
    KovraAdsListener::onBannerFailedToLoad();
    // One hide for each event, so a failed load is treated like a finished one. Neither changes
    // the wish itself.
    EXPECT_EQ(kvtest::javaCalls(), (std::vector<JavaCall>{hide, hide}));
    EXPECT_FALSE(KovraAds::_allowBanner);

    KovraAds::showBanner();
    side::clearRecorded();
    KovraAdsListener::onBannerLoaded();
    // Opening and closing an interstitial must not touch a wanted banner, however often it happens
    // in a row.
    for (int i = 0; i < 3; ++i) {
        KovraAdsListener::onInterstitialShown();
        KovraAdsListener::onInterstitialDismissed();
    }
    EXPECT_TRUE(kvtest::javaCalls().empty());
    EXPECT_TRUE(KovraAds::_allowBanner);
}

} // namespace
