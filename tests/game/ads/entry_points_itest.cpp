// The native entry points: exported under their JNI names, found by the VM
// without registration, called from Java threads, and handing their work
// to the main thread's next frame.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "ads/CreativeWrapperListener.h"
#include "ads/JavaBridge.h"
#include "ads/KovraAds.h"
#include "core/KovraDB.h"
#include "ads_fixture.h"
#include "bridge_table.h"
#include "eng/main_queue.h"

namespace {

using kvtest::JavaCall;
namespace side = eng::jni::side;

// Every native method the Java side declares, from the one table of them.
std::vector<std::pair<std::string, std::string>> nativeMethods() {
    // Reads the table as four columns split by blanks: kind, class, method, signature. A row with
    // fewer columns or another kind is skipped. If the file can't be opened, the list comes back
    // empty, which the count check in the export test catches.
    std::ifstream in(std::string(KV_SOURCE_DIR) + "/platform/java/methods.txt");
    std::vector<std::pair<std::string, std::string>> out;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream row(line);
        std::string kind, cls, method, sig;
        if (row >> kind >> cls >> method >> sig && kind == "native") out.emplace_back(cls, method);
    }
    return out;
}

// Builds the symbol the VM looks up, so a/b/Foo with method bar gives Java_a_b_Foo_bar. This holds
// for names without underscores of their own, which JNI writes as _1. The class name is taken by
// value because it is edited in place.
std::string jniName(std::string cls, const std::string& method) {
    for (char& ch : cls)
        if (ch == '/') ch = '_';
    return "Java_" + cls + "_" + method;
}

// Name -> symbol type of every defined dynamic symbol of a library.
std::map<std::string, char> dynamicSymbols(const std::string& library) {
    // Runs nm through the shell and reads one "address type name" line per symbol. The quotes keep
    // a path with blanks in one piece. When the pipe can't be opened the map stays empty, and the
    // caller asserts that it isn't.
    std::map<std::string, char> out;
    FILE* p = popen(("nm -D --defined-only '" + library + "'").c_str(), "r");
    if (!p) return out;
    char buf[4096];
    while (std::fgets(buf, sizeof buf, p)) {
        std::istringstream row(buf);
        std::string addr, type, name;
        if (row >> addr >> type >> name) out[name] = type[0];
    }
    pclose(p);
    return out;
}

TEST(GameLibrary, ExportsEntryPointsAndBridgeUnmangled) {
    // Asking dladdr where a known function lives finds the library that is really loaded in this
    // process, so no build path has to be spelled out here.
    Dl_info info{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&showBanner), &info), 0);
    const std::string library = info.dli_fname;
    ASSERT_NE(library.find("libgame"), std::string::npos) << library;

    auto symbols = dynamicSymbols(library);
    ASSERT_FALSE(symbols.empty()) << "nm gave nothing for " << library;
    auto natives = nativeMethods();
    // An empty or shortened table would let the loop below pass with little or nothing checked, so
    // the count is pinned. A native method added to or removed from the table changes this number
    // too.
    EXPECT_EQ(natives.size(), 27u);
    for (const auto& [cls, method] : natives) {
        const std::string name = jniName(cls, method);
        // 'T' is nm's letter for a global symbol in the code section. Indexing a missing name adds
        // it with a zero character, so a mangled or hidden function fails the comparison under its
        // expected name instead of throwing.
        EXPECT_EQ(symbols[name], 'T') << name;
    }
    for (const auto& c : kvtest::bridgeCases()) EXPECT_EQ(symbols[c.name], 'T') << c.name;
}

// Base for the tests that speak as the Java side: report() delivers a call, and the test then
// decides when the main thread gets its frame.
class EntryPoints : public kvtest::AdsJvmTest {
protected:
    // A report made by the Java side from one of its own threads.
    void report(const std::string& cls, const std::string& method, std::optional<std::string> arg = std::nullopt) {
        // The error is read only after the reports have been waited for, since the call is made on
        // another thread. A failing assert here leaves report() only; the calling test goes on
        // with its next line.
        ASSERT_TRUE(side::reportFromJava(cls, method, arg)) << cls << "." << method;
        ASSERT_TRUE(side::awaitReports());
        ASSERT_EQ(side::lastReportError(), "") << cls << "." << method;
    }
};

