// GlobalVar's doors to the app's Java side, the system browser, the app's
// version and the end of the app. Main thread only; a Java method that is
// missing is logged by the JNI support and answers false, 0 or "".
#include <string>

#include "core/GlobalVar.h"
#include "eng/application.h"
#include "eng/audio.h"
#include "eng/config.h"
#include "eng/director.h"
#include "eng/files.h"
#include "eng/java/jni_call.h"
#include "eng/log.h"

namespace {

// JNI names a class with slashes instead of dots, so this text must match the Java class's package
// and name exactly. The two share calls and getAppDirectory all go through it.
const char* const kCreative = "com/kovralabs/wrapper/CreativeWrapper";

// The maker's social pages: configuration settings, these values shipped.
const char* const kFacebookPage = "https://social.example.invalid/facebook/kovralabs";
const char* const kInstagramPage = "https://social.example.invalid/instagram/kovralabs";
const char* const kTwitterPage = "https://social.example.invalid/twitter/kovralabs";
const char* const kGooglePlusPage = "https://social.example.invalid/googleplus/kovralabs";

// The setting under key is asked first, with shipped as its default. The text behind c_str() lives
// until the whole call has returned, and jniShowUrl makes its own copy before using it.
void showPage(const char* key, const char* shipped) { GlobalVar::jniShowUrl(eng::Config::get(key, shipped).c_str()); }

constinit GlobalVar::Bridge g_bridge{};

// The bridge function's answer, or the neutral one while it is unset.
template <class F, class... A>
auto bridgeCall(F* f, A... args) {
    using R = decltype(f(args...));
    if (!f) return R();
    return f(args...);
}

} // namespace

void GlobalVar::setBridge(const Bridge& bridge) { g_bridge = bridge; }

void GlobalVar::jniShowMail() { bridgeCall(g_bridge.showMail); }

void GlobalVar::jniShowRate() { bridgeCall(g_bridge.showRate); }

void GlobalVar::jniShowMore() { bridgeCall(g_bridge.showMore); }

// Sound first, so that nothing plays while the loop winds down.
void GlobalVar::jniExitApp() {
    eng::AudioEngine::end();
    eng::Director::instance().end();
}

bool GlobalVar::jniIsTablet() { return bridgeCall(g_bridge.isTablet); }

void GlobalVar::jniCopyScreenshot(const char* fileName) {
    const std::string name = fileName ? fileName : "";
    bridgeCall(g_bridge.copyScreenshot, (eng::Files::writablePath() + name).c_str(), name.c_str());
}

// The braces build the argument list of the Java method, here a single string. The method is
// looked up by its name at run time, so renaming it on the Java side breaks this call without a
// compile error.
void GlobalVar::jniShareUrl(const std::string& text) { eng::jni::callStaticVoid(kCreative, "shareText", {text}); }

// The path goes to Java exactly as given. Unlike jniCopyScreenshot, nothing is put in front of it,
// so the caller must supply the whole path.
void GlobalVar::jniShareImage(const std::string& path) { eng::jni::callStaticVoid(kCreative, "shareImage", {path}); }

std::string GlobalVar::getAppDirectory() { return eng::jni::callStaticString(kCreative, "getAppDirectory"); }

void GlobalVar::jniShowUrl(const char* address) {
    // A null address turns into an empty string here, so the call below always receives a valid
    // string object.
    const std::string url = address ? address : "";
    eng::Application* app = eng::Application::instance();
    // The instance pointer can be null when no application object exists. The request is then
    // logged and dropped, and since the method returns nothing, the caller is not told.
    if (!app) {
        eng::log("GlobalVar::jniShowUrl: no application to open the address with");
        return;
    }
    app->openURL(url);
}

// This and the next three methods differ only in setting key and default. All of them end in
// jniShowUrl, so its handling of a missing application covers them too.
void GlobalVar::jniShowFB() { showPage("page.facebook", kFacebookPage); }

void GlobalVar::jniShowInstagram() { showPage("page.instagram", kInstagramPage); }

void GlobalVar::jniShowTwitter() { showPage("page.twitter", kTwitterPage); }

void GlobalVar::jniShowGooglePlus() { showPage("page.googleplus", kGooglePlusPage); }

void GlobalVar::jniOpenOtherApps(const char* packageName) { bridgeCall(g_bridge.openOtherApps, packageName); }

void GlobalVar::jniDisplayToast(const char* text, int duration) { bridgeCall(g_bridge.displayToast, text, duration); }

void GlobalVar::jniShowLoadingDialog(const char* title, const char* message) {
    bridgeCall(g_bridge.showLoadingDialog, title, message);
}

void GlobalVar::jniHideLoadingDialog() { bridgeCall(g_bridge.hideLoadingDialog); }

int GlobalVar::jniGetDeviceCapabilityCode() { return bridgeCall(g_bridge.getDeviceCapabilityCode); }

int GlobalVar::jniGetSDKVersionInt() { return bridgeCall(g_bridge.getVersionSDK); }

bool GlobalVar::jniHasInternet() { return bridgeCall(g_bridge.isInternetAvailable); }

std::string GlobalVar::jniGetUUID() { return bridgeCall(g_bridge.getUUID); }

std::string GlobalVar::jniGetCountry() { return bridgeCall(g_bridge.getCountry); }

std::string GlobalVar::jniGetStringFromURL(const char* address) { return bridgeCall(g_bridge.getStringFromURL, address); }

int GlobalVar::jniGetAndroidSDKVersion() { return bridgeCall(g_bridge.getVersionSDK); }

std::string GlobalVar::jniGetName() { return ""; }

std::string GlobalVar::jniGetPackageName() { return bridgeCall(g_bridge.getPackageName); }

// Without an application object the answer is an empty string, so callers that show or compare the
// version must accept one.
std::string GlobalVar::jniGetVersion() {
    eng::Application* app = eng::Application::instance();
    if (!app) {
        eng::log("GlobalVar::jniGetVersion: no application to ask");
        return "";
    }
    return app->getVersion();
}
