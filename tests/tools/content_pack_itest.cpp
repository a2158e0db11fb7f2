// The shipped assets as the game reads them, checked with Info-ZIP's unzip:
// once for a small pack built here, once for the pack the build made.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include <rapidjson/document.h>

#include "eng/sprite_sheet.h"
#include "eng/zip_reader.h"
#include "kvtools/content_builder.h"
#include "kvtools/process.h"
#include "kvtools/shipped.h"
#include "temp_dir.h"
#include "tools_test_util.h"

using namespace kvtools;
namespace fs = std::filesystem;

namespace {

// A small manifest with at least one line of each kind the builder test looks for. Both packs
// announced by packs.count have a frame, since validation refuses an empty pack. Both password
// parts contain spaces, so losing or trimming one makes unzip fail. The marker.offset of 19999
// lies just under the limit of 20000 that checkShippedAssets applies. The servers are loopback
// addresses.
const char* kSmallManifest = R"(
setting content.server     http://127.0.0.1:9
setting content.key        5e0b9a2d7f4c8e61b3d05a9f2c7e4b18
setting cross.server       http://127.0.0.1:9
setting brand.server       http://127.0.0.1:9
setting store.server       http://127.0.0.1:9
setting store.domain       127.0.0.1
setting page.portal        https://portal.example.invalid/
setting page.channel       https://video.example.invalid/
setting page.website       https://www.example.invalid/
setting page.facebook      https://social.example.invalid/f
setting page.instagram     https://social.example.invalid/i
setting page.twitter       https://social.example.invalid/t
setting page.googleplus    https://social.example.invalid/g
setting app.package        com.kovralabs.quopalindo
setting app.version        1.0.0
setting archive.marker     ZQ9MK2
setting archive.password   "0123456789abcd f"
setting userdata.key       qwzvbkxjplmtrsfgyhqwzvbkx
setting userdata.alphabet  QwErTyUiOpAsDfGhJkLzXcVbNmqWeRtYuIoPaSdFgHjKlZxCvBnM
setting userdata.separator S
option password.tail "tail with space"
option marker.offset 19999
option packs.count 2
frame BGMenu.png 300x200 pack=0
frame SceneBelajar/Peta1.png 60x40 pack=0 text="ACEH\nPeta1"
frame Pakaian1.png 120x120 pack=1 shape=round
image "internal/Exit Dialog/ButtonInstall.png" 80x30
image particles/Partikel1.png 16x16 shape=dot colour=#ffd54f
effect sfx/touch tone=900 len=0.05
voice sfx/propinsi1 say="Aceh"
music sfx/theme notes="C5 E5 G5" beat=0.1
font "fonts/Si Kancil.ttf" from=DejaVuSans.ttf
skeleton bye 100x200 anims=Bye:1.5
asset-image splash/hd_gfx/LogoKovra.png 40x40
)";

std::string text(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

// Reads a big-endian 32-bit number at the given byte; checkPacks passes 16 for the width and 20
// for the height. Data too short gives 0 instead of a read past the end, and a frame with any
// extent then fails its bounds check.
uint32_t pngDimension(const std::vector<uint8_t>& png, size_t at) {
    return png.size() < at + 4 ? 0 : uint32_t(png[at] << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3]);
}

// Every texture pack of the tree read by the engine's own sprite-sheet
// reader: no frame dropped, every frame inside the pack's image.
void checkPacks(const std::string& treeDir) {
    // Counted so that a folder without any .plist fails at the end; otherwise the loop would check
    // nothing and the test would pass.
    size_t packs = 0;
    for (auto& e : fs::directory_iterator(fs::path(treeDir) / "Resources/tpack")) {
        if (e.path().extension() != ".plist") continue;
        ++packs;
        std::string xml = text(kvtest::readBytes(e.path().string()));
        eng::SpriteSheet sheet;
        std::string reason;
        // A fatal assertion leaves only this function, so the calling test carries on with its
        // next statement after a failure here.
        ASSERT_TRUE(eng::parseSpriteSheet(xml.data(), xml.size(), sheet, reason)) << e.path() << ": " << reason;
        EXPECT_EQ(sheet.skipped, 0) << e.path();
        EXPECT_FALSE(sheet.frames.empty()) << e.path();
        fs::path png = e.path();
        png.replace_extension(".png");
        // The sheet must name its picture by bare file name, and that picture must be the .png
        // beside the .plist with the same stem.
        EXPECT_EQ(sheet.textureFile, png.filename().string());
        std::vector<uint8_t> image = kvtest::readBytes(png.string());
        float w = float(pngDimension(image, 16)), h = float(pngDimension(image, 20));
        for (const eng::SheetFrame& f : sheet.frames) {
            EXPECT_LE(f.rect.origin.x + f.rect.size.width, w) << f.name;
            EXPECT_LE(f.rect.origin.y + f.rect.size.height, h) << f.name;
            // Equal widths mean the frame was stored without trimming its sides.
            EXPECT_EQ(f.originalSize.width, f.rect.size.width) << f.name;
        }
    }
    EXPECT_GT(packs, 0u);
}