// Bare class names; the tests put the package prefix kvtest::kLib in front.
const std::vector<std::string> kBannerClasses = {"AdMobBannerWrapper", "InmobiBannerAdsWrapper", "KidozBannerWrapper"};

TEST_F(EntryPoints, BannerReportsHideTheBannerAtTheNextFrameWhenTheGameAskedItHidden) {
    // One expected call serves every reporting class: the hide goes to AdMobBannerWrapper even
    // when the Inmobi or Kidoz wrapper made the report.
    const JavaCall hide{kvtest::kLib + "AdMobBannerWrapper", "hideBanner", "()V", {}};
    for (const std::string& cls : kBannerClasses) {
        for (const char* method : {"onBannerLoaded", "onBannerNotLoaded"}) {
            SCOPED_TRACE(cls + "." + method);
            KovraAds::hideBanner();
            // Clears after hideBanner(), so that whatever the game's own call sent to Java isn't
            // mistaken for an effect of the report.
            side::clearRecorded();
            report(kvtest::kLib + cls, method);
            // Exactly one piece of work waits in the queue, and the Java call shows up only once
            // the frame has run it.
            EXPECT_EQ(eng::MainQueue::pending(), 1u);
            EXPECT_TRUE(kvtest::javaCalls().empty()) << "nothing may happen on the Java thread";
            h_.frames(1);
            EXPECT_EQ(kvtest::javaCalls(), std::vector<JavaCall>{hide});

            // The game wants the banner: a report changes nothing.
            KovraAds::showBanner();
            side::clearRecorded();
            report(kvtest::kLib + cls, method);
            h_.frames(1);
            EXPECT_TRUE(kvtest::javaCalls().empty());
        }
    }
}

// The flag is read when the report runs, in order with the scenes' own calls.
TEST_F(EntryPoints, BannerReportReadsTheWishOfItsFrame) {
    KovraAds::hideBanner();
    report(kvtest::kLib + "AdMobBannerWrapper", "onBannerLoaded");
    KovraAds::showBanner();   // a scene shows it before the report runs
    // Drops the calls of the hide and the show above. Had the wish been read when the report came
    // in, while the banner was still hidden, the frame below would record a hideBanner call.
    side::clearRecorded();
    h_.frames(1);
    EXPECT_TRUE(kvtest::javaCalls().empty());
}

TEST_F(EntryPoints, InterstitialReportsDoNothing) {
    const std::vector<std::pair<std::string, std::string>> reports = {
        {"AmazonInterstitialAdsWrapper", "onAmazonInterstitialShown"},
        {"AmazonInterstitialAdsWrapper", "onAmazonInterstitialDismissed"},
        {"AdMobInterstitialAdsWrapper", "onInterstitialShown"},
        {"AdMobInterstitialAdsWrapper", "onInterstitialDismissed"},
        {"VmaxInterstitialWrapper", "onInterstitialShown"},
        {"VmaxInterstitialWrapper", "onInterstitialDismissed"},
        {"ChartboostWrapper", "onInterstitialShown"},
        {"ChartboostWrapper", "onInterstitialDismissed"},
        {"InmobiInterstitialAdsWrapper", "onInterstitialShown"},
        {"InmobiInterstitialAdsWrapper", "onInterstitialDismissed"},
        {"KidozInterstitialAdsWrapper", "onInterstitialShown"},
        {"KidozInterstitialAdsWrapper", "onInterstitialDismissed"},
    };
    // The banner is set to hidden first because that is the state in which a banner report would
    // act. An interstitial report wired to the banner's handler by mistake would then show up as a
    // Java call.
    KovraAds::hideBanner();
    side::clearRecorded();
    eng::Journal::instance().clear();
    for (const auto& [cls, method] : reports) report(kvtest::kLib + cls, method);
    // Checked before the frame runs: the reports don't even queue empty work.
    EXPECT_EQ(eng::MainQueue::pending(), 0u);
    h_.frames(1);
    EXPECT_TRUE(kvtest::javaCalls().empty());
    EXPECT_TRUE(logLines().empty());
    EXPECT_FALSE(KovraAds::_allowBanner);
}

