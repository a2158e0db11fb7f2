// The desktop stand-ins of the Java side: outcomes chosen by settings,
// reports through the native entry points from Java threads.
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>

#include "eng/background_work.h"
#include "eng/config.h"
#include "eng/java/java_side.h"
#include "eng/java/jni_call.h"
#include "eng/java/jvm.h"
#include "eng/main_queue.h"
#include "jvm_fixture.h"
#include "temp_dir.h"

using namespace eng;
using namespace eng::jni;

namespace {

// Static Java calls are made with their outcome set beforehand, and the native functions that Java
// calls back are checked for name, order and thread. The fixture empties g_events, configures the
// Java side and binds the native functions; those add to g_events through note(), and the tests
// read the list back as names. With a delay of 0 a test can look right after the call, while a
// test that sets a delay has to wait with awaitReports first. The last test stands outside the
// fixture, because it must start the VM itself with its own configuration.
const std::string kLib = "com/kovralabs/library/";
const std::string kCreative = "com/kovralabs/wrapper/CreativeWrapper";

struct Event {
    std::string name;
    // Taken inside the entry function, so it tells which thread Java called on; a later look from
    // the test could not find that out.
    bool onMain;
    std::string text;
};
// Guards g_events: entry functions append on Java threads while the test thread reads and clears.
std::mutex g_mutex;
std::vector<Event> g_events;

void note(const char* name, std::string text = "") {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_events.push_back({name, MainQueue::isMainThread(), std::move(text)});
}

// Returns a copy, so the comparison runs without the lock. Don't call it while holding g_mutex,
// which is not recursive.
std::vector<std::string> eventNames() {
    std::lock_guard<std::mutex> lock(g_mutex);
    std::vector<std::string> names;
    for (const auto& e : g_events) names.push_back(e.name);
    return names;
}

// One native function per entry point, so that each knows who called it.
template <const char* Name>
void JNICALL entry(JNIEnv*, jclass) { note(Name); }

// Named arrays, because a string literal cannot be a template argument; entry<> needs an object
// with static storage whose address tells the instances apart.
constexpr char kAdMobLoaded[] = "AdMobBanner.loaded";
constexpr char kAdMobFailed[] = "AdMobBanner.failed";
constexpr char kKidozLoaded[] = "KidozBanner.loaded";
constexpr char kKidozFailed[] = "KidozBanner.failed";
constexpr char kShown[] = "AdMobInterstitial.shown";
constexpr char kDismissed[] = "AdMobInterstitial.dismissed";
constexpr char kSuccess[] = "AdMobVideo.success";
constexpr char kCanceled[] = "AdMobVideo.canceled";

// Takes a path, so it cannot be an entry<> instance. The text is converted during the call, since
// the jstring reference ends when the native function returns.
void JNICALL copied(JNIEnv* env, jclass, jstring path) { note("copied", toUtf8(env, path)); }

// The parameter type admits just functions without Java arguments, which is what the "()V"
// registrations need; copied() has another shape and is cast on its own.
void* fn(void (*f)(JNIEnv*, jclass)) { return reinterpret_cast<void*>(f); }

class DesktopSide : public kvtest::JvmTest {
protected:
    bool testMode() const override { return false; }

