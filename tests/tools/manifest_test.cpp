#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "kvtools/content_builder.h"
#include "kvtools/manifest.h"
#include "kvtools/sheet.h"
#include "temp_dir.h"

using namespace kvtools;

namespace {

const std::string kShipped = std::string(KV_SOURCE_DIR) + "/tools/content/manifest.txt";

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a failed
// load the caller gets an empty manifest and goes on to fail in its own checks instead of
// dereferencing nothing.
Manifest loadShipped() {
    ManifestError err;
    auto m = loadManifest(kShipped, err);
    EXPECT_TRUE(m) << kShipped << ":" << err.line << ": " << err.message;
    return m ? *m : Manifest{};
}

} // namespace

TEST(Manifest, ReadsEveryKindWithItsAttributes) {
    ManifestError err;
    auto m = parseManifest(R"(# comment
frame  Pakaian1.png 400x300 pack=2 text="PIDIE\nPakaian1" colour=#102030 shape=round
image  "fonts dir/Si Kancil.png" 10x20       # trailing comment
asset-image splash/hd_gfx/Logo.png 5x5
voice  sfx/disebut say="di \"sebut\""
effect sfx/touch tone=900-450 len=0.1 wave=square
music  sfx/theme notes="C5 - A#4" beat=0.2
font   "fonts/Curse Casual.ttf" from=DejaVuSans.ttf
skeleton bye 300x460 anims=Bye:1.5,Idle:2:wave
setting app.version 1.0.0
option marker.offset 10
)", err);
    ASSERT_TRUE(m) << err.line << ": " << err.message;
    ASSERT_EQ(m->entries.size(), 8u);
    const ManifestEntry& f = m->entries[0];
    EXPECT_EQ(f.kind, EntryKind::Frame);
    EXPECT_EQ(f.pack, 2);
    EXPECT_EQ(f.width, 400);
    EXPECT_EQ(f.height, 300);
    EXPECT_EQ(f.text, "PIDIE\nPakaian1");
    EXPECT_EQ(f.shape, Shape::Round);
    ASSERT_TRUE(f.colour);
    EXPECT_EQ(f.colour->g, 0x20);
    EXPECT_EQ(m->entries[1].name, "fonts dir/Si Kancil.png");
    EXPECT_EQ(m->entries[1].text, "");  // no text given: only the name as a small tag
    EXPECT_EQ(m->entries[1].tag, "Si Kancil");
    EXPECT_EQ(f.tag, "");
    EXPECT_TRUE(m->entries[2].packaged);
    EXPECT_EQ(m->entries[3].say, "di \"sebut\"");
    EXPECT_EQ(m->entries[4].tone.endHz, 450);
    EXPECT_EQ(m->entries[4].tone.wave, Wave::Square);
    EXPECT_EQ(m->entries[5].notes.size(), 3u);
    EXPECT_EQ(m->entries[5].notes[1], 0);
    EXPECT_EQ(m->entries[6].from, "DejaVuSans.ttf");
    ASSERT_EQ(m->entries[7].animations.size(), 2u);
    EXPECT_EQ(m->entries[7].animations[0].motion, Motion::Wave);  // "Bye" waves by default
    EXPECT_EQ(m->entries[7].animations[1].seconds, 2);
    EXPECT_EQ(m->settings.at("app.version"), "1.0.0");
    EXPECT_EQ(m->option("marker.offset"), "10");
}

TEST(Manifest, RejectsBadLinesNamingTheLine) {
    // A row holds the text to parse, the line the error must name, counted from 1, and a fragment
    // of the expected message.
    struct Case {
        const char* text;
        int line;
        const char* says;
    };
    const Case cases[] = {
        {"frame a.png 10x10 pack=0\nframe a.png 20x20 pack=1", 2, "twice"},
        {"image a.png 10x10\nimage a.png 10x10", 2, "twice"},
        {"voice sfx/a say=x\neffect sfx/a tone=1 len=1", 2, "twice"},
        {"frame a.png 10 pack=0", 1, "size"},
        {"frame a.png 0x10 pack=0", 1, "size"},
        {"frame a.png 5000x10 pack=0", 1, "size"},
        {"frame a.png 10x10", 1, "pack"},
        {"image ../escape.png 10x10", 1, "unsafe"},
        {"image /abs.png 10x10", 1, "unsafe"},
        {"image a\\b.png 10x10", 1, "unsafe"},
        {"image a.png 10x10 colour=red", 1, "colour"},
        {"image a.png 10x10 size=3", 1, "unknown attribute"},
        {"\n\nvoice sfx/a say=\"open", 3, "quote"},
        {"effect sfx/a tone=0 len=1", 1, "tone"},
        {"music sfx/a notes=\"H4\" beat=0.1", 1, "notes"},
        {"font fonts/a.ttf from=../etc/passwd", 1, "from"},
        {"skeleton a 10x10 anims=Idle", 1, "NAME:SECONDS"},
        {"skeleton a 10x10 anims=Idle:1,Idle:2", 1, "twice"},
        {"asset-frame a.png 10x10 pack=0", 1, "resource tree"},
        {"picture a.png 10x10", 1, "unknown kind"},
        {"setting a 1\nsetting a 2", 2, "twice"},
    };
    for (const Case& c : cases) {
        // Created anew for each row, so a line number left by an earlier row cannot make a later
        // one pass.
        ManifestError err;
        EXPECT_FALSE(parseManifest(c.text, err)) << c.text;
        EXPECT_EQ(err.line, c.line) << c.text;
        EXPECT_NE(err.message.find(c.says), std::string::npos) << c.text << " -> " << err.message;
    }
}