// Checks assetsDir against what the game expects and the tree it came
// from: the archive without its marker is a zip that unzip, given the
// password made of the configured part and the password asset, unpacks to
// exactly treeDir/Resources; the key-material pair joined is a zip of two
// entries whose key bytes hold bytes above 0x7F and no NUL.
void checkShippedAssets(const std::string& assetsDir, const std::string& treeDir) {
    // Turns a path relative to the assets folder into a full one.
    auto asset = [&](const char* rel) { return (fs::path(assetsDir) / rel).string(); };

    rapidjson::Document cfg;
    std::string cfgText = text(kvtest::readBytes(asset(shipped::kConfig)));
    cfg.Parse(cfgText.c_str());
    ASSERT_TRUE(cfg.IsObject()) << "config.json is not a JSON object";
    // HasMember has to come before the index, because RapidJSON asserts on a member that does not
    // exist. Stopping here also protects the GetString calls below.
    for (const std::string& key : requiredSettings()) {
        ASSERT_TRUE(cfg.HasMember(key.c_str()) && cfg[key.c_str()].IsString()) << key;
    }
    // Settings beyond the required ones must be strings too.
    for (auto it = cfg.MemberBegin(); it != cfg.MemberEnd(); ++it) EXPECT_TRUE(it->value.IsString()) << it->name.GetString();
    const std::string marker = cfg["archive.marker"].GetString();
    // The password exists whole in neither place: the first part comes from the configuration and
    // the rest is the full content of the tail asset. Every byte of that file counts, so a line
    // break added at its end would change the password.
    const std::string password = std::string(cfg["archive.password"].GetString()) +
                                 text(kvtest::readBytes(asset(shipped::kPasswordTail)));

    std::vector<uint8_t> packed = kvtest::readBytes(asset(shipped::kArchive));
    ASSERT_GT(packed.size(), 100u);
    auto markerAt = std::search(packed.begin(), packed.end(), marker.begin(), marker.end()) - packed.begin();
    EXPECT_LT(markerAt, 20000) << "the marker must start within the first 20,000 bytes";

    kvtest::TempDir work;
    // The marker bytes are taken out before unzip sees the file; what is left must be an ordinary
    // zip.
    ASSERT_TRUE(kvtest::writeBytes(work / "dat.zip", kvtest::withoutMarker(packed, marker)));
    auto r = runProcess({"unzip", "-q", "-P", password, work / "dat.zip", "-d", work / "out"}, false, true);
    ASSERT_TRUE(r.started) << "unzip is not installed";
    ASSERT_EQ(r.exitCode, 0) << "unzip could not unpack the archive";
    auto unpacked = kvtest::treeOf(work / "out");
    auto expected = kvtest::treeOf(treeDir);
    // This file lies in the tree but is not expected in the archive. Left in, it would break both
    // the size comparison and the lookup loop.
    expected.erase(".kv-content");
    EXPECT_GT(expected.size(), 3u);
    // Equal counts, together with finding each expected name below, prove that the two sets of
    // files are the same, with nothing extra in the archive.
    EXPECT_EQ(unpacked.size(), expected.size());
    for (auto& [name, bytes] : expected) {
        auto it = unpacked.find(name);
        ASSERT_TRUE(it != unpacked.end()) << name << " is not in the archive";
        // Compared inside EXPECT_TRUE so that a failure prints the name and not the whole content
        // of both files.
        EXPECT_TRUE(it->second == bytes) << name << " differs";
    }
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    for (auto& [name, bytes] : unpacked) EXPECT_EQ(name.rfind("Resources/", 0), 0u) << name;

    // Joined as the game joins them.
    std::vector<uint8_t> keys = kvtest::readBytes(asset(shipped::kKeyPartA));
    std::vector<uint8_t> b = kvtest::readBytes(asset(shipped::kKeyPartB));
    ASSERT_FALSE(keys.empty());
    ASSERT_FALSE(b.empty());
    // The order matters: part A holds the beginning of the zip and part B the rest.
    keys.insert(keys.end(), b.begin(), b.end());
    ASSERT_TRUE(kvtest::writeBytes(work / "tbbt.zip", keys));
    {
        // The engine's zip reader is what the game takes the key with.
        eng::ZipReader reader;
        ASSERT_TRUE(reader.open(work / "tbbt.zip"));
        std::vector<uint8_t> first, second;
        // Entries are taken by position, not by name, so their order in the zip is part of what
        // the game relies on. The sizes match the need table further down.
        ASSERT_TRUE(reader.readAt(0, first));
        ASSERT_TRUE(reader.readAt(1, second));
        EXPECT_GE(first.size(), 100u);
        EXPECT_GE(second.size(), 3u);
    }
    // The -Z1 switch makes unzip print bare entry names, one per line, which the loop below splits
    // into a list.
    auto list = runProcess({"unzip", "-Z1", work / "tbbt.zip"}, true);
    ASSERT_EQ(list.exitCode, 0);
    std::istringstream names(list.output);
    std::vector<std::string> entries;
    for (std::string line; std::getline(names, line);) entries.push_back(line);
    ASSERT_GE(entries.size(), 2u);
    // How many leading bytes of each entry are examined: 100 of the first and 3 of the second.
    // Bytes after these may have any value.
    const size_t need[2] = {100, 3};
    for (size_t i = 0; i < 2; ++i) {
        auto data = runProcess({"unzip", "-p", work / "tbbt.zip", entries[i]}, true);
        ASSERT_EQ(data.exitCode, 0);
        ASSERT_GE(data.output.size(), need[i]) << entries[i];
        std::string used = data.output.substr(0, need[i]);
        EXPECT_EQ(used.find('\0'), std::string::npos) << entries[i] << ": the key may hold no NUL";
        // The cast is needed because plain char may be signed; a byte such as 0xE9 would then be
        // negative and never compare greater than 0x7F.
        EXPECT_TRUE(std::any_of(used.begin(), used.end(), [](char c) { return static_cast<unsigned char>(c) > 0x7F; }))
            << entries[i] << ": key bytes above 0x7F catch signed-byte faults";
    }
}