// No menu runs here: a success pays its point at the next frame, on the
// main thread; a cancel pays nothing.
TEST_F(EntryPoints, VideoReportsAreHandedOverToTheMainThread) {
    const std::vector<std::string> classes = {"AdMobRewardedVideoWrapper", "VmaxRewardedVideoWrapper",
                                              "UnityAdsWrapper", "InmobiRewardedAdsWrapper"};
    for (const std::string& cls : classes) {
        for (const char* method : {"onVideoSuccess", "onVideoCanceled"}) {
            SCOPED_TRACE(cls + "." + method);
            const int before = KovraDB::getUserXP();
            report(kvtest::kLib + cls, method);
            EXPECT_EQ(eng::MainQueue::pending(), 1u);
            EXPECT_EQ(KovraDB::getUserXP(), before) << "nothing may happen on the Java thread";
            h_.frames(1);
            EXPECT_EQ(KovraDB::getUserXP(), before + (std::string(method) == "onVideoSuccess" ? 1 : 0));
        }
    }
}

// std::tm counts years from 1900 and months from 0, so 2025 and January are stored as 125 and 0.
// Fields not set here, such as the weekday, stay zero.
std::tm localTime(int y, int mo, int d, int h, int mi, int s) {
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    t.tm_sec = s;
    return t;
}

// Each number is written as it is: 1 January 2025 at 9:05:03 becomes 202511 and 953. Different
// days can therefore share their digits, as 11 January and 1 November 2025 both give 2025111, so a
// name alone doesn't identify a moment.
TEST(ScreenshotName, NumbersWithoutLeadingZeros) {
    const std::vector<std::pair<std::tm, std::string>> cases = {
        {localTime(2025, 1, 1, 9, 5, 3), "TobrelGlimwear-202511-953.png"},
        {localTime(2024, 3, 5, 14, 7, 9), "TobrelGlimwear-202435-1479.png"},
        {localTime(1999, 12, 31, 0, 0, 0), "TobrelGlimwear-19991231-000.png"},
        {localTime(2030, 10, 20, 23, 59, 59), "TobrelGlimwear-20301020-235959.png"},
    };
    for (const auto& [t, name] : cases) EXPECT_EQ(CreativeWrapperListener::fileNameFor(t), name);
}

// Gives the screenshot tests a real target folder and a clock that stands still, so the file name
// of a moved picture is known beforehand.
class Screenshot : public EntryPoints {
protected:
    void SetUp() override {
        EntryPoints::SetUp();
        // A fatal failure in the base SetUp returns from that function only, so it has to be asked
        // for here before building on a fixture that is half ready.
        if (HasFatalFailure()) return;
        appDir_ = dataDir() + "Pictures/";
        ASSERT_TRUE(eng::Files::createFolder(appDir_));
        side::answer(kvtest::kCreative, "getAppDirectory", appDir_);
        // With the time fixed, every picture moved in a test wants the same name,
        // TobrelGlimwear-202511-953.png.
        CreativeWrapperListener::setLocalTimeSource([] { return localTime(2025, 1, 1, 9, 5, 3); });
    }
    void TearDown() override {
        // The time source is set through a static call and would outlive this fixture, so it is
        // taken out before the base class tears down the rest.
        CreativeWrapperListener::setLocalTimeSource(nullptr);
        EntryPoints::TearDown();
    }

    // Plays the part of the Java copy: puts a file in the sdcard folder and returns its path for
    // the report. The result of createFolder is ignored because the folder may be there from an
    // earlier call; a real problem shows in the write.
    std::string copied(const std::string& name, const std::string& bytes) {
        std::string path = dataDir() + "sdcard/" + name;
        eng::Files::createFolder(dataDir() + "sdcard");
        EXPECT_TRUE(kvtest::writeFile(path, bytes));
        return path;
    }

    // Ends in a slash, since the tests append file names to it directly.
    std::string appDir_;
};

TEST_F(Screenshot, CopyReportMovesThePictureToastsAndKeepsThePath) {
    const std::string from = copied("shot one.png", "first picture");
    side::clearRecorded();
    report(kvtest::kCreative, "onCopyFileToSDSuccess", from);
    EXPECT_TRUE(eng::Files::exists(from)) << "the move waits for the main thread";
    EXPECT_TRUE(kvtest::javaCalls().empty());

    h_.frames(1);
    const std::string to = appDir_ + "TobrelGlimwear-202511-953.png";
    EXPECT_FALSE(eng::Files::exists(from));
    EXPECT_EQ(kvtest::readFile(to), "first picture");
    const JavaCall dir{kvtest::kCreative, "getAppDirectory", "()Ljava/lang/String;", {}};
    const JavaCall toast{kvtest::kCreative, "showToast", "(Ljava/lang/String;I)V", {"Photo saved success!", "0"}};
    // The order counts: the folder is asked for, the toast shown, and the folder asked for once
    // more. The toast's integer argument is recorded as the text "0".
    EXPECT_EQ(kvtest::javaCalls(), (std::vector<JavaCall>{dir, toast, dir}));
    EXPECT_EQ(KovraUserData::LoadStringData("photoToShare", ""), to);
}

