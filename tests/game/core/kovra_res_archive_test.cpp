#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "core/KovraRes.h"
#include "core/KovraUserData.h"
#include "eng/config.h"
#include "eng/files.h"
#include "eng/journal.h"
#include "eng/scene.h"
#include "eng/settings.h"
#include "game/core_fixture.h"
#include "game/zip_builder.h"
#include "harness.h"

namespace fs = std::filesystem;
using kvtest::TreeEntry;

namespace {

const std::string kTail = "tail-7f3a";   // text of the password asset

class Unpack : public kvtest::CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        KovraUserData::init();
        writeAsset(KovraRes::PASSWORD_ASSET, kTail);
    }
    // Has to match what the reader builds from the constant and the password asset written in
    // SetUp.
    static std::string password() { return std::string(KovraRes::SHIPPED_PASSWORD) + kTail; }
    std::string resources() const { return dataDir() + "Resources/"; }
    std::string prepared() const { return dataDir() + KovraRes::PREPARED_ARCHIVE; }

    // markerAt may be at most the size of the zip; a larger offset makes insert throw.
    void installArchive(const std::string& zip, size_t markerAt) {
        std::string asset = zip;
        asset.insert(markerAt, KovraRes::SHIPPED_MARKER);
        writeAsset(KovraRes::ARCHIVE_ASSET, asset);
    }
    // Starts nothing: the prepared archive stays for inspection.
    int captureWorker() {
        // Counting restarts with each call, so loops can expect exact numbers per case.
        started_ = 0;
        KovraRes::unzStarter = [this](std::function<void()>) { ++started_; };
        return 0;
    }
    int started_ = 0;
};

// Letters only, so the marker (which has digits) never occurs by chance.
std::string letters(size_t n) {
    std::string s(n, 'a');
    // 7 and 26 share no factor, so all 26 letters appear before the pattern repeats (a, h, o, v,
    // c, ...). Text cut at the wrong place by a few bytes therefore compares unequal.
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + (i * 7) % 26);
    return s;
}

TEST(KovraResPaths, BasenameIsTheFolderPart) {
    // The cut is at the last separator, slash or backslash. A name without one comes back whole,
    // and "/top" leaves an empty folder.
    const std::pair<const char*, const char*> cases[] = {
        {"a/b/c.png", "a/b"}, {"a/b/", "a/b"}, {"name", "name"},
        {"dir\\file", "dir"}, {"/top", ""},    {"a\\b/c", "a\\b"},
    };
    for (auto [path, folder] : cases) EXPECT_EQ(KovraRes::basename(path), folder) << path;
}

TEST(KovraResPaths, ProgressText) {
    // Equal counters mean "(done)" only when the total is not zero.
    EXPECT_EQ(KovraRes::getUnzipProgress(), "(0/0)");
    KovraRes::unzTotal = 4;
    KovraRes::unzProcessed = 3;
    EXPECT_EQ(KovraRes::getUnzipProgress(), "(3/4)");
    KovraRes::unzProcessed = 4;
    EXPECT_EQ(KovraRes::getUnzipProgress(), "(done)");
}

TEST_F(Unpack, ResourcesPathIsFixedAtTheFirstUnpackingAndKept) {
    EXPECT_EQ(KovraRes::getResourcesPath(), "");
    installArchive(kvtest::ZipBuilder().file("Resources/a.txt", "a", password()).bytes(), 0);
    runWorkerInline();
    KovraRes::unzipResources();
    EXPECT_EQ(KovraRes::respath, resources());
    EXPECT_EQ(KovraUserData::LoadStringData("resourcespath", ""), resources());

}

