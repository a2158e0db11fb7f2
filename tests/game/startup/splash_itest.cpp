// Starts of the game against a content server on 127.0.0.1 and the Java
// side in test mode, over the demo content pack: the reports, the decision
// to unpack, the progress texts, the preload behind the bar, the fade to
// the opening, and a broken archive.
#include <gtest/gtest.h>

#include <sys/mount.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "../../java/jvm_fixture.h"
#include "ads/KovraCrossAds.h"
#include "core/GlobalVar.h"
#include "core/KovraAudio.h"
#include "core/KovraDB.h"
#include "core/KovraRes.h"
#include "core/KovraUserData.h"
#include "core/SceneSplash.h"
#include "eng/config.h"
#include "eng/files.h"
#include "eng/frame_cache.h"
#include "eng/progress_bar.h"
#include "eng/random.h"
#include "eng/settings.h"
#include "startup_world.h"

namespace {

namespace fs = std::filesystem;
namespace side = eng::jni::side;

// The first-start test searches every journal record for this string, so it has to be one that
// cannot turn up there by chance.
const std::string kKey = "5e0b9a2d7f4c8e61b3d05a9f2c7e4b18";
const std::string kPackage = "com.kovralabs.quopalindo";
constexpr double kFrame = 1.0 / 60.0;

class Splash : public kvtest::JvmTest {
protected:
    void SetUp() override {
        kvtest::JvmTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be asked
        // for here before going on.
        if (HasFatalFailure()) return;
        eng::Config::reset();
        eng::Config::set("content.server", server_.url(""));
        eng::Config::set("content.key", kKey);
        // Points the cross-promotion client at a port that refuses connections, so its requests
        // stay out of server_'s list, whose length the tests wait on.
        eng::Config::set("cross.server", "http://127.0.0.1:" + std::to_string(kvtest::HttpServer::refusedPort()));
        eng::Config::set("app.version", "1.0.0");
        server_.route("/api/app_install", 200, "{}");
        server_.route("/api/app_open", 200, "{}");
        side::answer("com/kovralabs/wrapper/CreativeWrapper", "getPackageName", kPackage);
        w_.useBuiltContent();
    }

    void TearDown() override {
        // The order matters. Releasing first lets a worker that still waits in the hook leave its
        // loop now rather than at its 20 s limit. The hook holds this fixture's address, so it
        // must not outlive it. The game stops before the Java side it calls is taken down.
        release_ = true;
        KovraRes::unzEntryHook = nullptr;
        w_.stop();
        kvtest::JvmTest::TearDown();
    }

    kvtest::Harness& h() { return w_.h(); }

    eng::ProgressBar* bar() const { return w_.h().findByClass<eng::ProgressBar>(); }

    // Runs a start until the fade to the opening (or `seconds` of game
    // time), noting every status text shown on the way.
    bool runToFade(double seconds = 30) {
        // The condition passed to framesUntil does two jobs: it notes the status text and it ends
        // the run at the first scene replacement, whose time is negative until then. A text is
        // added only when it differs from the last one noted, so a text shown for 100 frames gives
        // one entry. The result is false when the time runs out; 30 s are 1800 frames.
        texts_.clear();
        return w_.framesUntil(
            [&] {
                if (eng::Label* l = kvtest::splashLabel(h()); l && l->isVisible() && !l->getText().empty())
                    if (texts_.empty() || texts_.back() != l->getText()) texts_.push_back(l->getText());
                return kvtest::firstReplaceTime(h()) >= 0;
            },
            static_cast<int>(seconds * 60));
    }

    // Compares whole texts, and knows just those of the latest runToFade; anything shown before
    // that call is not in the list.
    bool sawText(const std::string& t) const { return std::find(texts_.begin(), texts_.end(), t) != texts_.end(); }

    size_t requestsTo(const std::string& path) const {
        size_t n = 0;
        for (const auto& r : server_.requests()) n += r.path == path;
        return n;
    }

