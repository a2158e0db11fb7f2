#pragma once
// The rewarded video: asks the Java side whether a video is loaded and
// starts it. The outcome arrives later, on a Java thread, through the
// entry points and KovraVideoAdsListener. Static members only, main thread
// only.
class KovraVideoAds {
public:
    // The reward key of the last playVideo call (-1 before the first).
    static int CURR_KEY;
    // Set to 0 whenever isVideoAvailable answers true.
    static int IDShow;

    // Keeps `key` and hands the video over to the Java side; returns at once.
    static void playVideo(int key);
    static bool isAdmobLoaded();
    // What the confirmation dialog asks: AdMob's readiness.
    static bool isVideoAvailable();
    static bool isUnityLoaded();
};