// The stored path is taken only when it is the data folder's own Resources
// folder; any other (the data folder moved, or the file was changed) gives
// way to that folder, is stored anew and logged once.
TEST_F(Unpack, StoredResourcesPathOutsideTheDataFolderGivesWayToItsOwn) {
    kvtest::TempDir moved;
    eng::Files::setWritablePath(moved.path());
    const std::string own = eng::Files::writablePath() + "Resources/";
    struct Case {
        const char* what;
        std::string stored;
        std::string taken;
    };
    const Case cases[] = {
        {"the data folder's own", own, own},
        {"the data folder before it moved", resources(), own},
        {"another place", "/etc/", own},
        {"the own folder and a way out of it", own + "../../", own},
        {"the own folder without its slash", own.substr(0, own.size() - 1), own},
        {"never stored", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KovraUserData::SaveStringData("resourcespath", c.stored);
        KovraRes::respath.clear();
        KovraRes::respathReplaced = false;
        eng::Journal::instance().clear();
        EXPECT_EQ(KovraRes::getResourcesPath(), c.taken);
        const bool replaced = c.taken != c.stored;
        EXPECT_EQ(KovraRes::respathReplaced, replaced);
        EXPECT_EQ(logLines().size(), replaced ? 1u : 0u);
        EXPECT_EQ(KovraUserData::LoadStringData("resourcespath", ""), c.taken);
        // Once stored anew, the next process takes it quietly.
        KovraRes::respath.clear();
        eng::Journal::instance().clear();
        EXPECT_EQ(KovraRes::getResourcesPath(), c.taken);
        EXPECT_TRUE(logLines().empty());
    }

    // The unpacking fixes the data folder's own path too, and writes there.
    KovraUserData::SaveStringData("resourcespath", resources());
    KovraRes::respath.clear();
    installArchive(kvtest::ZipBuilder().file("Resources/a.txt", "a", password()).bytes(), 0);
    runWorkerInline();
    KovraRes::unzipResources();
    EXPECT_EQ(KovraRes::respath, own);
    EXPECT_EQ(kvtest::readFile(own + "a.txt"), "a");
    EXPECT_FALSE(fs::exists(resources()));
}

TEST_F(Unpack, MarkerIsTheFirstMatchWithinTheFirst20000Positions) {
    const std::string m = KovraRes::SHIPPED_MARKER;
    const std::string z = letters(25000);
    struct Case {
        const char* what;
        std::string asset, prepared;
        std::optional<std::string> configured;
    };
    // The marker is six characters long. If it is not found, the first six bytes are dropped all
    // the same: at offset 20,000 the marker stays in the text and the front is cut instead. Three
    // bytes leave an empty result, and of two markers only the first is removed.
    const Case cases[] = {
        {"at 0", m + z, z, {}},
        {"at 19,999", z.substr(0, 19999) + m + z.substr(19999), z, {}},
        {"at 20,000: not found", z.substr(0, 20000) + m + z.substr(20000), (z.substr(0, 20000) + m + z.substr(20000)).substr(6), {}},
        {"none", z, z.substr(6), {}},
        {"first of two", z.substr(0, 100) + m + z.substr(100, 50) + m, z.substr(0, 150) + m, {}},
        {"shorter than a marker", "abc", "", {}},
        {"configured marker", z.substr(0, 10) + "QQQQQQ" + z.substr(10), z, "QQQQQQ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops any configured marker, so the other cases search for the shipped one.
        eng::Config::reset();
        if (c.configured) eng::Config::set("archive.marker", *c.configured);
        writeAsset(KovraRes::ARCHIVE_ASSET, c.asset);
        captureWorker();
        KovraRes::unzipResources();
        // The worker is started even if no marker was found; preparing does not judge the
        // archive's content.
        EXPECT_EQ(started_, 1);
        EXPECT_TRUE(kvtest::readFile(prepared()) == c.prepared);
    }
}

TEST_F(Unpack, EncryptedArchiveUnpacksIntoTheResourcesTree) {
    // This is the expected result in path order, folders included. The zip below takes its bytes
    // from here by index (2, 4, 7 and 9), so a new row shifts those numbers.
    const std::vector<TreeEntry> files = {
        {"Resources/empty.txt", ""},
        {"Resources/fonts/", ""},
        {"Resources/fonts/f.ttf", kvtest::noiseBytes(9000, 2)},
        {"Resources/sfx/", ""},
        {"Resources/sfx/touch.ogg", kvtest::noiseBytes(30000, 1)},
        {"Resources/spine/", ""},
        {"Resources/spine/deep/", ""},
        {"Resources/spine/deep/x.json", std::string(50000, '{')},
        {"Resources/tpack/", ""},
        {"Resources/tpack/a.plist", "<plist>frames</plist>\n"},
    };
    kvtest::ZipBuilder zip;
    // Only these two folders get entries of their own. The reader has to create fonts, spine,
    // spine/deep and tpack from the file names.
    zip.folder("Resources/").folder("Resources/sfx/");
    zip.file("Resources/sfx/touch.ogg", files[4].bytes, password());
    zip.add({"Resources/fonts/f.ttf", files[2].bytes, false, password(), false});   // stored
    zip.file("Resources/empty.txt", "", password());
    zip.file("Resources/tpack/a.plist", files[9].bytes, password());
    zip.file("Resources/spine/deep/x.json", files[7].bytes, password());   // no folder entries
    installArchive(zip.bytes(), 1000);

    // An older tree: files in the archive are replaced, others stay.
    kvtest::writeTree(dataDir(), {{"Resources/sfx/touch.ogg", "old"}, {"Resources/stale.txt", "stale"}});
    std::vector<TreeEntry> expected = files;
    expected.push_back({"Resources/stale.txt", "stale"});
    // The stale file was appended last, but the trees are compared position by position, so it
    // must move to its place between spine and tpack.
    std::sort(expected.begin(), expected.end(), [](auto& a, auto& b) { return a.path < b.path; });

    runWorkerInline();
    KovraRes::unzipResources();
    EXPECT_TRUE(KovraRes::getUnzIsDone());
    EXPECT_FALSE(KovraRes::getUnzIsFailed());
    EXPECT_EQ(KovraRes::getUnzipProgress(), "(done)");
    EXPECT_FALSE(fs::exists(prepared()));
    std::vector<TreeEntry> tree = kvtest::readTree(dataDir());
    // The data folder also holds files that are not resources. They go, as does the entry for
    // "Resources/" itself, which the expected list lacks.
    std::erase_if(tree, [](const TreeEntry& e) { return e.path.rfind("Resources/", 0) != 0 || e.path == "Resources/"; });
    ASSERT_EQ(tree.size(), expected.size());
    for (size_t i = 0; i < tree.size(); ++i) {
        EXPECT_EQ(tree[i].path, expected[i].path);
        EXPECT_TRUE(tree[i].bytes == expected[i].bytes) << tree[i].path;
    }
}

TEST_F(Unpack, ArchiveWithoutEntriesIsDoneAtOnce) {
    installArchive(kvtest::ZipBuilder().prefix(std::string(1, '\0')).bytes(), 0);
    runWorkerInline();
    KovraRes::unzipResources();
    // With no entries both counters stay at 0, so the text never reaches "(done)"; only the flag
    // tells that the work has ended.
    EXPECT_TRUE(KovraRes::getUnzIsDone());
    EXPECT_EQ(KovraRes::getUnzipProgress(), "(0/0)");
    EXPECT_FALSE(fs::exists(prepared()));
}

TEST_F(Unpack, DoneShowsAsSoonAsTheLastEntryStarts) {
    installArchive(kvtest::ZipBuilder()
                       .file("Resources/1", "one", password())
                       .file("Resources/2", "two", password())
                       .file("Resources/3", "three", password())
                       .bytes(),
                   3);
    std::vector<std::pair<std::string, bool>> seen;
    // The hook runs as each entry starts, when the processed count already includes that entry.
    KovraRes::unzEntryHook = [&](int) { seen.emplace_back(KovraRes::getUnzipProgress(), KovraRes::getUnzIsDone()); };
    runWorkerInline();
    KovraRes::unzipResources();
    // At the third entry the counters are 3 of 3, so the text says "(done)" although the entry is
    // still to be written. Code that needs the files must wait for getUnzIsDone.
    const std::vector<std::pair<std::string, bool>> expected = {{"(1/3)", false}, {"(2/3)", false}, {"(done)", false}};
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(KovraRes::getUnzIsDone());
}

TEST_F(Unpack, BadEntriesFailTheUnpackingInsideTheTree) {
    const std::string evil = "evil.txt";
    auto corrupted = [&]() {
        std::string z = kvtest::ZipBuilder()
                            .file("Resources/ok.txt", "fine", password())
                            .file("Resources/bad.bin", kvtest::noiseBytes(20000, 3), password())
                            .bytes();
        // 17 is the length of the name, so the changed byte lies 5000 bytes beyond it, within the
        // data of the entry. XOR with a nonzero value is certain to change it.
        size_t at = z.find("Resources/bad.bin") + 17 + 5000;
        z[at] = static_cast<char>(z[at] ^ 0x5A);
        return z;
    };
    // The bad entry comes second, behind a good one, which shows that earlier files are kept and
    // that the journal names entry 2.
    auto withBad = [&](kvtest::ZipEntrySpec bad) {
        return kvtest::ZipBuilder().file("Resources/ok.txt", "fine", password()).add(bad).bytes();
    };
    struct Case {
        const char* what;
        std::string zip;
        const char* reason;
    };
    // The values after the content are the deflate flag, the password and the flag for a false
    // CRC. The last column is text that the journal line must contain. Backslashes count as
    // separators, so both spellings of the climbing path are refused.
    const Case cases[] = {
        {"wrong password", withBad({"Resources/" + evil, "x", true, password() + "!", false}), "wrong password"},
        {"corrupt data", corrupted(), "Resources/bad.bin"},
        {"bad CRC", withBad({"Resources/" + evil, "data", true, password(), true}), "bad CRC"},
        {"climbs out", withBad({"Resources/../../" + evil, "x", true, password(), false}), "outside"},
        {"climbs out, backslashes", withBad({"Resources\\..\\..\\" + evil, "x", true, password(), false}), "outside"},
        {"absolute", withBad({rootDir() + evil, "x", true, password(), false}), "outside"},
        {"drive prefix", withBad({"C:" + evil, "x", true, password(), false}), "outside"},
        {"name too long", withBad({"Resources/" + std::string(600, 'n'), "x", true, password(), false}), "too long"},
        {"NUL in the name", withBad({"Resources/" + evil + std::string(1, '\0') + ".png", "x", true, password(), false}), "NUL"},
    };
    runWorkerInline();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(resources());
        // One line per case is expected below, so lines from the previous case have to go.
        eng::Journal::instance().clear();
        installArchive(c.zip, 7);
        KovraRes::unzipResources();

        EXPECT_TRUE(KovraRes::getUnzIsFailed());
        EXPECT_FALSE(KovraRes::getUnzIsDone());
        EXPECT_EQ(KovraRes::getUnzipProgress(), "(done)");   // stopped at the second of two
        EXPECT_TRUE(fs::exists(prepared()));
        EXPECT_EQ(kvtest::readFile(resources() + "ok.txt"), "fine");   // written before the failure

        std::vector<std::string> paths;
        // The whole root is scanned, not just Resources, because a file that climbed out would
        // land elsewhere.
        for (const TreeEntry& e : kvtest::readTree(rootDir())) paths.push_back(e.path);
        for (const std::string& p : paths) {
            EXPECT_EQ(p.find(evil), std::string::npos) << p;
            // A failed entry must not leave its partial file behind either.
            EXPECT_EQ(p.find(".part"), std::string::npos) << p;
            EXPECT_TRUE(p.rfind("assets/", 0) == 0 || p.rfind("data/", 0) == 0) << p;
        }
        std::vector<std::string> lines = logLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("entry 2"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
        // The log line must explain the failure without giving away the password.
        EXPECT_EQ(lines[0].find(KovraRes::SHIPPED_PASSWORD), std::string::npos);
    }
}

TEST_F(Unpack, AnUpdateWritesOverTheOldTreeAndLeavesNoHalfFile) {
    // An older tree, then a new version's archive: small entries (read and
    // decrypted several at a time), a stored one, an unencrypted one and one
    // too large for that (both streamed), in the order the worker meets them.
    // In the failing case the fourth entry's CRC is wrong.
    const std::string big = kvtest::noiseBytes((1u << 20) + 5000, 9);
    for (bool failing : {false, true}) {
        SCOPED_TRACE(failing ? "a bad entry in the middle" : "all good");
        fs::remove_all(resources());
        fs::create_directories(resources());
        eng::Journal::instance().clear();
        for (const char* name : {"a.txt", "b.txt", "c.bin", "d.txt", "e.txt", "big.bin", "stays.txt"})
            ASSERT_TRUE(kvtest::writeFile(resources() + name, std::string("old ") + name));
        eng::Settings::setBool("assetLoaded", true);
        installArchive(kvtest::ZipBuilder()
                           .file("Resources/a.txt", "new a", password())
                           .add({"Resources/b.txt", letters(3000), false, password(), false})
                           .file("Resources/c.bin", kvtest::noiseBytes(7000, 5), password())
                           .add({"Resources/d.txt", "new d", true, password(), failing})
                           .file("Resources/e.txt", "new e", password())
                           .file("Resources/plain.txt", "not encrypted")
                           .file("Resources/big.bin", big, password())
                           .file("Resources/f.txt", "new f", password())
                           .bytes(),
                       3);
        runWorkerInline();
        KovraRes::unzipResources();

        // The flag that tells the tree is whole went down before the first entry.
        EXPECT_FALSE(eng::Settings::getBool("assetLoaded", true));
        EXPECT_EQ(kvtest::readFile(resources() + "a.txt"), "new a");
        EXPECT_EQ(kvtest::readFile(resources() + "b.txt"), letters(3000));
        EXPECT_EQ(kvtest::readFile(resources() + "c.bin"), kvtest::noiseBytes(7000, 5));
        EXPECT_EQ(kvtest::readFile(resources() + "stays.txt"), "old stays.txt");   // not in the archive
        if (failing) {
            EXPECT_TRUE(KovraRes::getUnzIsFailed());
            EXPECT_FALSE(fs::exists(resources() + "d.txt"));   // neither old nor half new
            EXPECT_EQ(kvtest::readFile(resources() + "e.txt"), "old e.txt");   // never reached
            EXPECT_FALSE(fs::exists(resources() + "plain.txt"));
            const std::vector<std::string> lines = logLines();
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find("entry 4 \"Resources/d.txt\""), std::string::npos) << lines[0];
            EXPECT_NE(lines[0].find("bad CRC"), std::string::npos) << lines[0];
        } else {
            EXPECT_TRUE(KovraRes::getUnzIsDone());
            EXPECT_EQ(kvtest::readFile(resources() + "d.txt"), "new d");
            EXPECT_EQ(kvtest::readFile(resources() + "e.txt"), "new e");
            EXPECT_EQ(kvtest::readFile(resources() + "plain.txt"), "not encrypted");
            EXPECT_EQ(kvtest::readFile(resources() + "big.bin"), big);
            EXPECT_EQ(kvtest::readFile(resources() + "f.txt"), "new f");
            EXPECT_TRUE(logLines().empty());
        }
    }
}

TEST_F(Unpack, NoWorkerWithoutAPreparedArchive) {
    struct Case {
        const char* what;
        bool asset;
        bool blockPrepared;
    };
    const Case cases[] = {{"archive asset missing", false, false}, {"prepared archive not writable", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(assetsDir() + KovraRes::ARCHIVE_ASSET);
        if (c.asset) installArchive(kvtest::ZipBuilder().file("Resources/a", "a", password()).bytes(), 0);
        // A folder at the path of the prepared archive makes it impossible to open that path as a
        // file for writing.
        if (c.blockPrepared) fs::create_directories(prepared());
        // Otherwise the failure of the first case would satisfy the check in the second.
        KovraRes::unzFailed = false;
        captureWorker();
        KovraRes::unzipResources();
        EXPECT_EQ(started_, 0);
        EXPECT_TRUE(KovraRes::getUnzIsFailed());
        EXPECT_FALSE(KovraRes::getUnzIsDone());
        EXPECT_EQ(KovraRes::getUnzipProgress(), "(0/0)");
    }
}

TEST_F(Unpack, WorkerRunsOnItsOwnThreadWhileTheMainThreadGoesOn) {
    installArchive(kvtest::ZipBuilder()
                       .file("Resources/1", kvtest::noiseBytes(5000, 4), password())
                       .file("Resources/2", "two", password())
                       .bytes(),
                   11);
    std::atomic<bool> reached{false}, release{false};
    // A plain variable is enough: the worker writes it before setting reached, and the main thread
    // reads it only after seeing reached, which orders the two accesses.
    std::thread::id workerId;
    KovraRes::unzEntryHook = [&](int i) {
        // Entries are numbered from 1; only the first one is held.
        if (i != 1) return;
        workerId = std::this_thread::get_id();
        reached = true;
        // The time limit lets the worker go on by itself if release never comes, so a failed test
        // does not hang.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!release && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    };

    KovraRes::unzipResources();   // returns while the worker holds at its first entry
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!reached && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(reached);
    EXPECT_NE(workerId, std::this_thread::get_id());
    // Frames go on while the worker holds: the splash polls each frame.
    kvtest::Harness h;
    h.run(eng::Scene::create());
    for (int frame = 0; frame < 30; ++frame) {
        h.frames(1);
        // The text stays at the first of two entries because the worker is still inside the hook.
        EXPECT_EQ(KovraRes::getUnzipProgress(), "(1/2)");
        EXPECT_FALSE(KovraRes::getUnzIsDone());
    }
    release = true;
    // The file may be read only after this wait, since the second entry is written after release.
    ASSERT_TRUE(KovraRes::waitForUnzip(20.0));
    EXPECT_TRUE(KovraRes::getUnzIsDone());
    EXPECT_EQ(kvtest::readFile(resources() + "2"), "two");
}

} // namespace