// The clock stands still, so all three pictures compete for one name. The first gets it plain, the
// later ones get _2 and _3.
TEST_F(Screenshot, ATakenNameGetsANumberAndTheEarlierPictureStays) {
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"TobrelGlimwear-202511-953.png", "one"},
        {"TobrelGlimwear-202511-953_2.png", "two"},
        {"TobrelGlimwear-202511-953_3.png", "three"},
    };
    for (const auto& [name, bytes] : expected) {
        report(kvtest::kCreative, "onCopyFileToSDSuccess", copied(bytes + ".png", bytes));
        h_.frames(1);
        EXPECT_EQ(KovraUserData::LoadStringData("photoToShare", ""), appDir_ + name);
    }
    // Read back only after the last move, so a later picture that overwrote an earlier one would
    // be noticed.
    for (const auto& [name, bytes] : expected) EXPECT_EQ(kvtest::readFile(appDir_ + name), bytes) << name;
}

TEST_F(Screenshot, AFailedMoveIsLoggedAndClaimsNothing) {
    struct Case {
        std::string what;
        // Runs inside the loop, not when the table is built, so each case sets up its files and
        // answers just before its own call.
        std::function<std::string()> prepare;   // the path the report names
    };
    const std::vector<Case> cases = {
        {"no such file", [&] { return dataDir() + "sdcard/gone.png"; }},
        {"a folder", [&] {
             eng::Files::createFolder(dataDir() + "sdcard/folder.png");
             return dataDir() + "sdcard/folder.png";
         }},
        {"no path", [] { return std::string(); }},
        {"app directory gone", [&] {
             // This replaces the folder given in SetUp and is not put back, so the case stands
             // last; a case placed after it would be run against the missing folder as well.
             side::answer(kvtest::kCreative, "getAppDirectory", dataDir() + "missing/");
             return copied("kept.png", "kept");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A known earlier value, so that a failed move that cleared or replaced the saved path
        // would be seen.
        KovraUserData::SaveStringData("photoToShare", "/earlier.png");
        const std::string from = c.prepare();
        side::clearRecorded();
        eng::Journal::instance().clear();
        // Called directly on the test's thread, so no frame is needed before looking at the
        // outcome.
        CreativeWrapperListener::onCopyFileToSDSuccess(from);
        EXPECT_EQ(KovraUserData::LoadStringData("photoToShare", ""), "/earlier.png");
        // Asking for the app directory is allowed on the way to a failure; only the toast, which
        // would claim success, is not.
        for (const auto& call : kvtest::javaCalls()) EXPECT_NE(call.method, "showToast");
        auto lines = logLines();
        ASSERT_EQ(lines.size(), 1u);
        // rfind with start position 0 can match only at the beginning, so this tests the prefix
        // and leaves the reason after it open.
        EXPECT_EQ(lines[0].rfind("CreativeWrapperListener::onCopyFileToSDSuccess: ", 0), 0u) << lines[0];
    }
    // The picture of the last case is still at its source: a move that can't reach its target must
    // not lose the file.
    EXPECT_EQ(kvtest::readFile(dataDir() + "sdcard/kept.png"), "kept");
}

// A null path from Java reads as empty text and is refused like any other.
TEST_F(Screenshot, NullPathFromJavaIsRefused) {
    // Without an argument the helper passes nullopt, which stands for the null path.
    report(kvtest::kCreative, "onCopyFileToSDSuccess");
    eng::Journal::instance().clear();
    h_.frames(1);
    // The two blanks after "at" are right: the empty path is printed between them.
    EXPECT_EQ(logLines(), std::vector<std::string>{"CreativeWrapperListener::onCopyFileToSDSuccess: no file at  to move"});
}

} // namespace