    // A failed ASSERT here ends the set-up, and gtest then skips the test body, so no test runs
    // with an entry left unbound.
    void SetUp() override {
        kvtest::JvmTest::SetUp();
        {
            std::lock_guard<std::mutex> lock(g_mutex);
            g_events.clear();
        }
        side::configure("dir.writable", dir.path());
        side::configure("java.delay", "0");   // reports are queued before the asking call returns
        // Both banner wrappers declare the same two method names. The template argument keeps them
        // apart: onBannerLoaded is noted as AdMobBanner.loaded here and as KidozBanner.loaded
        // below.
        ASSERT_TRUE(Jvm::registerNatives(kLib + "AdMobBannerWrapper",
                                         {{"onBannerLoaded", "()V", fn(&entry<kAdMobLoaded>)},
                                          {"onBannerNotLoaded", "()V", fn(&entry<kAdMobFailed>)}}));
        ASSERT_TRUE(Jvm::registerNatives(kLib + "KidozBannerWrapper",
                                         {{"onBannerLoaded", "()V", fn(&entry<kKidozLoaded>)},
                                          {"onBannerNotLoaded", "()V", fn(&entry<kKidozFailed>)}}));
        ASSERT_TRUE(Jvm::registerNatives(kLib + "AdMobInterstitialAdsWrapper",
                                         {{"onInterstitialShown", "()V", fn(&entry<kShown>)},
                                          {"onInterstitialDismissed", "()V", fn(&entry<kDismissed>)}}));
        ASSERT_TRUE(Jvm::registerNatives(kLib + "AdMobRewardedVideoWrapper",
                                         {{"onVideoSuccess", "()V", fn(&entry<kSuccess>)},
                                          {"onVideoCanceled", "()V", fn(&entry<kCanceled>)}}));
        ASSERT_TRUE(Jvm::registerNatives(kCreative, {{"onCopyFileToSDSuccess", "(Ljava/lang/String;)V",
                                                      reinterpret_cast<void*>(&copied)}}));
    }

    // gtest builds a new fixture object for each test, so the files one test writes are not in the
    // directory of the next.
    kvtest::TempDir dir;
};

} // namespace

TEST_F(DesktopSide, BannerReportsLoadedOrFailedFromAJavaThread) {
    side::configure("java.banner", "ok");
    callStaticVoid(kLib + "AdMobBannerWrapper", "showBanner");
    EXPECT_EQ(eventNames(), std::vector<std::string>{kAdMobLoaded});
    EXPECT_TRUE(callStaticBoolean(kLib + "AdMobBannerWrapper", "isBannerReady"));
    callStaticVoid(kLib + "AdMobBannerWrapper", "showBanner");   // loaded once, not again
    EXPECT_EQ(eventNames().size(), 1u);

    side::configure("java.banner", "fail");
    callStaticVoid(kLib + "KidozBannerWrapper", "showBanner");
    callStaticVoid(kLib + "KidozBannerWrapper", "showBanner");   // a failed banner is tried again
    // The list was not cleared after the first half, so it still begins with the AdMob report; the
    // two failed attempts add one entry each.
    EXPECT_EQ(eventNames(), (std::vector<std::string>{kAdMobLoaded, kKidozFailed, kKidozFailed}));
    EXPECT_FALSE(callStaticBoolean(kLib + "KidozBannerWrapper", "isBannerReady"));

    // Locked by hand because onMain is needed too, which eventNames() leaves out.
    std::lock_guard<std::mutex> lock(g_mutex);
    for (const auto& e : g_events) EXPECT_FALSE(e.onMain) << e.name;
}

TEST_F(DesktopSide, RewardedVideoOutcomeFollowsTheSetting) {
    struct Case {
        const char* setting;
        bool loaded;
        const char* report;
    };
    const std::string cls = kLib + "AdMobRewardedVideoWrapper";
    // With "none" there is no video to show, yet the request is still answered, with the canceled
    // report. A caller waiting for an outcome gets one in all three cases.
    for (const Case& c : {Case{"success", true, kSuccess}, Case{"cancel", true, kCanceled}, Case{"none", false, kCanceled}}) {
        SCOPED_TRACE(c.setting);
        {
            // Emptied per case, so the comparison below proves exactly one report, not merely that
            // the expected one is among them.
            std::lock_guard<std::mutex> lock(g_mutex);
            g_events.clear();
        }
        side::configure("java.video", c.setting);
        EXPECT_EQ(callStaticBoolean(cls, "isRewardedVideoLoaded"), c.loaded);
        callStaticVoid(cls, "showRewardedVideo");
        EXPECT_EQ(eventNames(), std::vector<std::string>{c.report});
    }
}

