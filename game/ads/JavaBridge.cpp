/*
 * Maps plain C names to static Java methods, one call per function, with the arguments passed on
 * unchanged. The functions keep no state and check nothing first: no readiness test, no look at
 * the ad service chosen in KovraAds. The class is picked by the constants at the top, and the
 * helper's name picks the Java return type. Several exported names differ from the Java method
 * they reach, so read the string, not the function name, to learn what runs.
 */
#include "ads/JavaBridge.h"

#include "eng/java/jni_call.h"

using eng::jni::callStaticBoolean;
using eng::jni::callStaticFloat;
using eng::jni::callStaticInt;
using eng::jni::callStaticString;
using eng::jni::callStaticVoid;

namespace {

// Class names in JNI form, with slashes instead of dots. They are matched only at run time: a
// misspelt one still compiles and shows up as a logged failure and a default answer.
const char* const kVmaxBanner = "com/kovralabs/library/VmaxBannerWrapperNoAPI";
const char* const kAdMobBanner = "com/kovralabs/library/AdMobBannerWrapper";
const char* const kAdMobInterstitial = "com/kovralabs/library/AdMobInterstitialAdsWrapper";
const char* const kVmaxInterstitial = "com/kovralabs/library/VmaxInterstitialWrapper";
const char* const kVmaxVideo = "com/kovralabs/library/VmaxInterstitialVideoWrapper";
const char* const kTriggered = "com/kovralabs/library/AdMobTriggeredAdsWrapper";
const char* const kAdMobRewarded = "com/kovralabs/library/AdMobRewardedVideoWrapper";
const char* const kChartboost = "com/kovralabs/library/ChartboostWrapper";
const char* const kFirebase = "com/kovralabs/library/FirebaseWrapper";
const char* const kAnalytics = "com/kovralabs/library/AnalyticsWrapper";
const char* const kFacebook = "com/kovralabs/library/FacebookWrapper";
const char* const kCreative = "com/kovralabs/wrapper/CreativeWrapper";
const char* const kPlayGames = "com/kovralabs/wrapper/CreativePlayGames";
// The two activities live in different packages: notifications go to this one, sharing to the
// next.
const char* const kNotifyActivity = "com/kovralabs/quopalindo/AppActivity";
const char* const kShareActivity = "com/zelvorn/tavlomix/AppActivity";

} // namespace

