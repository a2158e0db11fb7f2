// A VM whose class path holds none of the app's Java classes: every Java
// call of the game finds its class missing, logs one line, answers its
// neutral value, and the game goes on.
#include <gtest/gtest.h>

#include <string>

#include "../bridge_table.h"
#include "ads/CreativeWrapperListener.h"
#include "ads/KovraAds.h"
#include "core/GlobalVar.h"
#include "core/KovraUserData.h"
#include "eng/config.h"
#include "eng/files.h"
#include "eng/java/jvm.h"
#include "eng/journal.h"
#include "eng/main_queue.h"
#include "eng/settings.h"
#include "temp_dir.h"

// The VM relies on its own SIGSEGV handling; the sanitizer must leave it be.
extern "C" const char* __asan_default_options() { return "handle_segv=0:allow_user_segv_handler=1:detect_leaks=0"; }

namespace {

struct JavaRecord {
    std::string cls, method, sig;
    bool missing;
    bool operator==(const JavaRecord&) const = default;
};

class NoJavaSide : public ::testing::Test {
protected:
    void SetUp() override {
        eng::MainQueue::markMainThread();
        eng::jni::JvmOptions options;
        options.options = {"-Xcheck:jni"};
        options.classPath = emptyClassPath_.path();
        ASSERT_TRUE(eng::jni::Jvm::start(options));
        eng::Config::reset();
        eng::Files::setAssetsRoot(dir_ / "assets/");
        eng::Files::setWritablePath(dir_ / "data/");
        eng::Settings::open();
        KovraUserData::_raw.clear();
        KovraUserData::init();
        eng::Journal::instance().clear();
    }

    void TearDown() override { eng::Settings::close(); }

    static std::vector<std::string> logLines() {
        std::vector<std::string> out;
        for (const auto& r : eng::Journal::instance().records("log")) out.push_back(r.str("text"));
        return out;
    }

    static std::vector<JavaRecord> javaRecords() {
        std::vector<JavaRecord> out;
        for (const auto& r : eng::Journal::instance().records("java"))
            out.push_back({r.str("class"), r.str("method"), r.str("sig"), r.flag("missing")});
        return out;
    }

    kvtest::TempDir emptyClassPath_;
    kvtest::TempDir dir_;
};

TEST_F(NoJavaSide, EveryBridgeFunctionAnswersNeutralWithOneLine) {
    for (const auto& c : kvtest::bridgeCases()) {
        SCOPED_TRACE(c.name);
        eng::Journal::instance().clear();
        EXPECT_EQ(c.call(), kvtest::neutralText(c.result));
        EXPECT_EQ(logLines(),
                  std::vector<std::string>{"JNI: no static method " + c.cls + "." + c.method + " " + c.sig +
                                           " (class not found)"});
        EXPECT_EQ(javaRecords(), (std::vector<JavaRecord>{{c.cls, c.method, c.sig, true}}));
    }
}

TEST_F(NoJavaSide, WrappersAnswerEmptyAndZero) {
    EXPECT_EQ(GlobalVar::getAppDirectory(), "");
    EXPECT_EQ(GlobalVar::jniGetPackageName(), "");
    EXPECT_EQ(GlobalVar::jniGetDeviceCapabilityCode(), 0);
    EXPECT_FALSE(GlobalVar::jniHasInternet());
    GlobalVar::jniShareUrl("text");
    EXPECT_EQ(logLines().size(), 5u);
}

// AdMob's readiness unknown reads as not ready: both the query and the
// request go on to Kidoz, which is not asked whether it is ready.
TEST_F(NoJavaSide, ServiceThreeFallsThroughToKidoz) {
    const std::string admob = "com/kovralabs/library/AdMobInterstitialAdsWrapper";
    const std::string kidoz = "com/kovralabs/library/KidozInterstitialAdsWrapper";
    KovraAds::_AdServiceID = 3;
    KovraAds::_isFirstAd = false;
    EXPECT_FALSE(KovraAds::isInterstitialReady());
    KovraAds::showInterstitial(false);
    EXPECT_EQ(javaRecords(), (std::vector<JavaRecord>{{admob, "isInterstitialReady", "()Z", true},
                                                      {kidoz, "isInterstitialReady", "()Z", true},
                                                      {admob, "isInterstitialReady", "()Z", true},
                                                      {kidoz, "showInterstitialAds", "(Z)V", true}}));
}

// Without an app directory the picture stays where it is and nothing
// claims it was saved.
TEST_F(NoJavaSide, ScreenshotWithoutAppDirectoryStaysAndSaysNothing) {
    const std::string shot = dir_ / "data/shot.png";
    ASSERT_TRUE(kvtest::writeFile(shot, "png bytes"));
    KovraUserData::SaveStringData("photoToShare", "/earlier.png");
    eng::Journal::instance().clear();

    CreativeWrapperListener::onCopyFileToSDSuccess(shot);

    EXPECT_TRUE(eng::Files::exists(shot));
    EXPECT_EQ(KovraUserData::LoadStringData("photoToShare", ""), "/earlier.png");
    auto records = javaRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].method, "getAppDirectory");
    auto lines = logLines();
    ASSERT_EQ(lines.size(), 2u);   // the missing method, then the refusal
    EXPECT_EQ(lines[1], "CreativeWrapperListener::onCopyFileToSDSuccess: no app directory, " + shot +
                            " stays where it is");
}

} // namespace
