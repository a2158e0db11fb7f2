/*
 * Lets one loop test the whole bridge: a test walks bridgeCases(), sets the Java answer of a row,
 * runs its call and compares texts. The asText overloads bring bool, int and double into the
 * spelling used for the answers, so a single string comparison serves every result type.
 * neutralText gives the text to expect when there is no Java side to ask. The table is built on
 * first use and then shared read-only, but running a row's call performs the real bridge call.
 */
#pragma once
// Every exported bridge function with the Java call it must make: class,
// method, signature and the arguments as the Java side receives them.
// `call` runs the function with those arguments and gives its answer as
// text ("" for none); `answer` is what the Java side is told to answer.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "ads/JavaBridge.h"

namespace kvtest {

// Tells a test how to read a row's answer and lets it pick rows by kind, as the raw boolean and
// null text tests do. Double stands for the C++ side of the call: the Java method behind it
// returns a float.
enum class BridgeResult { None, Boolean, Int, Double, Text };

// Rows are filled by position, so a change in the order of members must be made in each row too.
// Neighbouring members are plain strings, and the compiler would accept two of them swapped.
struct BridgeCase {
    // The C++ function's name, which often differs from the Java method: showBannerAdmob calls
    // showBanner on its own wrapper class. It must be unique, as the tests count distinct names.
    const char* name;
    std::string cls, method, sig;
    // Text whatever the Java type: the int 120 is listed as "120" and the boolean true as "true".
    std::vector<std::string> args;
    BridgeResult result;
    // Must be spelled exactly as asText prints the value, "2.5" and not "2.50", because it is both
    // given to the Java side and compared with the result. Rows without a result leave it empty,
    // which tells the test to set no answer.
    std::string answer;
    std::function<std::string()> call;
};

// A char pointer would also land in this overload, since pointers convert to bool. Rows with a
// text result therefore return their string directly and do not go through asText.
inline std::string asText(bool v) { return v ? "true" : "false"; }
inline std::string asText(int v) { return std::to_string(v); }
// Seventeen significant digits tell any two doubles apart, and %g drops trailing zeros: 2.5 prints
// as "2.5", where std::to_string would give "2.500000". A float 0.1 widened to double prints as
// "0.10000000149011612", so a lost or added conversion is visible.
inline std::string asText(double v) {
    // The longest output, a negative number with 17 digits and a three-digit exponent, takes about
    // 24 characters.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

// The text a result reads as when the Java side cannot be reached.
inline std::string neutralText(BridgeResult r) {
    switch (r) {
        case BridgeResult::Boolean: return "false";
        case BridgeResult::Int:
        // One text serves both kinds, because asText prints 0.0 without a decimal point.
        case BridgeResult::Double: return "0";
        // Covers Text and None, which both read as empty.
        default: return "";
    }
}

// The rows live in a static local, so the reference stays valid for the rest of the program. The
// strings and helpers declared before it are ordinary locals made anew on each call; rows may use
// them only because they copy the text and the function pointers.
inline const std::vector<BridgeCase>& bridgeCases() {
    using R = BridgeResult;
    const std::string lib = "com/kovralabs/library/";
    // JNI class names are written with slashes in place of dots.
    const std::string creative = "com/kovralabs/wrapper/CreativeWrapper";
    const std::string games = "com/kovralabs/wrapper/CreativePlayGames";
    const std::string vmaxBanner = lib + "VmaxBannerWrapperNoAPI";
    const std::string admobBanner = lib + "AdMobBannerWrapper";
    const std::string vmaxInter = lib + "VmaxInterstitialWrapper";
    const std::string vmaxVideo = lib + "VmaxInterstitialVideoWrapper";
    const std::string triggered = lib + "AdMobTriggeredAdsWrapper";
    const std::string rewarded = lib + "AdMobRewardedVideoWrapper";
    // Two bridge functions, showInterstitial and showCrossPromotion, lead to the same method of
    // this class, so only the row's name tells which one failed.
    const std::string chartboost = lib + "ChartboostWrapper";
    const std::string firebase = lib + "FirebaseWrapper";
    const std::string analytics = lib + "AnalyticsWrapper";
    const std::string str = "Ljava/lang/String;";
    // Fits bridge functions without parameters or result. The inner lambda captures the pointer by
    // value, since it is kept in the table after this helper is gone. Functions with parameters
    // get a lambda of their own that repeats the values listed in args.
    auto none = [](void (*f)()) { return [f] { f(); return std::string(); }; };
    // The same for parameterless functions that return bool, with the result turned into "true" or
    // "false".
    auto yes = [](bool (*f)()) { return [f] { return asText(f()); }; };

    // Sample values are chosen to survive the trip unchanged: 2.5 is exact as a float, so widening
    // leaves its text alone, and -2 shows that the sign of an int is kept. The values in a row's
    // lambda and in its args must be changed together. A new row also changes the number of names
    // that the bridge test expects.
    static const std::vector<BridgeCase> cases = {
        {"showBanner", vmaxBanner, "showBanner", "()V", {}, R::None, "", none(showBanner)},
        {"hideBanner", vmaxBanner, "hideBanner", "()V", {}, R::None, "", none(hideBanner)},
        {"changeBannerToTop", vmaxBanner, "changeBannerToTop", "()V", {}, R::None, "", none(changeBannerToTop)},
        {"changeBannerToBottom", vmaxBanner, "changeBannerToBottom", "()V", {}, R::None, "", none(changeBannerToBottom)},
        {"showBannerAdmob", admobBanner, "showBanner", "()V", {}, R::None, "", none(showBannerAdmob)},
        {"hideBannerAdmob", admobBanner, "hideBanner", "()V", {}, R::None, "", none(hideBannerAdmob)},
        {"showInterstitialAdmob", lib + "AdMobInterstitialAdsWrapper", "showInterstitialAds", "()V", {}, R::None, "",
         none(showInterstitialAdmob)},
        {"showCloseAds", vmaxInter, "showInterstitial", "()V", {}, R::None, "", none(showCloseAds)},
        {"showCloseAdsMust", vmaxInter, "showInterstitialMust", "()V", {}, R::None, "", none(showCloseAdsMust)},
        {"showInterstitialVideo", vmaxVideo, "showInterstitialVideo", "()V", {}, R::None, "", none(showInterstitialVideo)},
        {"isInterstitialVideoAvailable", vmaxVideo, "isInterstitialVideoAvailable", "()Z", {}, R::Boolean, "true",
         yes(isInterstitialVideoAvailable)},
        {"isTriggeredAdsReady", triggered, "isTriggeredAdsReady", "()Z", {}, R::Boolean, "true", yes(isTriggeredAdsReady)},
        {"showTriggeredAds", triggered, "showTriggeredAds", "()V", {}, R::None, "", none(showTriggeredAds)},
        {"isRewardVideoAvailable", rewarded, "isRewardedVideoLoaded", "()Z", {}, R::Boolean, "true",
         yes(isRewardVideoAvailable)},
        {"showRewardVideo", rewarded, "showRewardedVideo", "()V", {}, R::None, "", none(showRewardVideo)},
        {"showInterstitial", chartboost, "showCrossInterstitial", "()V", {}, R::None, "", none(showInterstitial)},
        {"showCrossPromotion", chartboost, "showCrossInterstitial", "()V", {}, R::None, "", none(showCrossPromotion)},
        {"showInterstitialID", chartboost, "showInterstitialID", "()V", {}, R::None, "", none(showInterstitialID)},
        {"showInterstitialEN", chartboost, "showInterstitialEN", "()V", {}, R::None, "", none(showInterstitialEN)},

        {"logScreen", firebase, "logScreen", "(" + str + ")V", {"SceneMenu"}, R::None, "",
         [] { logScreen("SceneMenu"); return std::string(); }},
        {"logEvent", firebase, "logScreen", "(" + str + ")V", {"an event"}, R::None, "",
         [] { logEvent("an event"); return std::string(); }},
        {"logAction", firebase, "logEvent", "(" + str + str + ")V", {"Button", "Rate"}, R::None, "",
         [] { logAction("Button", "Rate"); return std::string(); }},
        {"logScreenGA", analytics, "logScreen", "(" + str + ")V", {"SceneInfo"}, R::None, "",
         [] { logScreenGA("SceneInfo"); return std::string(); }},
        {"logEventGA", analytics, "logEvent", "(" + str + str + ")V", {"Web", "Open"}, R::None, "",
         [] { logEventGA("Web", "Open"); return std::string(); }},
        {"loginFB", lib + "FacebookWrapper", "login", "()V", {}, R::None, "", none(loginFB)},

        {"isInternetAvailable", creative, "hasInternetAccess", "()Z", {}, R::Boolean, "true", yes(isInternetAvailable)},
        {"isBannerLoaded", creative, "hasInternetAccess", "()Z", {}, R::Boolean, "true", yes(isBannerLoaded)},
        {"displayToast", creative, "showToast", "(" + str + "I)V", {"Photo saved success!", "3"}, R::None, "",
         [] { displayToast("Photo saved success!", 3); return std::string(); }},
        {"showMore", creative, "showMore", "()V", {}, R::None, "", none(showMore)},
        {"showRate", creative, "showRate", "()V", {}, R::None, "", none(showRate)},
        {"showMail", creative, "showMail", "()V", {}, R::None, "", none(showMail)},
        {"isAppInstalled", creative, "isAppInstalled", "(" + str + ")Z", {"com.other.app"}, R::Boolean, "true",
         [] { return asText(isAppInstalled("com.other.app")); }},
        {"openOtherApps", creative, "openOtherApp", "(" + str + ")V", {"com.other.app"}, R::None, "",
         [] { openOtherApps("com.other.app"); return std::string(); }},
        {"getStringFromURL", creative, "getStringFromURL", "(" + str + ")" + str, {"http://127.0.0.1/x"}, R::Text,
         "page body", [] { return getStringFromURL("http://127.0.0.1/x"); }},
        {"getPackageName", creative, "getPackageName", "()" + str, {}, R::Text, "com.example.game", [] { return getPackageName(); }},
        {"getUUID", creative, "getUUID", "()" + str, {}, R::Text, "0f1e-2d3c", [] { return getUUID(); }},
        {"getCountry", creative, "getCountry", "()" + str, {}, R::Text, "ID", [] { return getCountry(); }},
        {"showLoadingDialog", creative, "showLoadingDialog", "(" + str + str + ")V", {"Title", "Wait"}, R::None, "",
         [] { showLoadingDialog("Title", "Wait"); return std::string(); }},
        {"hideLoadingDialog", creative, "hideLoadingDialog", "()V", {}, R::None, "", none(hideLoadingDialog)},
        {"isTablet", creative, "isTablet", "()Z", {}, R::Boolean, "true", yes(isTablet)},
        {"getVersionSDK", creative, "getVersionSDK", "()I", {}, R::Int, "29", [] { return asText(getVersionSDK()); }},
        {"getAvailableMemory", creative, "getAvailableMemory", "()F", {}, R::Double, "2.5",
         [] { return asText(getAvailableMemory()); }},
        {"getDeviceCapabilityCode", creative, "getDeviceCapabilityCode", "()I", {}, R::Int, "-2",
         [] { return asText(getDeviceCapabilityCode()); }},
        {"showDialogUpdate", creative, "showDialogUpdate", "(Z)V", {"true"}, R::None, "",
         [] { showDialogUpdate(true); return std::string(); }},
        {"copyScreenshot", creative, "copyFileToSD", "(" + str + str + ")V", {"/data/shot.png", "shot.png"}, R::None, "",
         [] { copyScreenshot("/data/shot.png", "shot.png"); return std::string(); }},
        {"exitApp", creative, "exit", "()V", {}, R::None, "", none(exitApp)},

        {"isGPGSignedIn", games, "getSignedInGPGS", "()Z", {}, R::Boolean, "true", yes(isGPGSignedIn)},
        {"GPGOpenLeaderboard", games, "getLeaderboardGPGS", "()V", {}, R::None, "", none(GPGOpenLeaderboard)},
        {"GPGSubmitScore", games, "submitScoreGPGS", "(I" + str + ")V", {"120", "board"}, R::None, "",
         [] { GPGSubmitScore(120, "board"); return std::string(); }},
        {"GPGGetPlayerName", games, "getPlayerNameGPGS", "()" + str, {}, R::Text, "Ayu", [] { return GPGGetPlayerName(); }},
        {"GPGIsScoreLoaded", games, "isScoreLoaded", "(" + str + ")Z", {"board"}, R::Boolean, "true",
         [] { return asText(GPGIsScoreLoaded("board")); }},
        {"GPGGetScore", games, "getScore", "(" + str + ")I", {"board"}, R::Int, "77",
         [] { return asText(GPGGetScore("board")); }},

        {"clearAllNotification", "com/kovralabs/quopalindo/AppActivity", "clearAllNotification", "()V", {}, R::None, "",
         none(clearAllNotification)},
        {"updateNotification", "com/kovralabs/quopalindo/AppActivity", "updateNotification", "(I" + str + str + ")V",
         {"4", "Hi", "Come back"}, R::None, "", [] { updateNotification(4, "Hi", "Come back"); return std::string(); }},
        {"shareFB", "com/zelvorn/tavlomix/AppActivity", "share", "()V", {}, R::None, "", none(shareFB)},
    };
    return cases;
}

} // namespace kvtest