    // Returns the lines rather than a count, so that a failed comparison with an empty list prints
    // what was missing.
    std::vector<std::string> missingLines() const {
        std::vector<std::string> out;
        for (const std::string& l : w_.h().logLines())
            if (l.find("HILANG") != std::string::npos || l.find("path/format SALAH!") != std::string::npos ||
                l.find("missing") != std::string::npos || l.find("no sprite frame") != std::string::npos ||
                l.find("not cached") != std::string::npos)
                out.push_back(l);
        return out;
    }

    // Runs a start until the main menu runs (through the opening), noting
    // the splash's texts on the way.
    bool runToMenu() {
        if (!runToFade()) return false;
        if (!w_.framesUntil([&] { return w_.layerClass() == "SceneMenu"; }, 20 * 60)) return false;
        h().seconds(1);
        return true;
    }

    // Whether a label on screen shows `text` (the menu's XP panel).
    bool labelShows(const std::string& text) const {
        for (eng::Label* l : w_.h().findAllByClass<eng::Label>())
            if (l->getText() == text) return true;
        return false;
    }

    // A later process that writes user data, as the game does: the key
    // first, then `body`.
    void inProcess(const std::function<void()>& body) {
        w_.newProcess();
        KovraUserData::init();
        body();
        w_.stop();
    }

    // The splash stops showing `text` within `maxFrames`, keeps it, and no
    // other screen comes.
    void expectStopsWith(const std::string& text, int maxFrames) {
        ASSERT_TRUE(w_.framesUntil([&] { return kvtest::splashLabel(h())->getText() == text; }, maxFrames));
        h().seconds(5);
        EXPECT_EQ(kvtest::splashLabel(h())->getText(), text);
        EXPECT_TRUE(kvtest::splashLabel(h())->isVisible());
        EXPECT_EQ(h().count("scene"), 1u) << "only the splash ran";
    }

    size_t linesWith(const std::string& part) const {
        size_t n = 0;
        for (const std::string& l : w_.h().logLines()) n += l.find(part) != std::string::npos;
        return n;
    }

