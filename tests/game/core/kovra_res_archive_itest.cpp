// Archives written by the command-line Info-ZIP zip, a real peer of our reader.
#include <filesystem>

#include <gtest/gtest.h>

#include "core/KovraRes.h"
#include "core/KovraUserData.h"
#include "child_process.h"
#include "eng/config.h"
#include "game/core_fixture.h"
#include "game/zip_builder.h"

namespace fs = std::filesystem;
using kvtest::TreeEntry;

namespace {

// Second half of the archive password: the reader joins SHIPPED_PASSWORD and the text of the
// password asset.
const std::string kTail = "Zq81-tail";

class InfoZip : public kvtest::CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        KovraUserData::init();
        writeAsset(KovraRes::PASSWORD_ASSET, kTail);
        runWorkerInline();
        // The tree mixes an empty file, an empty folder, a name with a space, noise that does not
        // compress and a long run that compresses well.
        kvtest::writeTree(src_.path(), {
            {"Resources/empty.txt", ""},
            {"Resources/fonts/Riffic Free.ttf", kvtest::noiseBytes(25000, 9)},   // stored: deflate gains nothing
            {"Resources/sfx/voices_id/", ""},
            {"Resources/sfx/touch.ogg", kvtest::noiseBytes(3000, 8)},
            {"Resources/spine/CharaCowok.json", std::string(200000, 'k') + "}"},
            {"Resources/tpack/Pack-0.plist", "<?xml version=\"1.0\"?>\n<plist><dict/></plist>\n"},
        });
    }
    // The archive as zip -P writes it of dir's "Resources" folder (default:
    // the source tree), with extra fields, folders and all.
    std::string zipWithPassword(const std::string& pw, std::string dir = "") {
        // dir must end in a slash, because the archive name is appended directly. The archive lies
        // beside "Resources", so zip does not pack it into itself.
        if (dir.empty()) dir = src_.path();
        const std::string out = dir + "out.zip";
        fs::remove(out);   // zip would update an existing archive
        // EXPECT rather than ASSERT, since GoogleTest's fatal assertions cannot be used in a
        // function that returns a value.
        EXPECT_EQ(kvtest::runProgram(dir, {"zip", "-q", "-r", "-P", pw, out, "Resources"}), 0);
        return kvtest::readFile(out);
    }
    void installArchive(std::string zip, size_t markerAt) {
        // A marker from a loaded config takes precedence, so the archive matches what the reader
        // will search for.
        zip.insert(markerAt, eng::Config::get("archive.marker", KovraRes::SHIPPED_MARKER));
        writeAsset(KovraRes::ARCHIVE_ASSET, zip);
    }
    static std::string password() { return std::string(KovraRes::SHIPPED_PASSWORD) + kTail; }

    kvtest::TempDir src_;
};

TEST_F(InfoZip, ArchivesUnpackToIdenticalTrees) {
    const std::string zip = zipWithPassword(password());
    // The largest marker offset below is 19999, and inserting past the end of the string would
    // throw. The 25000 noise bytes keep the archive long enough.
    ASSERT_GT(zip.size(), 20000u);
    for (size_t at : {size_t{0}, size_t{4321}, size_t{19999}}) {
        SCOPED_TRACE(at);
        // Without this, files from the previous offset could hide an entry that was not unpacked.
        fs::remove_all(dataDir() + "Resources");
        installArchive(zip, at);
        KovraRes::unzipResources();
        ASSERT_TRUE(KovraRes::getUnzIsDone());
        EXPECT_FALSE(KovraRes::getUnzIsFailed());
        EXPECT_FALSE(fs::exists(dataDir() + KovraRes::PREPARED_ARCHIVE));
        EXPECT_TRUE(kvtest::readTree(dataDir() + "Resources") == kvtest::readTree(src_ / "Resources"));
    }
}

