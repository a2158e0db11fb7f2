#pragma once
// The Java ad wrappers' events. The banner ones run on the main thread
// (their entry points hand them over); the interstitial ones do nothing.
class KovraAdsListener {
public:
    static void onInterstitialShown();
    static void onInterstitialDismissed();
    // A banner that arrives after the game asked it hidden is hidden again.
    static void onBannerLoaded();
    static void onBannerFailedToLoad();
};