    kvtest::HttpServer server_;
    kvtest::StartupWorld w_;
    std::vector<std::string> texts_;
    // Atomic because the test's thread sets it while the unpacking worker polls it.
    std::atomic<bool> release_{false};
};

// The package name the Java side reports starts the cross-promotion
// client, before the store's key, the streams and the splash.
TEST_F(Splash, CrossPromotionStartsWithThePackageNameFirst) {
    ASSERT_TRUE(w_.start());
    EXPECT_EQ(KovraCrossAds::_packageName, kPackage);
    const auto rs = h().journal();
    // Both returns must have one type for the lambda's result to be deduced, hence the cast to
    // long and the -1L.
    auto at = [&](const std::function<bool(const eng::Record&)>& pred) {
        for (size_t i = 0; i < rs.size(); ++i)
            if (pred(rs[i])) return static_cast<long>(i);
        return -1L;
    };
    const long package = at([](const eng::Record& r) { return r.ev == "java" && r.str("method") == "getPackageName"; });
    // The address contains the package name, so finding it shows that the client already had the
    // name when it asked for the list.
    const long list = at([](const eng::Record& r) {
        return r.ev == "download" && r.str("url").find("/cross/v2/ads_request/" + kPackage + "/android") != std::string::npos;
    });
    const long streams = at([](const eng::Record& r) { return r.ev == "audio" && r.num("n") == 12; });
    const long run = at([](const eng::Record& r) { return r.ev == "scene" && r.str("op") == "run"; });
    ASSERT_GE(package, 0);
    EXPECT_LT(package, list);
    EXPECT_LT(list, streams);
    EXPECT_LT(streams, run);
}

TEST_F(Splash, FirstStartReportsUnpacksPreloadsAndFadesToTheOpening) {
    // The worker waits at its second entry until the progress text was seen.
    KovraRes::unzEntryHook = [this](int i) {
        // Bounds the wait in real time, so that a test that fails before setting release_ cannot
        // hang the worker for good. Entries other than the second pass straight through.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (i == 2 && !release_ && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    ASSERT_TRUE(w_.start());

    // "f_st" is cleared before the install report leaves; the open report follows.
    const auto rs = h().journal();
    // Each index keeps its first match and stays -1 without one. The order is read from the
    // journal because that is the order in which the game acted.
    long fst = -1, install = -1, open = -1;
    for (size_t i = 0; i < rs.size(); ++i) {
        if (fst < 0 && rs[i].ev == "setting" && rs[i].str("key") == "f_st") fst = static_cast<long>(i);
        if (rs[i].ev == "http" && rs[i].str("op") == "get") {
            if (install < 0 && rs[i].str("url").find("/api/app_install?") != std::string::npos) install = long(i);
            if (open < 0 && rs[i].str("url").find("/api/app_open?") != std::string::npos) open = long(i);
        }
    }
    ASSERT_GE(fst, 0);
    EXPECT_LT(fst, install);
    EXPECT_LT(install, open);
    EXPECT_FALSE(eng::Settings::getBool("f_st", true));
    ASSERT_TRUE(server_.waitForRequests(2));
    // Two requests sent one after the other may reach the server in either order, so the paths are
    // compared as a set; their order was checked in the journal above.
    std::set<std::string> paths;
    for (const auto& r : server_.requests()) {
        paths.insert(r.path);
        EXPECT_EQ(r.query, "key=" + kKey + "&platform=android&package=" + kPackage) << r.path;
    }
    EXPECT_EQ(paths, (std::set<std::string>{"/api/app_install", "/api/app_open"}));

    // "Initializing..." first, then the worker's count while it works.
    ASSERT_TRUE(w_.framesUntil([&] { return kvtest::splashLabel(h())->getText() == "Initializing..."; }, 7 * 60));
    ASSERT_TRUE(w_.framesUntil(
        [&] {
            // Read again on each poll because the worker sets it while frames run. With 40 entries
            // the text awaited is "Preparing for first use (2/40)", and it stays up because the
            // hook holds the worker at that entry.
            const int total = KovraRes::unzTotal.load();
            return total > 2 && kvtest::splashLabel(h())->getText() ==
                                    "Preparing for first use (2/" + std::to_string(total) + ")";
        },
        60 * 60));
    release_ = true;

    // Each preload step adds 12.5 % as its pack or skeleton arrives, in order.
    const char* skeletons[] = {"CharaCowok", "CharaCewek"};
    // Counts finished steps strictly in order: it stops at the first pack that is not loaded and
    // looks at the skeletons once all six packs are in. Three packs give 3 and so 37.5 %; six
    // packs and both skeletons give 8 and 100 %. A pack loaded out of turn is not counted.
    auto stepsDone = [&] {
        int n = 0;
        for (; n < 6; ++n)
            if (!eng::FrameCache::isLoaded(KovraRes::respath + "tpack/Pelvaroka-" + std::to_string(n) + ".plist")) break;
        if (n == 6)
            for (const char* s : skeletons)
                if (KovraRes::getPreloadedSkeletonDataByName(s)) ++n;
        return n;
    };
    double lastStep = -1;
    ASSERT_TRUE(w_.framesUntil(
        [&] {
            // Sits inside the polling condition so that the bar is compared with the loaded assets
            // on each frame, not just at the end.
            EXPECT_FLOAT_EQ(bar()->getPercentage(), 12.5f * stepsDone());
            if (lastStep < 0 && stepsDone() == 8) lastStep = h().time();
            return kvtest::firstReplaceTime(h()) >= 0;
        },
        60 * 60));
    EXPECT_FALSE(kvtest::splashLabel(h())->isVisible());
    EXPECT_FLOAT_EQ(bar()->getPercentage(), 100.0f);
    EXPECT_NEAR(kvtest::firstReplaceTime(h()) - lastStep, 0.2, kFrame + 1e-6);
    const eng::Record fade = h().last("scene");
    EXPECT_EQ(fade.str("layer"), "SceneOpening");
    EXPECT_EQ(fade.str("transition"), "fade");
    EXPECT_DOUBLE_EQ(fade.num("duration"), 0.25);

    // What the next start compares against.
    EXPECT_TRUE(eng::Settings::getBool("assetLoaded", false));
    EXPECT_EQ(KovraUserData::LoadFloatData("ZIP_SIZE", 0),
              static_cast<float>(fs::file_size(w_.assetsDir() + KovraRes::ARCHIVE_ASSET)));
    EXPECT_EQ(eng::Settings::getString("APP_VERSION", "1.0.0"), "1.0.0");
    EXPECT_EQ(KovraRes::getResourcesPath(), w_.dataDir() + "Resources/");
    EXPECT_FALSE(fs::exists(w_.dataDir() + KovraRes::PREPARED_ARCHIVE));
    EXPECT_EQ(missingLines(), std::vector<std::string>{});

    // The key reaches the server only: no log line or trace record carries it.
    for (const eng::Record& r : h().journal()) EXPECT_EQ(r.toJson().find(kKey), std::string::npos) << r.toJson();
}

TEST_F(Splash, LaterStartOnlyOpensAndFadesAfterTheLogo) {
    ASSERT_TRUE(w_.start());
    ASSERT_TRUE(runToFade());
    ASSERT_TRUE(server_.waitForRequests(2));

    // The stripes' draws, made again from the same seed: their heights show
    // that the splash drew nothing else first, and their waits give u7.
    const uint32_t seed = 20240611;
    // Replays the splash's draws in advance. For each of seven stripes it takes a height and then
    // a wait of 0.2 s plus a random part. If every unit() were 0.5, u7 would be 1.5 + 7 * 0.3 =
    // 3.6 and the fade would be due at 6.03 s.
    eng::Random::seed(seed);
    std::vector<int> heights;
    double u7 = 1.5;
    for (int k = 0; k < 7; ++k) {
        // The height must be drawn before the wait, as the splash does; swapping them would shift
        // every later value of the sequence.
        heights.push_back(GlobalVar::getRandom(184, 584));
        u7 += 0.2 + 0.2 * static_cast<double>(eng::Random::unit());
    }
    eng::Random::seed(seed);
    ASSERT_TRUE(w_.start());
    std::vector<int> seen;
    // The stripes are told apart from the other nodes by their quarter turn, and are expected in
    // the order they were drawn.
    for (eng::Node* n : h().findAll([](eng::Node* n) { return n->getRotation() == 90.0f; }))
        seen.push_back(static_cast<int>(n->getPositionY()));
    ASSERT_EQ(seen, heights);

    ASSERT_TRUE(runToFade());
    EXPECT_FALSE(sawText("Initializing..."));
    EXPECT_EQ(KovraRes::unzTotal.load(), 0) << "nothing was unpacked";
    const double fadeAt = kvtest::firstReplaceTime(h());
    // One frame, and the last preload step's 0.23 s ends on a frame (0.2333).
    EXPECT_NEAR(fadeAt, u7 + 2.43, kFrame + 0.004);
    EXPECT_GT(fadeAt, 5.3 - kFrame);
    EXPECT_LT(fadeAt, 6.7 + kFrame);
    EXPECT_EQ(h().last("scene").str("layer"), "SceneOpening");

    // Two requests came from the first start and one from this one: the install is reported once,
    // the opening of the app at each start.
    ASSERT_TRUE(server_.waitForRequests(3));
    EXPECT_EQ(requestsTo("/api/app_install"), 1u);
    EXPECT_EQ(requestsTo("/api/app_open"), 2u);
    EXPECT_EQ(missingLines(), std::vector<std::string>{});
}

TEST_F(Splash, NewVersionOrArchiveUnpacksAgain) {
    struct Start {
        const char* version;
        bool growArchive;
        bool unpacks;
    };
    // The rows depend on their order, since each start is judged against what the one before it
    // stored. After each change comes a start with nothing changed, which must not unpack; that
    // shows the new version or size was saved.
    const Start starts[] = {
        {"1.0.0", false, true},    // first start
        {"1.0.0", false, false},
        {"1.0", false, true},      // compared as text: "1.0" is not "1.0.0"
        {"1.0", false, false},
        {"1.0", true, true},       // another archive size
        {"1.0", false, false},
    };
    int n = 0;
    for (const Start& s : starts) {
        SCOPED_TRACE("start " + std::to_string(++n));
        eng::Config::set("app.version", s.version);
        if (s.growArchive) {
            // A byte after the archive's end record keeps it readable.
            std::ofstream(w_.assetsDir() + KovraRes::ARCHIVE_ASSET, std::ios::binary | std::ios::app) << '\0';
        }
        ASSERT_TRUE(w_.start());
        ASSERT_TRUE(runToFade());
        EXPECT_EQ(sawText("Initializing..."), s.unpacks);
        // In a start that does not unpack the total must read 0, although the start before it may
        // have left a real count.
        EXPECT_EQ(KovraRes::unzTotal.load() > 0, s.unpacks);
        EXPECT_EQ(eng::Settings::getString("APP_VERSION", "1.0.0"), s.version);
        EXPECT_TRUE(eng::Settings::getBool("assetLoaded", false));
    }
}

// The stored size is a float: above 2^24 bytes the next byte up is the same
// size, two bytes up is another one.
TEST_F(Splash, ArchiveSizesCompareAsFloats) {
    ASSERT_TRUE(w_.start());
    ASSERT_TRUE(runToFade());
    // A float has 24 significant bits, so from 2^24 on its neighbours are 2 apart. 16777217 lies
    // halfway and rounds to the even 16777216, which equals the stored size; 16777218 can be held
    // exactly and differs.
    KovraUserData::SaveFloatData("ZIP_SIZE", 16777216.0f);   // as a 16 MiB archive left it
    struct Start {
        uintmax_t bytes;
        bool unpacks;
    };
    for (const Start s : {Start{16777217, false}, Start{16777218, true}}) {
        SCOPED_TRACE(std::to_string(s.bytes) + " bytes");
        fs::resize_file(w_.assetsDir() + KovraRes::ARCHIVE_ASSET, s.bytes);
        ASSERT_TRUE(w_.start());
        if (s.unpacks) {
            // Seeing this text already proves the decision to unpack, so the test does not require
            // the resized file to unpack to the end.
            EXPECT_TRUE(w_.framesUntil([&] { return kvtest::splashLabel(h())->getText() == "Initializing..."; }, 7 * 60));
        } else {
            ASSERT_TRUE(runToFade());
            EXPECT_FALSE(sawText("Initializing..."));
            EXPECT_EQ(h().last("scene").str("layer"), "SceneOpening");
        }
    }
}

TEST_F(Splash, BrokenArchiveStopsWithTheFailureTextAndTheNextStartTriesAgain) {
    const std::string archive = w_.assetsDir() + KovraRes::ARCHIVE_ASSET;
    const std::string password = w_.assetsDir() + KovraRes::PASSWORD_ASSET;
    const std::string goodArchive = kvtest::readFile(archive);
    const std::string goodPassword = kvtest::readFile(password);
    struct Case {
        const char* name;
        std::function<void()> spoil;
    };
    const Case cases[] = {
        {"wrong password", [&] { kvtest::writeFile(password, goodPassword + "x"); }},
        {"cut short", [&] { kvtest::writeFile(archive, goodArchive.substr(0, goodArchive.size() / 2)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.spoil();
        ASSERT_TRUE(w_.start());
        expectStopsWith(SceneSplash::TEXT_FAILED, 60 * 60);
        if (HasFatalFailure()) return;
        EXPECT_FLOAT_EQ(bar()->getPercentage(), 0.0f);
        EXPECT_FALSE(eng::FrameCache::isLoaded(KovraRes::respath + "tpack/Pelvaroka-0.plist"));
        EXPECT_FALSE(eng::Settings::getBool("assetLoaded", false));
        const auto lines = h().logLines();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [](const std::string& l) { return l.find("unpacking failed") != std::string::npos; }));

        // Mended, the next start unpacks again and goes on.
        kvtest::writeFile(archive, goodArchive);
        kvtest::writeFile(password, goodPassword);
        ASSERT_TRUE(w_.start());
        ASSERT_TRUE(runToFade());
        EXPECT_TRUE(sawText("Initializing..."));
        EXPECT_EQ(h().last("scene").str("layer"), "SceneOpening");
        EXPECT_TRUE(eng::Settings::getBool("assetLoaded", false));
    }
}

// The data folder moved (a restore, another home folder) after a first
// start: the next start takes the Resources folder of the folder it has,
// reads everything from there, and never goes back to the old place. When
// the move left the resources behind, they are unpacked again.
TEST_F(Splash, MovedDataFolderKeepsItsProgressAndNeverUsesTheOldPlace) {
    ASSERT_TRUE(w_.start());
    ASSERT_TRUE(runToFade());
    KovraDB::incrementUserXP(7);
    w_.stop();

    int n = 0;
    for (const bool withResources : {true, false}) {
        SCOPED_TRACE(withResources ? "moved whole" : "moved without its resources");
        const std::string old = w_.dataDir();
        const std::string moved = w_.scratch("home" + std::to_string(++n) + "/data/");
        fs::create_directories(fs::path(moved).parent_path().parent_path());
        fs::rename(fs::path(old).parent_path(), fs::path(moved).parent_path());
        if (!withResources) fs::remove_all(moved + "Resources");
        w_.setDataDir(moved);

        ASSERT_TRUE(w_.start());
        ASSERT_TRUE(runToMenu());
        EXPECT_EQ(sawText("Initializing..."), !withResources);
        EXPECT_EQ(missingLines(), std::vector<std::string>{});
        EXPECT_TRUE(labelShows("7")) << "the stored XP on the menu";
        EXPECT_EQ(KovraRes::respath, moved + "Resources/");
        EXPECT_EQ(linesWith("stored resources path"), 1u);
        w_.stop();
        EXPECT_FALSE(fs::exists(old)) << "something was written to the old place";

        // The path is stored anew: the start after is quiet.
        ASSERT_TRUE(w_.start());
        ASSERT_TRUE(runToFade());
        EXPECT_FALSE(sawText("Initializing..."));
        EXPECT_EQ(linesWith("stored resources path"), 0u);
        EXPECT_EQ(missingLines(), std::vector<std::string>{});
        w_.stop();
    }
}

// One flipped byte in the settings file: the next start has what the
// previous copy held (only the last write is lost) and starts as a later
// start does: no install report, no unpacking.
TEST_F(Splash, FlippedByteInTheSettingsFileStartsFromThePreviousCopy) {
    ASSERT_TRUE(w_.start());
    ASSERT_TRUE(runToFade());
    inProcess([] {
        KovraDB::incrementUserXP(7);
        KovraAudio::setMusicEnabled(false);
        KovraDB::incrementUserXP(2);   // the last write: lost with the damaged file
    });
    const std::string file = w_.dataDir() + "settings.db";
    std::string bytes = kvtest::readFile(file);
    bytes[bytes.size() / 3] ^= 0x04;
    ASSERT_TRUE(kvtest::writeFile(file, bytes));

    ASSERT_TRUE(w_.start());
    ASSERT_TRUE(runToMenu());
    EXPECT_TRUE(fs::exists(file + ".corrupt-1")) << "the damaged file is kept aside";
    EXPECT_TRUE(labelShows("7"));
    EXPECT_EQ(KovraDB::getUserXP(), 7);
    EXPECT_FALSE(KovraAudio::isMusicEnabled());
    EXPECT_FALSE(sawText("Initializing..."));
    EXPECT_EQ(missingLines(), std::vector<std::string>{});
    ASSERT_TRUE(server_.waitForRequests(3));
    EXPECT_EQ(requestsTo("/api/app_install"), 1u);
}

// A data folder on a small disk of its own (a tmpfs, which needs root).
class FullDisk : public Splash {
protected:
    void SetUp() override {
        Splash::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        disk_ = w_.scratch("disk");
        fs::create_directories(disk_);
        if (::mount("tmpfs", disk_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=48m") != 0) {
            const std::string why = std::strerror(errno);
            GTEST_SKIP() << "cannot mount a small tmpfs for the full disk (" << why
                         << "); this test needs root (CAP_SYS_ADMIN)";
        }
        mounted_ = true;
        w_.setDataDir(disk_ + "/data/");
    }
    void TearDown() override {
        w_.stop();
        if (mounted_) ::umount2(disk_.c_str(), MNT_DETACH);
        Splash::TearDown();
    }

    // Fills the disk but for `leave` bytes.
    void fill(size_t leave) {
        const std::string filler = disk_ + "/filler";
        std::FILE* f = std::fopen(filler.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::vector<char> chunk(64 * 1024, 'x');
        while (std::fwrite(chunk.data(), 1, chunk.size(), f) == chunk.size()) {}
        std::fclose(f);
        while (true) {   // the last pages, one by one
            f = std::fopen(filler.c_str(), "ab");
            ASSERT_NE(f, nullptr);
            const bool wrote = std::fwrite(chunk.data(), 1, 4096, f) == 4096 && std::fflush(f) == 0;
            std::fclose(f);
            if (!wrote) break;
        }
        fs::resize_file(filler, fs::file_size(filler) > leave ? fs::file_size(filler) - leave : 0);
    }
    void makeRoom() { fs::remove(disk_ + "/filler"); }

    // The splash stops with the no-space text and nothing else happens.
    void expectNoSpaceStop() {
        expectStopsWith(SceneSplash::TEXT_NO_SPACE, 30 * 60);
        if (HasFatalFailure()) return;
        EXPECT_EQ(linesWith("reinstall"), 0u);
        EXPECT_EQ(linesWith("not enough free space"), 1u);
    }

    std::string disk_;
    bool mounted_ = false;
};

// Full after a first start, or full but for a little room that the
// settings file would still fit in: the next start says so and changes no
// stored byte; once there is room again the progress is all there.
TEST_F(FullDisk, FullAfterAFirstStartSaysSoAndLosesNothing) {
    ASSERT_TRUE(w_.start());
    ASSERT_TRUE(runToFade());
    KovraDB::incrementUserXP(7);
    w_.stop();
    const std::string file = w_.dataDir() + "settings.db";
    const std::string before = kvtest::readFile(file), previousBefore = kvtest::readFile(file + ".prev");
    for (const size_t leave : {size_t(0), size_t(16 * 1024)}) {
        SCOPED_TRACE(leave == 0 ? "full" : "16 KB left");
        fill(leave);
        ASSERT_TRUE(w_.start());
        expectNoSpaceStop();
        w_.stop();
        EXPECT_EQ(kvtest::readFile(file), before);
        EXPECT_EQ(kvtest::readFile(file + ".prev"), previousBefore);
        EXPECT_FALSE(fs::exists(w_.dataDir() + ".space-check"));

        makeRoom();
        ASSERT_TRUE(w_.start());
        ASSERT_TRUE(runToMenu());
        EXPECT_FALSE(sawText("Initializing..."));
        EXPECT_TRUE(labelShows("7"));
        EXPECT_EQ(missingLines(), std::vector<std::string>{});
        w_.stop();
        EXPECT_EQ(kvtest::readFile(file), before) << "a start with room writes only what changed";
    }
    EXPECT_EQ(requestsTo("/api/app_install"), 1u);
}

// A first start on a disk that is full, or that has room for the settings
// but not for the resources: the same message, and with room the next
// start is a first start like any other.
TEST_F(FullDisk, FirstStartWithoutRoomSaysSoAndTheNextOneUnpacks) {
    for (const size_t leave : {size_t(0), size_t(256 * 1024)}) {
        SCOPED_TRACE(leave == 0 ? "full" : "room for the settings only");
        fs::remove_all(w_.dataDir());
        fs::create_directories(w_.dataDir());
        fill(leave);
        ASSERT_TRUE(w_.start());
        expectNoSpaceStop();
        EXPECT_FALSE(eng::Settings::getBool("assetLoaded", false));
        w_.stop();
        EXPECT_FALSE(fs::exists(w_.dataDir() + KovraRes::PREPARED_ARCHIVE)) << "a part of the archive was left";

        makeRoom();
        ASSERT_TRUE(w_.start());
        ASSERT_TRUE(runToMenu());
        EXPECT_TRUE(sawText("Initializing..."));
        EXPECT_EQ(missingLines(), std::vector<std::string>{});
        w_.stop();
    }
    ASSERT_TRUE(server_.waitForRequests(2));
    EXPECT_GE(requestsTo("/api/app_install"), 1u);
}

} // namespace