TEST_F(DesktopSide, InterstitialReportsShownThenDismissedWhenReady) {
    const std::string cls = kLib + "AdMobInterstitialAdsWrapper";
    EXPECT_TRUE(callStaticBoolean(cls, "isInterstitialReady"));
    callStaticVoid(cls, "showInterstitialAds", {false});
    EXPECT_EQ(eventNames(), (std::vector<std::string>{kShown, kDismissed}));

    side::configure("java.interstitial", "0");
    EXPECT_FALSE(callStaticBoolean(cls, "isInterstitialReady"));
    callStaticVoid(cls, "showInterstitialAds", {true});
    // Still the two entries of the first half: an interstitial that is not ready reports nothing,
    // unlike a rewarded video, which reports canceled.
    EXPECT_EQ(eventNames().size(), 2u);
}

// A report waiting for its delay counts as background work (headless runs
// keep the wall clock's pace meanwhile) until it has run.
TEST_F(DesktopSide, ReportsAfterADelayArriveLaterOnAJavaThread) {
    side::configure("java.delay", "60");
    side::configure("java.video", "success");
    const int before = BackgroundWork::inFlight();
    callStaticVoid(kLib + "AdMobRewardedVideoWrapper", "showRewardedVideo");
    EXPECT_TRUE(eventNames().empty());
    EXPECT_EQ(BackgroundWork::inFlight(), before + 1);
    ASSERT_TRUE(side::awaitReports());
    EXPECT_EQ(eventNames(), std::vector<std::string>{kSuccess});
    EXPECT_EQ(BackgroundWork::inFlight(), before);
}