// A build into the folder's assets/, tree/ and cache/, with tones for voices.
BuildOptions quietBuildIn(const kvtest::TempDir& dir) {
    BuildOptions o;
    o.assetsDir = dir / "assets";
    o.treeDir = dir / "tree";
    o.cacheDir = dir / "cache";
    // Without speech, the voice lines become tones, so the build does not depend on a speech
    // program. The summary counts them as toneVoices.
    o.speech = false;
    return o;
}

} // namespace

TEST(ContentPack, SmallPackShipsWhatTheGameReads) {
    kvtest::TempDir dir;
    ManifestError err;
    auto m = parseManifest(kSmallManifest, err);
    ASSERT_TRUE(m) << err.line << ": " << err.message;
    BuildOptions o = quietBuildIn(dir);
    BuildSummary sum;
    std::string error;
    ASSERT_TRUE(buildContentPack(*m, o, sum, error)) << error;
    // The manifest has one voice line; its effect and its music are not counted as voices.
    EXPECT_EQ(sum.toneVoices, 1u);

    // A sample across the kinds: the list of pack 0, the picture of pack 1, each sort of sound,
    // the font and the three files of one skeleton. Names with spaces are included on purpose.
    const char* expectedFiles[] = {"tpack/Pelvaroka-0.plist", "tpack/Pelvaroka-1.png", "internal/Exit Dialog/ButtonInstall.png",
                                   "sfx/touch.ogg", "sfx/propinsi1.ogg", "sfx/theme.ogg", "fonts/Si Kancil.ttf",
                                   "spine/bye.json", "spine/bye.atlas", "spine/bye.png"};
    for (const char* f : expectedFiles) EXPECT_TRUE(fs::exists(dir / ("tree/Resources/" + std::string(f)))) << f;
    // An asset-image goes straight to the assets folder and not into the tree that gets archived.
    EXPECT_TRUE(fs::exists(dir / "assets/splash/hd_gfx/LogoKovra.png"));
    EXPECT_EQ(text(kvtest::readBytes(dir / "assets/internal/data/log_xs.bdc")), "tail with space");
    checkShippedAssets(dir / "assets", dir / "tree");
    checkPacks(dir / "tree");
}

// Building twice into the same folders must work, so the builder has to recognise its own earlier
// output. The key file must come out byte for byte the same the second time.
TEST(ContentPack, RebuildKeepsTheKeyMaterialAndRefusesForeignFolders) {
    kvtest::TempDir dir;
    ManifestError err;
    auto m = parseManifest(kSmallManifest, err);
    ASSERT_TRUE(m);
    BuildOptions o = quietBuildIn(dir);
    BuildSummary sum;
    std::string error;
    ASSERT_TRUE(buildContentPack(*m, o, sum, error)) << error;
    auto first = kvtest::readBytes(dir / "assets/internal/data/aadt.kovra");
    ASSERT_TRUE(buildContentPack(*m, o, sum, error)) << error;
    EXPECT_EQ(kvtest::readBytes(dir / "assets/internal/data/aadt.kovra"), first);

    // A folder with files the builder did not make is never cleared.
    kvtest::writeBytes(dir / "mine/keep.txt", {'x'});
    // Only the assets folder changes; tree and cache are still those of the builds that succeeded,
    // so the refusal can only come from the foreign file.
    o.assetsDir = dir / "mine";
    EXPECT_FALSE(buildContentPack(*m, o, sum, error));
    EXPECT_NE(error.find("refusing"), std::string::npos) << error;
    EXPECT_TRUE(fs::exists(dir / "mine/keep.txt"));
}

// Runs the same checks on the output of the real build, which must exist beforehand. Here the tree
// is in a folder called content, not tree.
TEST(ContentPack, TheBuildsOwnAssetsUnpackToItsTree) {
    std::string assets = std::string(KV_BINARY_DIR) + "/assets";
    std::string tree = std::string(KV_BINARY_DIR) + "/content";
    ASSERT_TRUE(fs::exists(assets + "/" + shipped::kArchive))
        << "no content pack in " << assets << ": build the 'content' target first";
    checkShippedAssets(assets, tree);
    checkPacks(tree);
}
