#pragma once
// The exported bridge: plain, unmangled functions, each of which makes one
// static Java call through the engine's JNI support and hands its answer
// back converted (a boolean is true only when Java's raw answer is exactly
// 1; text is an owned string, empty for a null Java string). A missing
// class or method is logged by the JNI support and answers false, 0, 0.0
// or the empty text. Exported whether or not the game calls them: the app's
// Java side and its tools may look them up by name.
#include <string>

#define KV_BRIDGE_EXPORT __attribute__((visibility("default")))

extern "C" {

// Ad wrappers.
KV_BRIDGE_EXPORT void showBanner();
KV_BRIDGE_EXPORT void hideBanner();
KV_BRIDGE_EXPORT void changeBannerToTop();
KV_BRIDGE_EXPORT void changeBannerToBottom();
KV_BRIDGE_EXPORT void showBannerAdmob();
KV_BRIDGE_EXPORT void hideBannerAdmob();
KV_BRIDGE_EXPORT void showInterstitialAdmob();
KV_BRIDGE_EXPORT void showCloseAds();
KV_BRIDGE_EXPORT void showCloseAdsMust();
KV_BRIDGE_EXPORT void showInterstitialVideo();
KV_BRIDGE_EXPORT bool isInterstitialVideoAvailable();
KV_BRIDGE_EXPORT bool isTriggeredAdsReady();
KV_BRIDGE_EXPORT void showTriggeredAds();
KV_BRIDGE_EXPORT bool isRewardVideoAvailable();
KV_BRIDGE_EXPORT void showRewardVideo();
KV_BRIDGE_EXPORT void showInterstitial();
KV_BRIDGE_EXPORT void showCrossPromotion();
KV_BRIDGE_EXPORT void showInterstitialID();
KV_BRIDGE_EXPORT void showInterstitialEN();

// Analytics and social.
KV_BRIDGE_EXPORT void logScreen(const char* screen);
KV_BRIDGE_EXPORT void logEvent(const char* screen);
KV_BRIDGE_EXPORT void logAction(const char* category, const char* action);
KV_BRIDGE_EXPORT void logScreenGA(const char* screen);
KV_BRIDGE_EXPORT void logEventGA(const char* category, const char* action);
KV_BRIDGE_EXPORT void loginFB();

// Device and app services.
KV_BRIDGE_EXPORT bool isInternetAvailable();
KV_BRIDGE_EXPORT bool isBannerLoaded();
KV_BRIDGE_EXPORT void displayToast(const char* text, int duration);
KV_BRIDGE_EXPORT void showMore();
KV_BRIDGE_EXPORT void showRate();
KV_BRIDGE_EXPORT void showMail();
KV_BRIDGE_EXPORT bool isAppInstalled(const char* packageName);
KV_BRIDGE_EXPORT void openOtherApps(const char* packageName);
KV_BRIDGE_EXPORT std::string getStringFromURL(const char* url);
KV_BRIDGE_EXPORT std::string getPackageName();
KV_BRIDGE_EXPORT std::string getUUID();
KV_BRIDGE_EXPORT std::string getCountry();
KV_BRIDGE_EXPORT void showLoadingDialog(const char* title, const char* message);
KV_BRIDGE_EXPORT void hideLoadingDialog();
KV_BRIDGE_EXPORT bool isTablet();
KV_BRIDGE_EXPORT int getVersionSDK();
KV_BRIDGE_EXPORT double getAvailableMemory();
KV_BRIDGE_EXPORT int getDeviceCapabilityCode();
KV_BRIDGE_EXPORT void showDialogUpdate(bool force);
KV_BRIDGE_EXPORT void copyScreenshot(const char* fullPath, const char* fileName);
KV_BRIDGE_EXPORT void exitApp();

// Play Games.
KV_BRIDGE_EXPORT bool isGPGSignedIn();
KV_BRIDGE_EXPORT void GPGOpenLeaderboard();
KV_BRIDGE_EXPORT void GPGSubmitScore(int score, const char* board);
KV_BRIDGE_EXPORT std::string GPGGetPlayerName();
KV_BRIDGE_EXPORT bool GPGIsScoreLoaded(const char* board);
KV_BRIDGE_EXPORT int GPGGetScore(const char* board);

// Activities.
KV_BRIDGE_EXPORT void clearAllNotification();
KV_BRIDGE_EXPORT void updateNotification(int id, const char* title, const char* message);
KV_BRIDGE_EXPORT void shareFB();

} // extern "C"