TEST_F(DesktopSide, DeviceAnswersComeFromTheSettings) {
    struct Case {
        const char* key;
        const char* value;
        const char* method;
        Kind kind;
        const char* expected;
    };
    // Some keys appear with both values, which shows that a setting changed while the VM runs
    // counts from the next call on.
    const std::vector<Case> cases = {
        {"java.internet", "0", "hasInternetAccess", Kind::Boolean, "false"},
        {"java.internet", "1", "hasInternetAccess", Kind::Boolean, "true"},
        {"java.tablet", "1", "isTablet", Kind::Boolean, "true"},
        {"java.tablet", "0", "isTablet", Kind::Boolean, "false"},
        {"java.capability", "1", "getDeviceCapabilityCode", Kind::Int, "1"},
        {"app.package", "com.example.other", "getPackageName", Kind::String, "com.example.other"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        side::configure(c.key, c.value);
        // toText() gives every kind one text form, so a Boolean, an Int and a String can share the
        // expected column.
        EXPECT_EQ(callStatic(kCreative, c.method, c.kind).toText(), c.expected);
    }
    std::string appDir = callStaticString(kCreative, "getAppDirectory");
    // dir.path() ends with a slash, so the folder name is appended directly.
    EXPECT_EQ(appDir, dir.path() + "Pictures/");
    EXPECT_TRUE(std::filesystem::is_directory(appDir));
}

TEST_F(DesktopSide, AnalyticsAreAppendedToAFileInTheWritableDirectory) {
    callStaticVoid(kLib + "FirebaseWrapper", "logScreen", {"SceneMenu"});
    callStaticVoid(kLib + "FirebaseWrapper", "logEvent", {"Button", "Rate"});
    callStaticVoid(kLib + "FirebaseWrapper", "addToBundle", {"stars", 3});
    callStaticVoid(kLib + "AnalyticsWrapper", "logScreen", {"SceneInfo"});
    // Fields are parted by tabs, and the number 3 is written as text. Both wrapper classes share
    // the file in call order, and the lines must be there when the calls return, as nothing waits
    // here.
    EXPECT_EQ(kvtest::readFile(dir / "analytics.log"),
              "FirebaseWrapper.logScreen\tSceneMenu\n"
              "FirebaseWrapper.logEvent\tButton\tRate\n"
              "FirebaseWrapper.addToBundle\tstars\t3\n"
              "AnalyticsWrapper.logScreen\tSceneInfo\n");
}

TEST_F(DesktopSide, CopyToTheCardReportsTheCopiedPath) {
    ASSERT_TRUE(kvtest::writeFile(dir / "shot.png", "picture"));
    callStaticVoid(kCreative, "copyFileToSD", {dir / "shot.png", "shot.png"});
    std::lock_guard<std::mutex> lock(g_mutex);
    ASSERT_EQ(g_events.size(), 1u);
    EXPECT_EQ(g_events[0].name, "copied");
    EXPECT_EQ(g_events[0].text, dir.path() + "sdcard/shot.png");
    // Reading through the reported path shows that it names the copy and that the copy was
    // complete before the report.
    EXPECT_EQ(kvtest::readFile(g_events[0].text), "picture");
}

TEST_F(DesktopSide, SoundDurationIsReadFromTheOggFile) {
    // An identification header at 22050 Hz and a last page at granule
    // 33075: one and a half seconds.
    std::string ogg = "OggS";
    // Fills the page header: 27 fixed bytes and one segment entry make 28, less the 4 of "OggS".
    // The checksum stays zero, so this suits a reader that does not verify pages.
    ogg += std::string(24, '\0');
    ogg += std::string("\x01vorbis", 7);
    // The explicit length keeps the zero bytes; without it the string would end at the first one
    // and be empty. These are the version and one channel, which stand before the sample rate.
    ogg += std::string("\0\0\0\0\x01", 5);
    ogg += std::string("\x22\x56\0\0", 4);   // 22050, little-endian
    ogg += std::string(16, '\0');
    std::string last = "OggS";
    // Version 0 and the end-of-stream flag; the granule position follows directly. Divided by the
    // rate it gives the length: 33075 / 22050 = 1.5.
    last += std::string("\0\x04", 2);
    last += std::string("\x33\x81\0\0\0\0\0\0", 8);   // 33075
    last += std::string(16, '\0');
    ASSERT_TRUE(std::filesystem::create_directories(dir / "Resources/sfx"));
    ASSERT_TRUE(kvtest::writeFile(dir / "Resources/sfx/touch.ogg", ogg + last));
    // The name is given without "Resources/", the folder under the writable directory where the
    // file was put. An absent file answers 0 and not an error.
    EXPECT_FLOAT_EQ(callStaticFloat(kCreative, "getSoundDuration", {"sfx/touch.ogg"}), 1.5f);
    EXPECT_EQ(callStaticFloat(kCreative, "getSoundDuration", {"sfx/none.ogg"}), 0.0f);
}

// Config is filled before Jvm::start, since the point is that start passes it on; side::configure
// is not used here.
TEST(DesktopSideStart, ConfigurationReachesTheJavaSideWhenTheVmStarts) {
    if (Jvm::available()) GTEST_SKIP() << "the VM of this process started earlier, with other settings";
    Config::set("app.package", "com.example.started");
    Config::set("java.internet", "0");
    kvtest::TempDir dir;
    JvmOptions options;
    // Makes the VM print warnings about JNI misuse, which the search for WARNING at the end
    // depends on.
    options.options = {"-Xcheck:jni"};
    options.writableDir = dir.path();
    ASSERT_TRUE(Jvm::start(options));
    EXPECT_EQ(callStaticString(kCreative, "getPackageName"), "com.example.started");
    EXPECT_FALSE(callStaticBoolean(kCreative, "hasInternetAccess"));
    EXPECT_EQ(callStaticString(kCreative, "getAppDirectory"), dir.path() + "Pictures/");
    EXPECT_TRUE(side::recorded().empty());   // desktop mode records nothing
    EXPECT_EQ(Jvm::output().find("WARNING"), std::string::npos) << Jvm::output();
}
