// GlobalVar's doors to the Java side, the browser, the version and the end
// of the app.
#include <gtest/gtest.h>

#include <functional>

#include "ads_fixture.h"
#include "bridge_table.h"
#include "core/GlobalVar.h"
#include "eng/application.h"
#include "eng/director.h"

namespace {

using kvtest::JavaCall;
namespace side = eng::jni::side;

// The smallest application that can exist. Tests that need a browser create one; leaving it out
// gives the case without an application.
class TestApp : public eng::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
};

using Wrappers = kvtest::AdsJvmTest;

// Each row names a wrapper, the one Java call it must make with exact signature and arguments, and
// the text Java answers. The arguments are compared as text, so the integer 1 is expected as "1".
TEST_F(Wrappers, EachPassesItsArgumentsAndReturnsTheAnswer) {
    const std::string str = "Ljava/lang/String;";
    // jniCopyScreenshot gets a bare file name and must send two strings: the name with this folder
    // in front, and the name alone.
    const std::string writable = eng::Files::writablePath();
    struct Case {
        const char* name;
        std::function<std::string()> call;
        JavaCall expected;
        std::string answer;   // also the expected result; "" for none
    };
    // Adapts a function without a result to the table's type by returning empty text, which then
    // equals the row's empty answer.
    auto none = [](std::function<void()> f) { return [f] { f(); return std::string(); }; };
    const std::vector<Case> cases = {
        {"jniShowMail", none(GlobalVar::jniShowMail), {kvtest::kCreative, "showMail", "()V", {}}, ""},
        {"jniShowRate", none(GlobalVar::jniShowRate), {kvtest::kCreative, "showRate", "()V", {}}, ""},
        {"jniShowMore", none(GlobalVar::jniShowMore), {kvtest::kCreative, "showMore", "()V", {}}, ""},
        {"jniIsTablet", [] { return kvtest::asText(GlobalVar::jniIsTablet()); },
         {kvtest::kCreative, "isTablet", "()Z", {}}, "true"},
        {"jniCopyScreenshot", none([] { GlobalVar::jniCopyScreenshot("shot.png"); }),
         {kvtest::kCreative, "copyFileToSD", "(" + str + str + ")V", {writable + "shot.png", "shot.png"}}, ""},
        {"jniShareUrl", none([] { GlobalVar::jniShareUrl("look at this"); }),
         {kvtest::kCreative, "shareText", "(" + str + ")V", {"look at this"}}, ""},
        {"jniShareImage", none([] { GlobalVar::jniShareImage("/pics/a.png"); }),
         {kvtest::kCreative, "shareImage", "(" + str + ")V", {"/pics/a.png"}}, ""},
        {"getAppDirectory", [] { return GlobalVar::getAppDirectory(); },
         {kvtest::kCreative, "getAppDirectory", "()" + str, {}}, "/sdcard/app/"},
        {"jniOpenOtherApps", none([] { GlobalVar::jniOpenOtherApps("com.other.app"); }),
         {kvtest::kCreative, "openOtherApp", "(" + str + ")V", {"com.other.app"}}, ""},
        {"jniDisplayToast", none([] { GlobalVar::jniDisplayToast("Hello", 1); }),
         {kvtest::kCreative, "showToast", "(" + str + "I)V", {"Hello", "1"}}, ""},
        {"jniShowLoadingDialog", none([] { GlobalVar::jniShowLoadingDialog("Title", "Please wait"); }),
         {kvtest::kCreative, "showLoadingDialog", "(" + str + str + ")V", {"Title", "Please wait"}}, ""},
        {"jniHideLoadingDialog", none(GlobalVar::jniHideLoadingDialog),
         {kvtest::kCreative, "hideLoadingDialog", "()V", {}}, ""},
        {"jniGetDeviceCapabilityCode", [] { return kvtest::asText(GlobalVar::jniGetDeviceCapabilityCode()); },
         {kvtest::kCreative, "getDeviceCapabilityCode", "()I", {}}, "2"},
        {"jniGetSDKVersionInt", [] { return kvtest::asText(GlobalVar::jniGetSDKVersionInt()); },
         {kvtest::kCreative, "getVersionSDK", "()I", {}}, "29"},
        {"jniGetAndroidSDKVersion", [] { return kvtest::asText(GlobalVar::jniGetAndroidSDKVersion()); },
         {kvtest::kCreative, "getVersionSDK", "()I", {}}, "31"},
        {"jniHasInternet", [] { return kvtest::asText(GlobalVar::jniHasInternet()); },
         {kvtest::kCreative, "hasInternetAccess", "()Z", {}}, "true"},
        {"jniGetUUID", [] { return GlobalVar::jniGetUUID(); }, {kvtest::kCreative, "getUUID", "()" + str, {}}, "ab-12"},
        {"jniGetCountry", [] { return GlobalVar::jniGetCountry(); },
         {kvtest::kCreative, "getCountry", "()" + str, {}}, "ID"},
        {"jniGetStringFromURL", [] { return GlobalVar::jniGetStringFromURL("http://127.0.0.1/a"); },
         {kvtest::kCreative, "getStringFromURL", "(" + str + ")" + str, {"http://127.0.0.1/a"}}, "body"},
        {"jniGetPackageName", [] { return GlobalVar::jniGetPackageName(); },
         {kvtest::kCreative, "getPackageName", "()" + str, {}}, "com.example.game"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Answers are cleared for every row because two rows ask the same Java method:
        // getVersionSDK answers 29 for one and 31 for the next. The differing numbers also show
        // that neither wrapper hands out a value kept from before.
        side::clearAnswers();
        side::clearRecorded();
        // Rows without a result set no answer. The signature is passed along, so the answer
        // belongs to that exact overload.
        if (!c.answer.empty()) side::answer(c.expected.cls, c.expected.method, c.answer, c.expected.sig);
        EXPECT_EQ(c.call(), c.answer);
        // Comparing the whole list also rules out a second call or a call to another class.
        EXPECT_EQ(kvtest::javaCalls(), std::vector<JavaCall>{c.expected});
    }
}

// Checks both halves: the result is empty, and the empty text isn't an answer fetched from Java.
TEST_F(Wrappers, NameIsAlwaysEmptyAndAsksNoOne) {
    EXPECT_EQ(GlobalVar::jniGetName(), "");
    EXPECT_TRUE(kvtest::javaCalls().empty());
}

TEST_F(Wrappers, AddressesGoToTheBrowserAndVersionComesFromTheApp) {
    // Must be alive before the first address is opened; without an application jniShowUrl only
    // writes a log line.
    TestApp app;
    // Only the Instagram page is set here, so the list below covers both an address taken from the
    // settings and the ones used when this test sets none.
    eng::Config::set("page.instagram", "https://pages.example.invalid/ig");
    eng::Config::set("app.version", "2.4.1");
    GlobalVar::jniShowUrl("https://www.example.invalid/info");
    GlobalVar::jniShowFB();
    GlobalVar::jniShowInstagram();
    GlobalVar::jniShowTwitter();
    GlobalVar::jniShowGooglePlus();
    std::vector<std::string> urls;
    for (const auto& r : h_.journal("browser")) urls.push_back(r.str("url"));
    EXPECT_EQ(urls, (std::vector<std::string>{"https://www.example.invalid/info",
                                              "https://social.example.invalid/facebook/kovralabs",
                                              "https://pages.example.invalid/ig",
                                              "https://social.example.invalid/twitter/kovralabs",
                                              "https://social.example.invalid/googleplus/kovralabs"}));
    EXPECT_EQ(GlobalVar::jniGetVersion(), "2.4.1");
    // The browser and the version are reached through the engine, so no call to the Java side may
    // be recorded.
    EXPECT_TRUE(kvtest::javaCalls().empty());
}

// No TestApp is created here on purpose: the call must return normally, open nothing and leave
// exactly one line in the log.
TEST_F(Wrappers, WithoutAnApplicationTheBrowserIsNotReachedAndOneLineSaysSo) {
    GlobalVar::jniShowUrl("https://www.example.invalid/");
    EXPECT_EQ(h_.count("browser"), 0u);
    EXPECT_EQ(logLines(), std::vector<std::string>{"GlobalVar::jniShowUrl: no application to open the address with"});
}

// Records whether the main loop still ran when the sound was shut down.
class WatchingBackend : public eng::AudioBackend {
public:
    // The findings go to variables owned by the test, so they can be read whatever the engine does
    // with the backend. Both pointers must stay valid until shutdown() has run.
    explicit WatchingBackend(int* shutdowns, bool* loopEndedFirst) : shutdowns_(shutdowns), loopEndedFirst_(loopEndedFirst) {}
    void playMusic(const std::string&, bool) override {}
    void stopMusic() override {}
    void pauseMusic() override {}
    void resumeMusic() override {}
    bool isMusicPlaying() override { return false; }
    void setMusicVolume(float) override {}
    // Counting the effects that get through is how the test tells a sound that was played from one
    // the engine held back.
    void playEffect(unsigned, const std::string&, bool, float, float, float) override { ++played; }
    void stopEffect(unsigned) override {}
    void pauseEffect(unsigned) override {}
    void resumeEffect(unsigned) override {}
    void preload(const std::string&) override {}
    void unload(const std::string&) override {}
    void setMaxStreams(int) override {}
    // Looks at the director at the very moment of the shutdown; afterwards the order of the two
    // endings could no longer be told.
    void shutdown() override {
        ++*shutdowns_;
        *loopEndedFirst_ = eng::Director::instance().isEnded();
    }
    int played = 0;

private:
    int* shutdowns_;
    bool* loopEndedFirst_;
};

TEST_F(Wrappers, ExitEndsTheSoundThenTheMainLoop) {
    int shutdowns = 0;
    // Starts at the failing value, so the check below passes only if shutdown() really ran and
    // found the loop still going.
    bool loopEndedFirst = true;
    auto backend = std::make_unique<WatchingBackend>(&shutdowns, &loopEndedFirst);
    // The plain pointer is taken before the move empties the unique_ptr. The engine owns the
    // backend from then on, and the test reads its counter through this pointer, also after the
    // exit.
    WatchingBackend* watch = backend.get();
    eng::AudioEngine::setBackend(std::move(backend));
    eng::AudioEngine::playEffect("sfx/bye.ogg");
    // Proves that effects reach this backend, without which the unchanged count after the exit
    // would mean nothing.
    ASSERT_EQ(watch->played, 1);

    GlobalVar::jniExitApp();

    EXPECT_EQ(shutdowns, 1);
    EXPECT_FALSE(loopEndedFirst);
    EXPECT_TRUE(eng::AudioEngine::isEnded());
    EXPECT_TRUE(h_.director().isEnded());
    // After the end both calls must be harmless: the count stays at 1, and the engine notes the
    // effect as ignored instead of passing it on.
    eng::AudioEngine::playEffect("sfx/touch.ogg");
    eng::AudioEngine::playMusic("sfx/theme.ogg", true);
    EXPECT_EQ(watch->played, 1);
    EXPECT_EQ(h_.last("effect").str("op"), "ignored");
    EXPECT_TRUE(kvtest::javaCalls().empty());
}

} // namespace
