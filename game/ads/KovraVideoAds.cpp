#include "ads/KovraVideoAds.h"

#include "eng/java/jni_call.h"

int KovraVideoAds::CURR_KEY = -1;
int KovraVideoAds::IDShow = 0;

namespace {
const char* const kAdMobRewarded = "com/kovralabs/library/AdMobRewardedVideoWrapper";
const char* const kUnity = "com/kovralabs/library/UnityAdsWrapper";
}

void KovraVideoAds::playVideo(int key) {
    CURR_KEY = key;
    eng::jni::callStaticVoid(kAdMobRewarded, "showRewardedVideo");
}

bool KovraVideoAds::isAdmobLoaded() { return eng::jni::callStaticBoolean(kAdMobRewarded, "isRewardedVideoLoaded"); }

bool KovraVideoAds::isVideoAvailable() {
    if (!isAdmobLoaded()) return false;
    IDShow = 0;
    return true;
}

bool KovraVideoAds::isUnityLoaded() { return eng::jni::callStaticBoolean(kUnity, "isRewardedVideoLoaded"); }