TEST(Manifest, IncludedListsJoinInPlaceAndErrorsNameTheirFile) {
    kvtest::TempDir dir;
    kvtest::writeFile(dir / "main.txt", "image a.png 10x10\ninclude part.txt\nimage c.png 10x10\n");
    kvtest::writeFile(dir / "part.txt", "# a part\nimage b.png 10x10\n");
    ManifestError err;
    auto m = loadManifest(dir / "main.txt", err);
    ASSERT_TRUE(m) << err.file << ":" << err.line << ": " << err.message;
    ASSERT_EQ(m->entries.size(), 3u);
    EXPECT_EQ(m->entries[1].name, "b.png");
    EXPECT_EQ(m->entries[2].name, "c.png");

    struct Case {
        const char* part;
        const char* file;
        int line;
        const char* says;
    };
    const Case cases[] = {
        {"image a.png 10x10\n", "part.txt", 1, "twice"},     // a name given in another list
        {"\nimage x.png 0x1\n", "part.txt", 2, "size"},
        {"include part.txt\n", "part.txt", 1, "nested"},     // a cycle ends
        {"include ../up.txt\n", "part.txt", 1, "safe"},
        {"include missing.txt\n", "part.txt", 1, "cannot read"},
    };
    for (const Case& c : cases) {
        kvtest::writeFile(dir / "part.txt", c.part);
        EXPECT_FALSE(loadManifest(dir / "main.txt", err)) << c.part;
        EXPECT_EQ(err.file.substr(err.file.rfind('/') + 1), c.file) << c.part;
        EXPECT_EQ(err.line, c.line) << c.part;
        EXPECT_NE(err.message.find(c.says), std::string::npos) << c.part << " -> " << err.message;
    }
}

TEST(Manifest, ValidationCatchesWhatOneLineCannotShow) {
    ManifestError perr;
    // Two packs with one frame each, the smallest manifest in which a single change can empty a
    // pack or point past the last one.
    auto base = parseManifest("option packs.count 2\nframe a.png 10x10 pack=0\nframe b.png 10x10 pack=1\n", perr);
    ASSERT_TRUE(base);
    Manifest good = loadShipped();
    base->settings = good.settings;
    std::string err;
    // The unchanged manifest must be valid first; otherwise the rows below could fail for a reason
    // other than their own change.
    ASSERT_TRUE(validateManifest(*base, err)) << err;

    struct Case {
        const char* what;
        std::function<void(Manifest&)> change;
        const char* says;
    };
    // Each change breaks one rule. With a count of 2 the valid pack numbers are 0 and 1, so moving
    // entry 1 to pack 2 goes too far, and moving it to pack 0 leaves pack 1 empty. The two
    // overwrite rows add a picture whose name is that of a file the builder itself produces, one
    // in the tree and one among the packaged assets.
    const Case cases[] = {
        {"frame beyond the packs", [](Manifest& m) { m.entries[1].pack = 2; }, "pack 2"},
        {"an empty pack", [](Manifest& m) { m.entries[1].pack = 0; }, "no frames"},
        {"a picture over a pack", [](Manifest& m) {
             ManifestEntry e; e.kind = EntryKind::Image; e.name = "tpack/Pelvaroka-1.png"; e.width = e.height = 4;
             m.entries.push_back(e); }, "overwrite"},
        {"a packaged file over the archive", [](Manifest& m) {
             ManifestEntry e; e.kind = EntryKind::Image; e.packaged = true; e.name = "internal/data/kovra.app";
             e.width = e.height = 4; m.entries.push_back(e); }, "overwrite"},
        {"a missing setting", [](Manifest& m) { m.settings.erase("page.twitter"); }, "page.twitter"},
        {"a 5-letter marker", [](Manifest& m) { m.settings["archive.marker"] = "ABCDE"; }, "archive.marker"},
        {"a short password part", [](Manifest& m) { m.settings["archive.password"] = "short"; }, "archive.password"},
        {"a repeated letter", [](Manifest& m) { m.settings["userdata.alphabet"][1] = 'Q'; }, "userdata.alphabet"},
        {"a lower-case separator", [](Manifest& m) { m.settings["userdata.separator"] = "s"; }, "userdata.separator"},
        {"an upper-case content key", [](Manifest& m) { m.settings["content.key"][0] = 'E'; }, "content.key"},
    };
    for (const Case& c : cases) {
        // Works on a copy, so changes do not add up from row to row.
        Manifest m = *base;
        c.change(m);
        EXPECT_FALSE(validateManifest(m, err)) << c.what;
        EXPECT_NE(err.find(c.says), std::string::npos) << c.what << " -> " << err;
        // Apart from the row that shortens it, every changed manifest still holds the real
        // password part, so a message that quoted it would be caught here.
        EXPECT_EQ(err.find(good.settings.at("archive.password")), std::string::npos) << "never a secret in a message";
    }
}

