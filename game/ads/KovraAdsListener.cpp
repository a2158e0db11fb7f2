#include "ads/KovraAdsListener.h"

#include "ads/KovraAds.h"

// The game pauses, mutes and resumes nothing around an interstitial.
void KovraAdsListener::onInterstitialShown() {}
void KovraAdsListener::onInterstitialDismissed() {}

void KovraAdsListener::onBannerLoaded() {
    if (!KovraAds::_allowBanner) KovraAds::hideBanner();
}

void KovraAdsListener::onBannerFailedToLoad() {
    if (!KovraAds::_allowBanner) KovraAds::hideBanner();
}
