// The app-init entry and the delegate's launch: the screen rules, the order
// in which the services start, and the background and foreground hooks.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ads/KovraCrossAds.h"
#include "ads/KovraCrossAdsDialog.h"
#include "ads/KovraCrossAdsInterstitial.h"
#include "core/AppDelegate.h"
#include "core/CustomVar.h"
#include "core/GlobalVar.h"
#include "core/KovraGUI.h"
#include "core/KovraUserData.h"
#include "eng/application.h"
#include "eng/audio.h"
#include "eng/config.h"
#include "eng/director.h"
#include "eng/log.h"
#include "eng/settings.h"
#include "eng/sprite.h"
#include "eng/view.h"
#include "menus/DialogExitAds.h"
#include "menus/SceneMenu.h"
#include "png_bytes.h"
#include "startup_world.h"

namespace {

using kvtest::StartupWorld;

// Clears the process-wide config on both sides of a test, so that values set for one start do not
// reach the next test.
class Launch : public ::testing::Test {
protected:
    void SetUp() override { eng::Config::reset(); }
    void TearDown() override { eng::Config::reset(); }
};

// Index of the first record matching, or -1.
long indexOf(const std::vector<eng::Record>& rs, const std::function<bool(const eng::Record&)>& pred) {
    for (size_t i = 0; i < rs.size(); ++i)
        if (pred(rs[i])) return static_cast<long>(i);
    // Since -1 sorts before any real index, a chain of less-than checks needs an explicit test of
    // its first index alone; a later record that is missing then fails its own comparison.
    return -1;
}

// The window keeps a height of 768 and takes the width 768 * w / h, with the 1024 wide layout box
// centred in it. A 2160x1080 screen would give 1536, over the limit, so the width becomes 1366,
// the inset (1366 - 1024) / 2 = 171, and the policy changes. 1280x1024 gives 960, narrower than
// the box, hence the inset of -32.
TEST_F(Launch, WindowFollowsTheScreenUpTo1366Wide) {
    struct Case {
        eng::Size screen;
        float width;
        float relX;
        eng::ResolutionPolicy policy;
    };
    const Case cases[] = {
        {{1024, 768}, 1024.0f, 0.0f, eng::ResolutionPolicy::FixedHeight},
        {{1920, 1080}, 768.0f * 1920 / 1080, (768.0f * 1920 / 1080 - 1024) / 2, eng::ResolutionPolicy::FixedHeight},
        {{2160, 1080}, 1366.0f, 171.0f, eng::ResolutionPolicy::ShowAll},
        {{1280, 1024}, 960.0f, -32.0f, eng::ResolutionPolicy::FixedHeight},
        {{1366, 768}, 1366.0f, 171.0f, eng::ResolutionPolicy::FixedHeight},   // exactly the limit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.screen.width)) + "x" + std::to_string(int(c.screen.height)));
        // A new world for each row, so that each screen size goes through a whole start and
        // GlobalVar has to be written anew.
        StartupWorld w;
        ASSERT_TRUE(w.start(c.screen));
        EXPECT_FLOAT_EQ(GlobalVar::winSize.x, c.width);
        EXPECT_FLOAT_EQ(GlobalVar::winSize.y, 768.0f);
        EXPECT_FLOAT_EQ(GlobalVar::relativeSize.x, c.relX);
        EXPECT_FLOAT_EQ(GlobalVar::relativeSize.y, 0.0f);
        EXPECT_EQ(eng::Director::instance().getView()->getResolutionPolicy(), c.policy);
    }
    // 16:9 is not rounded: 1365.33 wide, the box 170.67 in.
    StartupWorld w;
    ASSERT_TRUE(w.start({1920, 1080}));
    EXPECT_NEAR(GlobalVar::winSize.x, 1365.333f, 0.001f);
    EXPECT_NEAR(GlobalVar::relativeSize.x, 170.667f, 0.001f);
}

TEST_F(Launch, EntryLogsItsNameAndDelegateSetsUpTheEngine) {
    StartupWorld w;
    ASSERT_TRUE(w.start());
    // Copied out of the journal, so the record stays valid whatever happens to the list it came
    // from.
    const eng::Record first = w.h().journal("log").front();
    EXPECT_EQ(first.str("text"), "eng_app_init");
    EXPECT_EQ(first.str("tag"), "main");
    EXPECT_EQ(first.num("level"), static_cast<double>(eng::LogLevel::Debug));

    eng::GLContextAttrs asked = eng::View::glContextAttrs();
    EXPECT_EQ(asked, (eng::GLContextAttrs{8, 8, 8, 8, 24, 8}));
    EXPECT_FALSE(eng::Director::instance().isDisplayStats());
    EXPECT_DOUBLE_EQ(eng::Director::instance().getAnimationInterval(), 1.0 / 60.0);
    EXPECT_EQ(eng::Application::instance(), AppDelegate::current());

    // A second entry call replaces the delegate; the engine sees the new one.
    AppDelegate* old = AppDelegate::current();
    // The old pointer serves as an address for the comparison below and is never dereferenced,
    // since the object behind it may be gone once the entry has run again.
    eng_app_init(nullptr);
    EXPECT_NE(AppDelegate::current(), nullptr);
    EXPECT_NE(AppDelegate::current(), old);
    EXPECT_EQ(eng::Application::instance(), AppDelegate::current());
}

TEST_F(Launch, ServicesStartInOrderThenTheSplashRuns) {
    StartupWorld w;
    ASSERT_TRUE(w.start());
    const auto rs = w.h().journal();
    const long package = indexOf(rs, [](const eng::Record& r) {
        return r.ev == "java" && r.str("method") == "getPackageName";
    });
    // The stream count is set to 12 here and raised to 15 by the splash, so the record is picked
    // by its number as well as its op.
    const long streams12 = indexOf(rs, [](const eng::Record& r) {
        return r.ev == "audio" && r.str("op") == "max-streams" && r.num("n") == 12;
    });
    const long splashReport = indexOf(rs, [](const eng::Record& r) {
        return r.ev == "java" && r.str("method") == "logScreen";
    });
    const long run = indexOf(rs, [](const eng::Record& r) { return r.ev == "scene" && r.str("op") == "run"; });
    ASSERT_GE(package, 0);
    EXPECT_LT(package, streams12);
    EXPECT_LT(streams12, splashReport);
    EXPECT_LT(splashReport, run);
    EXPECT_EQ(rs[run].str("layer"), "SceneSplash");
    EXPECT_EQ(rs[run].str("transition"), "none");

    // The store's key was there before the splash read its first entry.
    EXPECT_GT(KovraUserData::_raw.size(), 4u);
    for (const std::string& line : w.h().logLines()) EXPECT_EQ(line.find("Key Belum"), std::string::npos) << line;
    ASSERT_EQ(CustomVar::txtRegion.size(), 33u);
    EXPECT_EQ(eng::AudioEngine::maxStreams(), 15);   // the splash raised it
    EXPECT_EQ(w.layerClass(), "SceneSplash");
}

TEST_F(Launch, BackgroundPausesAndForegroundResumesWhatIsSwitchedOn) {
    struct Case {
        bool effects, music;
        std::vector<std::string> away, back;   // "ev op" in order
    };
    // The rows are the four combinations of the two switches. With both on, effects come before
    // music in either direction.
    const Case cases[] = {
        {true, true, {"effect pause-all", "music pause"}, {"effect resume-all", "music resume"}},
        {true, false, {"effect pause-all"}, {"effect resume-all"}},
        {false, true, {"music pause"}, {"music resume"}},
        {false, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("effects ") + (c.effects ? "on" : "off") + ", music " + (c.music ? "on" : "off"));
        StartupWorld w;
        ASSERT_TRUE(w.start());
        // Written after the launch, so the hooks must go by the settings as they stand when the
        // app leaves, not by the values it started with.
        eng::Settings::setBool("EFFECT", c.effects);
        eng::Settings::setBool("MUSIC", c.music);
        // Reduces the journal to strings such as "music pause", in order. Other kinds of record
        // are dropped, so they cannot upset the comparison.
        auto sound = [&] {
            std::vector<std::string> out;
            for (const eng::Record& r : w.h().journal())
                if (r.ev == "effect" || r.ev == "music") out.push_back(r.ev + " " + r.str("op"));
            return out;
        };
        // Drops whatever sound the start itself recorded. The journal is cleared again before the
        // return, so that the pauses do not show up among the resumes.
        eng::Journal::instance().clear();
        w.h().background();
        EXPECT_FALSE(eng::Director::instance().isAnimating());
        EXPECT_EQ(sound(), c.away);
        // The harness is asked for ten frames below and its counter must not move, which shows
        // that the loop itself has stopped and not just the flag read above.
        const int64_t frame = w.h().frame();
        w.h().frames(10);   // the loop stands still meanwhile
        EXPECT_EQ(w.h().frame(), frame);

        eng::Journal::instance().clear();
        w.h().foreground();
        EXPECT_TRUE(eng::Director::instance().isAnimating());
        EXPECT_EQ(sound(), c.back);
    }
}

// The language an earlier installation stored is read at launch, before
// any screen asks for it: with only the English unit's picture cached, the
// menu's cached check, the exit dialog and the promotion page all take the
// English unit (each on its own used to read 0 until the page was made).
TEST_F(Launch, AStoredEnglishIsReadAtLaunchForEveryScreen) {
    for (const int stored : {1, 0}) {
        SCOPED_TRACE(stored);
        StartupWorld w;
        w.newProcess();
        eng::Settings::setInt("USER_LANG", stored);
        ASSERT_TRUE(w.start());   // a new process over the same settings
        EXPECT_EQ(GlobalVar::language, stored) << "read by the launch, before the splash's first frame";

        const std::string unit = stored == 1 ? "exit_ads_en" : "exit_ads_id";
        const std::string path = KovraCrossAds::picturePath(unit);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_TRUE(kvtest::writeFile(path, kvtest::greyPng(400, 300)));
        KovraCrossAds::adsVector.push_back({23, unit, "http://127.0.0.1:9/" + unit + ".png"});

        w.h().director().replaceScene(SceneMenu::scene());
        w.h().seconds(1.1);
        EXPECT_TRUE(KovraCrossAdsDialog::isExitAdsLoaded());
        w.h().back();
        auto* dialog = dynamic_cast<DialogExitAds*>(KovraGUI::_currDialog);
        ASSERT_NE(dialog, nullptr) << "the picture dialog, as the picture of the language's unit is cached";
        EXPECT_EQ(dialog->installButton->getName(), unit);
        size_t views = 0;
        for (const eng::Record& r : w.h().journal("http"))
            views += r.str("op") == "get" && r.str("url").find("/ads_view/23/") != std::string::npos;
        EXPECT_EQ(views, 1u) << "the impression counts the unit listed for the picture";
        w.h().seconds(0.55);
        w.h().back();   // Close
        w.h().seconds(0.3);
        ASSERT_EQ(KovraGUI::STATE_DIALOG, 0);

        KovraCrossAdsInterstitial::showInterstitial([](eng::Ref*) {});
        w.h().seconds(0.3);
        ASSERT_NE(dynamic_cast<KovraCrossAdsInterstitial*>(w.h().scene()), nullptr) << "the page was pushed";
        EXPECT_NE(w.h().find([&](eng::Node* n) {
            auto* sprite = dynamic_cast<eng::Sprite*>(n);
            return sprite && sprite->getFile().find("unit_" + unit) != std::string::npos;
        }),
                  nullptr)
            << "the page shows the same unit";
        EXPECT_EQ(GlobalVar::language, stored);
    }
}

} // namespace