TEST_F(InfoZip, WrongPasswordAndCorruptEntryFail) {
    std::string corrupt = zipWithPassword(password());
    // The first match is the name in the entry's local header, just ahead of its data, so 5000
    // bytes further on is still within the 25000 stored bytes.
    size_t at = corrupt.find("Resources/fonts/Riffic Free.ttf") + 5000;   // inside the stored data
    corrupt[at] = static_cast<char>(corrupt[at] ^ 0x21);
    const std::pair<const char*, std::string> cases[] = {
        {"wrong password", zipWithPassword(password() + "x")},
        {"corrupt entry", corrupt},
    };
    for (const auto& [what, zip] : cases) {
        SCOPED_TRACE(what);
        fs::remove_all(dataDir() + "Resources");
        installArchive(zip, 100);
        KovraRes::unzipResources();
        EXPECT_TRUE(KovraRes::getUnzIsFailed());
        EXPECT_FALSE(KovraRes::getUnzIsDone());
        // Success deletes the prepared archive; a failure leaves it in place.
        EXPECT_TRUE(fs::exists(dataDir() + KovraRes::PREPARED_ARCHIVE));
    }
}

// The content pack's archive, written by the project's own zip writer: our
// reader gives the tree that Info-ZIP's unzip gives, and zip -P's archive of
// that tree unpacks to it again.
TEST_F(InfoZip, ShippedArchiveUnpacksAsInfoZipDoes) {
    const std::string built = std::string(KV_BINARY_DIR) + "/assets/";
    ASSERT_TRUE(fs::exists(built + KovraRes::ARCHIVE_ASSET)) << "build the 'content' target first";
    // The config supplies the first half of the password, and the marker if it sets one; both are
    // needed before unzipResources runs.
    ASSERT_TRUE(eng::Config::loadFile(built + "config.json"));
    const std::string tail = kvtest::readFile(built + KovraRes::PASSWORD_ASSET);
    writeAsset(KovraRes::ARCHIVE_ASSET, kvtest::readFile(built + KovraRes::ARCHIVE_ASSET));
    writeAsset(KovraRes::PASSWORD_ASSET, tail);
    const std::string pw = eng::Config::get("archive.password") + tail;

    // Prepare only, so that the peer reads the archive without its marker.
    KovraRes::unzStarter = [](std::function<void()>) {};
    KovraRes::unzipResources();
    kvtest::TempDir peer;
    // unzip runs inside the peer folder, so its "Resources" tree lands there and becomes the
    // reference.
    ASSERT_EQ(kvtest::runProgram(peer.path(), {"unzip", "-q", "-P", pw, dataDir() + KovraRes::PREPARED_ARCHIVE}), 0);
    const std::vector<TreeEntry> expected = kvtest::readTree(peer / "Resources");
    // Guards against a comparison that passes because both trees are nearly empty.
    ASSERT_GT(expected.size(), 100u);

    // Replaces the starter above that does nothing, so the next calls really unpack.
    runWorkerInline();
    // An empty string means the archive asset installed above is used as it is. The second archive
    // is made from the tree that unzip produced.
    const std::pair<const char*, std::string> archives[] = {
        {"project's writer", ""},
        {"zip -P", zipWithPassword(pw, peer.path())},
    };
    for (const auto& [what, zip] : archives) {
        SCOPED_TRACE(what);
        fs::remove_all(dataDir() + "Resources");
        if (!zip.empty()) installArchive(zip, 777);
        KovraRes::unzipResources();
        ASSERT_TRUE(KovraRes::getUnzIsDone());
        EXPECT_FALSE(KovraRes::getUnzIsFailed());
        const std::vector<TreeEntry> tree = kvtest::readTree(dataDir() + "Resources");
        // Must be fatal: the loop indexes both lists by the same i.
        ASSERT_EQ(tree.size(), expected.size());
        for (size_t i = 0; i < tree.size(); ++i) {
            EXPECT_EQ(tree[i].path, expected[i].path);
            EXPECT_TRUE(tree[i].bytes == expected[i].bytes) << tree[i].path;
        }
    }
}

} // namespace
