#include "ads/KovraAds.h"

#include "core/KovraProcess.h"
#include "eng/java/jni_call.h"

using eng::jni::callStaticBoolean;
using eng::jni::callStaticVoid;

// Starts as AdMob with the Kidoz fallback.
int KovraAds::_AdServiceID = 3;
bool KovraAds::_isFirstAd = true;
bool KovraAds::_allowBanner = true;
int KovraAds::_crossInterstitialCounter = 0;

namespace {

// The process flags as a new process has them (the service stays as set).
const bool resetRegistered = KovraProcess::onReset([] {
    KovraAds::_isFirstAd = true;
    KovraAds::_allowBanner = true;
    KovraAds::_crossInterstitialCounter = 0;
});

const char* const kAdMobBanner = "com/kovralabs/library/AdMobBannerWrapper";
const char* const kKidozBanner = "com/kovralabs/library/KidozBannerWrapper";
const char* const kVmaxBanner = "com/kovralabs/library/VmaxBannerWrapperNoAPI";
const char* const kAdMobInterstitial = "com/kovralabs/library/AdMobInterstitialAdsWrapper";
const char* const kKidozInterstitial = "com/kovralabs/library/KidozInterstitialAdsWrapper";
const char* const kVmaxInterstitial = "com/kovralabs/library/VmaxInterstitialWrapper";
const char* const kVmaxVideo = "com/kovralabs/library/VmaxInterstitialVideoWrapper";
const char* const kTriggered = "com/kovralabs/library/AdMobTriggeredAdsWrapper";
const char* const kChartboost = "com/kovralabs/library/ChartboostWrapper";

// The banner class of the service; null for a service outside 0..3.
const char* bannerClass() {
    switch (KovraAds::_AdServiceID) {
        case 0:
        case 3: return kAdMobBanner;
        case 1: return kVmaxBanner;
        case 2: return kKidozBanner;
        default: return nullptr;
    }
}

// With no class for the service the call is dropped silently.
void bannerCall(const char* method) {
    if (const char* cls = bannerClass()) callStaticVoid(cls, method);
}

// Works for the AdMob, Vmax and Kidoz interstitial classes alike, as all three are asked by the
// same method name.
bool ready(const char* cls) { return callStaticBoolean(cls, "isInterstitialReady"); }

bool validService() { return KovraAds::_AdServiceID >= 0 && KovraAds::_AdServiceID <= 3; }

} // namespace

bool KovraAds::isBannerReady() {
    switch (_AdServiceID) {
        case 2: return callStaticBoolean(kKidozBanner, "isBannerReady");
        case 3: return callStaticBoolean(kAdMobBanner, "isBannerReady");
        default: return false;   // AdMob alone and Vmax are never asked
    }
}

void KovraAds::hideBanner() {
    // Recorded even when no Java call follows, so a banner that finishes loading later is hidden
    // by the listener.
    _allowBanner = false;
    bannerCall("hideBanner");
}

void KovraAds::showBanner() {
    // hideBanner clears _allowBanner, so the wish must be set to true after it. In the other order
    // the listener would hide the banner as soon as it loaded.
    hideBanner();
    _allowBanner = true;
    bannerCall("showBanner");
}

void KovraAds::setBannerToTop() { bannerCall("changeBannerToTop"); }

void KovraAds::setBannerToBottom() { bannerCall("changeBannerToBottom"); }

void KovraAds::setBannerBackdropVisible(bool visible) {
    // Vmax's banner has no backdrop.
    if (_AdServiceID == 1) return;
    if (const char* cls = bannerClass()) callStaticVoid(cls, "setBackdropVisibility", {visible});
}

bool KovraAds::isInterstitialReady() {
    switch (_AdServiceID) {
        case 0: return ready(kAdMobInterstitial);
        case 1: return ready(kVmaxInterstitial);
        case 2: return ready(kKidozInterstitial);
        // Kidoz is asked only when AdMob is not ready.
        case 3: return ready(kAdMobInterstitial) || ready(kKidozInterstitial);
        default: return false;
    }
}

void KovraAds::showInterstitial(bool flag) {
    // The first request is used up whatever the service or the flag, including one that comes
    // through showInterstitialVideo.
    if (_isFirstAd) {
        _isFirstAd = false;
        return;
    }
    switch (_AdServiceID) {
        case 0: callStaticVoid(kAdMobInterstitial, "showInterstitialAds", {flag}); break;
        // Vmax's method takes no argument, so flag is dropped here.
        case 1: callStaticVoid(kVmaxInterstitial, "showInterstitial"); break;
        case 2: callStaticVoid(kKidozInterstitial, "showInterstitialAds", {flag}); break;
        case 3:
            // Kidoz is asked to show without being asked whether it is ready.
            callStaticVoid(ready(kAdMobInterstitial) ? kAdMobInterstitial : kKidozInterstitial, "showInterstitialAds",
                           {flag});
            break;
        default: break;
    }
}

void KovraAds::showCrossInterstitial() {
    int c = _crossInterstitialCounter;
    // Counter values 0, 1, 2, 3 give nothing, show, nothing, show: the second and fourth calls
    // reach Java.
    if (c > 0 && c % 2 == 1) callStaticVoid(kChartboost, "showCrossInterstitial");
    _crossInterstitialCounter = c + 1;
}

bool KovraAds::isTriggeredAdsReady() { return callStaticBoolean(kTriggered, "isTriggeredAdsReady"); }

void KovraAds::showTriggeredAds() { callStaticVoid(kTriggered, "showTriggeredAds"); }

bool KovraAds::isInterstitialVideoAvailable() {
    // Only Vmax has a video class of its own; for services 0, 2 and 3 a ready interstitial counts
    // as the video.
    if (_AdServiceID == 1) return callStaticBoolean(kVmaxVideo, "isInterstitialVideoAvailable");
    return validService() && isInterstitialReady();
}

void KovraAds::showInterstitialVideo() {
    if (!isInterstitialVideoAvailable()) {
        // Nothing is ready, yet an interstitial is still requested: under service 3 this ends in a
        // Kidoz request, unless it was the first request and was swallowed.
        showInterstitial(true);
        return;
    }
    // A Vmax video goes straight to Java and leaves _isFirstAd alone, so the next interstitial
    // request can still be the swallowed one.
    if (_AdServiceID == 1)
        callStaticVoid(kVmaxVideo, "showInterstitialVideo");
    else if (validService())
        showInterstitial(true);
}
