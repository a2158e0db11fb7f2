// The native methods through which the Java side reports ad, video and
// screenshot events. Each is exported under its JNI name so that the VM
// finds it without registration. They arrive on a thread of the Java
// side's choosing: whatever touches game state is handed to the main
// thread and runs at the next frame.
#include <jni.h>

#include <string>
#include <utility>

#include "ads/CreativeWrapperListener.h"
#include "ads/KovraAdsListener.h"
#include "ads/KovraVideoAdsListener.h"
#include "eng/java/jni_call.h"
#include "eng/main_queue.h"

#define KV_ENTRY extern "C" JNIEXPORT void JNICALL

namespace {

// Shown and dismissed change nothing, so they need no hand-over.
void interstitialShown() { KovraAdsListener::onInterstitialShown(); }
void interstitialDismissed() { KovraAdsListener::onInterstitialDismissed(); }

void bannerLoaded() { eng::MainQueue::post([] { KovraAdsListener::onBannerLoaded(); }); }
void bannerNotLoaded() { eng::MainQueue::post([] { KovraAdsListener::onBannerFailedToLoad(); }); }

void videoSuccess() { eng::MainQueue::post([] { KovraVideoAdsListener::onVideoSuccess(); }); }
void videoCanceled() { eng::MainQueue::post([] { KovraVideoAdsListener::onVideoCanceled(); }); }

} // namespace

KV_ENTRY Java_com_kovralabs_library_AmazonInterstitialAdsWrapper_onAmazonInterstitialShown(JNIEnv*, jclass) {
    interstitialShown();
}
KV_ENTRY Java_com_kovralabs_library_AdMobInterstitialAdsWrapper_onInterstitialShown(JNIEnv*, jclass) {
    interstitialShown();
}
KV_ENTRY Java_com_kovralabs_library_VmaxInterstitialWrapper_onInterstitialShown(JNIEnv*, jclass) {
    interstitialShown();
}
KV_ENTRY Java_com_kovralabs_library_ChartboostWrapper_onInterstitialShown(JNIEnv*, jclass) { interstitialShown(); }
KV_ENTRY Java_com_kovralabs_library_InmobiInterstitialAdsWrapper_onInterstitialShown(JNIEnv*, jclass) {
    interstitialShown();
}
KV_ENTRY Java_com_kovralabs_library_KidozInterstitialAdsWrapper_onInterstitialShown(JNIEnv*, jclass) {
    interstitialShown();
}

KV_ENTRY Java_com_kovralabs_library_AmazonInterstitialAdsWrapper_onAmazonInterstitialDismissed(JNIEnv*, jclass) {
    interstitialDismissed();
}
KV_ENTRY Java_com_kovralabs_library_AdMobInterstitialAdsWrapper_onInterstitialDismissed(JNIEnv*, jclass) {
    interstitialDismissed();
}
KV_ENTRY Java_com_kovralabs_library_VmaxInterstitialWrapper_onInterstitialDismissed(JNIEnv*, jclass) {
    interstitialDismissed();
}
KV_ENTRY Java_com_kovralabs_library_ChartboostWrapper_onInterstitialDismissed(JNIEnv*, jclass) {
    interstitialDismissed();
}
KV_ENTRY Java_com_kovralabs_library_InmobiInterstitialAdsWrapper_onInterstitialDismissed(JNIEnv*, jclass) {
    interstitialDismissed();
}
KV_ENTRY Java_com_kovralabs_library_KidozInterstitialAdsWrapper_onInterstitialDismissed(JNIEnv*, jclass) {
    interstitialDismissed();
}

KV_ENTRY Java_com_kovralabs_library_AdMobBannerWrapper_onBannerLoaded(JNIEnv*, jclass) { bannerLoaded(); }
KV_ENTRY Java_com_kovralabs_library_InmobiBannerAdsWrapper_onBannerLoaded(JNIEnv*, jclass) { bannerLoaded(); }
KV_ENTRY Java_com_kovralabs_library_KidozBannerWrapper_onBannerLoaded(JNIEnv*, jclass) { bannerLoaded(); }
KV_ENTRY Java_com_kovralabs_library_AdMobBannerWrapper_onBannerNotLoaded(JNIEnv*, jclass) { bannerNotLoaded(); }
KV_ENTRY Java_com_kovralabs_library_InmobiBannerAdsWrapper_onBannerNotLoaded(JNIEnv*, jclass) { bannerNotLoaded(); }
KV_ENTRY Java_com_kovralabs_library_KidozBannerWrapper_onBannerNotLoaded(JNIEnv*, jclass) { bannerNotLoaded(); }

KV_ENTRY Java_com_kovralabs_library_AdMobRewardedVideoWrapper_onVideoSuccess(JNIEnv*, jclass) { videoSuccess(); }
KV_ENTRY Java_com_kovralabs_library_VmaxRewardedVideoWrapper_onVideoSuccess(JNIEnv*, jclass) { videoSuccess(); }
KV_ENTRY Java_com_kovralabs_library_UnityAdsWrapper_onVideoSuccess(JNIEnv*, jclass) { videoSuccess(); }
KV_ENTRY Java_com_kovralabs_library_InmobiRewardedAdsWrapper_onVideoSuccess(JNIEnv*, jclass) { videoSuccess(); }
KV_ENTRY Java_com_kovralabs_library_AdMobRewardedVideoWrapper_onVideoCanceled(JNIEnv*, jclass) { videoCanceled(); }
KV_ENTRY Java_com_kovralabs_library_VmaxRewardedVideoWrapper_onVideoCanceled(JNIEnv*, jclass) { videoCanceled(); }
KV_ENTRY Java_com_kovralabs_library_UnityAdsWrapper_onVideoCanceled(JNIEnv*, jclass) { videoCanceled(); }
KV_ENTRY Java_com_kovralabs_library_InmobiRewardedAdsWrapper_onVideoCanceled(JNIEnv*, jclass) { videoCanceled(); }

// The path is read at once, on the Java thread, while the Java string is
// still alive; the move runs on the main thread.
KV_ENTRY Java_com_kovralabs_wrapper_CreativeWrapper_onCopyFileToSDSuccess(JNIEnv* env, jclass, jstring path) {
    std::string copy = eng::jni::toUtf8(env, path);
    eng::MainQueue::post([copy = std::move(copy)] { CreativeWrapperListener::onCopyFileToSDSuccess(copy); });
}
