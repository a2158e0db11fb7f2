#pragma once
// The one door through which the game asks for network ads: the banner,
// interstitials, interstitial video and triggered ads. Which network serves
// a request is chosen by _AdServiceID; everything else is the Java side's.
// Static members only, main thread only.
class KovraAds {
public:
    // 0 AdMob, 1 Vmax, 2 Kidoz, 3 AdMob with Kidoz as the interstitial
    // fallback; any other value makes banner, interstitial and
    // interstitial-video requests do nothing and their queries answer false.
    static int _AdServiceID;
    static bool _isFirstAd;                 // no interstitial asked for yet in this process
    static bool _allowBanner;               // the game's last wish for the banner
    static int _crossInterstitialCounter;   // showCrossInterstitial calls so far

    static bool isBannerReady();
    static void hideBanner();
    static void showBanner();
    static void setBannerToTop();
    static void setBannerToBottom();
    static void setBannerBackdropVisible(bool visible);

    static bool isInterstitialReady();
    // The first request of the process shows nothing.
    static void showInterstitial(bool flag);
    // Every second call shows one.
    static void showCrossInterstitial();

    static bool isTriggeredAdsReady();
    static void showTriggeredAds();

    static bool isInterstitialVideoAvailable();
    static void showInterstitialVideo();
};