extern "C" {

// The four banner calls without a suffix are tied to Vmax. They bypass KovraAds, so _allowBanner
// stays as it was, and a later banner report is judged by that old value.
void showBanner() { callStaticVoid(kVmaxBanner, "showBanner"); }
void hideBanner() { callStaticVoid(kVmaxBanner, "hideBanner"); }
void changeBannerToTop() { callStaticVoid(kVmaxBanner, "changeBannerToTop"); }
void changeBannerToBottom() { callStaticVoid(kVmaxBanner, "changeBannerToBottom"); }
// Java uses the same method names for both networks. Unmangled C names share one space, so the
// AdMob pair needs its suffix.
void showBannerAdmob() { callStaticVoid(kAdMobBanner, "showBanner"); }
void hideBannerAdmob() { callStaticVoid(kAdMobBanner, "hideBanner"); }
// Sends no argument, while KovraAds passes a flag to the Java method of this name. It also neither
// reads nor clears _isFirstAd, so even the first request reaches Java.
void showInterstitialAdmob() { callStaticVoid(kAdMobInterstitial, "showInterstitialAds"); }
// Both close ads go to the Vmax interstitial and differ only in the Java method chosen.
void showCloseAds() { callStaticVoid(kVmaxInterstitial, "showInterstitial"); }
void showCloseAdsMust() { callStaticVoid(kVmaxInterstitial, "showInterstitialMust"); }
void showInterstitialVideo() { callStaticVoid(kVmaxVideo, "showInterstitialVideo"); }
bool isInterstitialVideoAvailable() { return callStaticBoolean(kVmaxVideo, "isInterstitialVideoAvailable"); }
bool isTriggeredAdsReady() { return callStaticBoolean(kTriggered, "isTriggeredAdsReady"); }
void showTriggeredAds() { callStaticVoid(kTriggered, "showTriggeredAds"); }
// The Java method asks whether a video is loaded; false can also mean that the call itself failed.
bool isRewardVideoAvailable() { return callStaticBoolean(kAdMobRewarded, "isRewardedVideoLoaded"); }
void showRewardVideo() { callStaticVoid(kAdMobRewarded, "showRewardedVideo"); }
// Makes the same Java call as showCrossPromotion below. Unlike KovraAds::showCrossInterstitial it
// counts nothing, so every call is passed on.
void showInterstitial() { callStaticVoid(kChartboost, "showCrossInterstitial"); }
void showCrossPromotion() { callStaticVoid(kChartboost, "showCrossInterstitial"); }
void showInterstitialID() { callStaticVoid(kChartboost, "showInterstitialID"); }
void showInterstitialEN() { callStaticVoid(kChartboost, "showInterstitialEN"); }

void logScreen(const char* screen) { callStaticVoid(kFirebase, "logScreen", {screen}); }
// The same Java call as logScreen: the wrapper has no event method of one text.
void logEvent(const char* screen) { callStaticVoid(kFirebase, "logScreen", {screen}); }
// This is the function that reaches Firebase's two-text logEvent; the exported logEvent above
// sends a screen instead.
void logAction(const char* category, const char* action) { callStaticVoid(kFirebase, "logEvent", {category, action}); }
// The GA pair goes to the analytics wrapper, where screens and events each have their own method.
void logScreenGA(const char* screen) { callStaticVoid(kAnalytics, "logScreen", {screen}); }
void logEventGA(const char* category, const char* action) { callStaticVoid(kAnalytics, "logEvent", {category, action}); }
void loginFB() { callStaticVoid(kFacebook, "login"); }

bool isInternetAvailable() { return callStaticBoolean(kCreative, "hasInternetAccess"); }
// The same Java call as isInternetAvailable: the Java side expects exactly that.
bool isBannerLoaded() { return callStaticBoolean(kCreative, "hasInternetAccess"); }
// The duration is handed over as a plain number and interpreted on the Java side.
void displayToast(const char* text, int duration) { callStaticVoid(kCreative, "showToast", {text, duration}); }
void showMore() { callStaticVoid(kCreative, "showMore"); }
void showRate() { callStaticVoid(kCreative, "showRate"); }
void showMail() { callStaticVoid(kCreative, "showMail"); }
bool isAppInstalled(const char* packageName) { return callStaticBoolean(kCreative, "isAppInstalled", {packageName}); }
void openOtherApps(const char* packageName) { callStaticVoid(kCreative, "openOtherApp", {packageName}); }
// Returns a C++ string despite the C linkage, so only C++ callers can use it; the same holds for
// the other text getters. An empty result may be a null Java string or a failed call.
std::string getStringFromURL(const char* url) { return callStaticString(kCreative, "getStringFromURL", {url}); }
std::string getPackageName() { return callStaticString(kCreative, "getPackageName"); }
std::string getUUID() { return callStaticString(kCreative, "getUUID"); }
std::string getCountry() { return callStaticString(kCreative, "getCountry"); }
void showLoadingDialog(const char* title, const char* message) {
    callStaticVoid(kCreative, "showLoadingDialog", {title, message});
}
void hideLoadingDialog() { callStaticVoid(kCreative, "hideLoadingDialog"); }
bool isTablet() { return callStaticBoolean(kCreative, "isTablet"); }
// A 0 here may be a failed call and not a real answer, so a caller comparing versions should allow
// for it.
int getVersionSDK() { return callStaticInt(kCreative, "getVersionSDK"); }
// Java answers with a float that is widened to double, so the result has float precision only.
double getAvailableMemory() { return callStaticFloat(kCreative, "getAvailableMemory"); }
int getDeviceCapabilityCode() { return callStaticInt(kCreative, "getDeviceCapabilityCode"); }
void showDialogUpdate(bool force) { callStaticVoid(kCreative, "showDialogUpdate", {force}); }
// Only starts the copy. Its success is reported separately through the native
// onCopyFileToSDSuccess, which queues the move into the app directory for the main thread.
void copyScreenshot(const char* fullPath, const char* fileName) {
    callStaticVoid(kCreative, "copyFileToSD", {fullPath, fileName});
}
void exitApp() { callStaticVoid(kCreative, "exit"); }

bool isGPGSignedIn() { return callStaticBoolean(kPlayGames, "getSignedInGPGS"); }
void GPGOpenLeaderboard() { callStaticVoid(kPlayGames, "getLeaderboardGPGS"); }
// The argument order, score before board, has to match the Java method.
void GPGSubmitScore(int score, const char* board) { callStaticVoid(kPlayGames, "submitScoreGPGS", {score, board}); }
std::string GPGGetPlayerName() { return callStaticString(kPlayGames, "getPlayerNameGPGS"); }
bool GPGIsScoreLoaded(const char* board) { return callStaticBoolean(kPlayGames, "isScoreLoaded", {board}); }
// A 0 may be a real score or a failed call; GPGIsScoreLoaded asks separately whether the board's
// score is there.
int GPGGetScore(const char* board) { return callStaticInt(kPlayGames, "getScore", {board}); }

void clearAllNotification() { callStaticVoid(kNotifyActivity, "clearAllNotification"); }
// The id comes first, then the two texts, in the order the Java method takes them.
void updateNotification(int id, const char* title, const char* message) {
    callStaticVoid(kNotifyActivity, "updateNotification", {id, title, message});
}
void shareFB() { callStaticVoid(kShareActivity, "share"); }

} // extern "C"