TEST(ShippedManifest, IsValidAndEveryPackFitsItsSheet) {
    Manifest m = loadShipped();
    std::string err;
    ASSERT_TRUE(validateManifest(m, err)) << err;
    // Frames grouped by pack number, in manifest order, as input for the packer.
    std::map<int, std::vector<SheetItem>> packs;
    for (const ManifestEntry& e : m.entries)
        if (e.kind == EntryKind::Frame) packs[e.pack].push_back({e.name, e.width, e.height});
    EXPECT_EQ(packs.size(), 6u);
    for (auto& [pack, items] : packs) {
        // Lays out each pack with a limit of 4096 and a padding of 2, as the sheet tests do. An
        // empty result means the pictures of that pack no longer fit on one sheet, so adding or
        // enlarging frames can make this fail.
        auto layout = packShelves(items, 4096, 2);
        ASSERT_TRUE(layout) << "pack " << pack;
        for (const PlacedFrame& f : layout->frames) {
            EXPECT_GE(f.x, 0);
            EXPECT_GE(f.y, 0);
            EXPECT_LE(f.x + f.width, layout->width) << f.name;
            EXPECT_LE(f.y + f.height, layout->height) << f.name;
        }
    }
    EXPECT_EQ(m.settings.at("content.key"), "5e0b9a2d7f4c8e61b3d05a9f2c7e4b18");
    EXPECT_EQ(m.settings.at("userdata.key").size(), 122u);
    EXPECT_EQ(m.settings.at("app.package"), "com.kovralabs.quopalindo");
}

// The names the game builds from its tables: each category's 33 pictures
// and item voices, the 33 maps and province voices, the characters'
// animations.
TEST(ShippedManifest, HoldsEveryNameTheGameBuildsFromItsTables) {
    Manifest m = loadShipped();
    std::set<std::string> frames, sounds;
    // Animation names by skeleton name.
    std::map<std::string, std::set<std::string>> anims;
    for (const ManifestEntry& e : m.entries) {
        if (e.kind == EntryKind::Frame) frames.insert(e.name);
        if (e.kind == EntryKind::Voice || e.kind == EntryKind::Effect || e.kind == EntryKind::Music)
            sounds.insert(e.name);
        for (const AnimationSpec& a : e.animations) anims[e.name].insert(a.name);
    }
    // The two lists run in parallel: the same index is the same category, although the stems
    // differ. For index 4 and n = 7 the names are "AlatMusik7.png" and "sfx/musik7", so a change
    // of order in one list needs the same change in the other.
    const char* pictures[] = {"Pakaian", "Rumah", "Tarian", "Senjata", "AlatMusik", "Makanan"};
    const char* voices[] = {"pakaian", "rumah", "tarian", "senjata", "musik", "makanan"};
    for (int n = 1; n <= 33; ++n) {
        for (int c = 0; c < 6; ++c) {
            EXPECT_TRUE(frames.count(pictures[c] + std::to_string(n) + ".png")) << pictures[c] << n;
            EXPECT_TRUE(sounds.count("sfx/" + std::string(voices[c]) + std::to_string(n))) << voices[c] << n;
        }
        EXPECT_TRUE(frames.count("SceneBelajar/Peta" + std::to_string(n) + ".png")) << n;
        EXPECT_TRUE(sounds.count("sfx/propinsi" + std::to_string(n))) << n;
    }
    // Indexing creates an empty set for a skeleton that is not there, so a missing character is
    // reported as missing animations and does not crash the test.
    for (const char* chara : {"CharaCowok", "CharaCewek"})
        for (const char* a : {"Idle", "Klik", "ResultSalah", "ResultBenar", "ResultSedih", "ResultSenang"})
            EXPECT_TRUE(anims[chara].count(a)) << chara << " " << a;
    EXPECT_TRUE(anims["bye"].count("Bye"));
}
