#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "eng/files.h"
#include "eng/journal.h"
#include "eng/settings.h"
#include "eng/settings_file.h"
#include "service_test_util.h"
#include "temp_dir.h"

using namespace eng;

namespace {
struct SettingsTest : ::testing::Test {
    kvtest::TempDir dir;
    std::string file;
    void SetUp() override {
        // The writable path has to be set before the first use of Settings, because an open()
        // without an argument puts settings.db in that folder.
        Files::setWritablePath(dir.path());
        file = dir / "settings.db";
        Journal::instance().clear();
    }
    // Settings is static and outlives the fixture object, so an unclosed store would carry its
    // values and path into the next test.
    void TearDown() override { Settings::close(); }
    // Closing first drops the live store, so the reads that follow are answered from the file and
    // not from values still in memory.
    void reopen() {
        Settings::close();
        Settings::open();
    }
};

std::vector<std::string> corruptCopies(const std::string& folder) {
    std::vector<std::string> out;
    for (auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().filename().string().find(".corrupt-") != std::string::npos) out.push_back(e.path().filename());
    // directory_iterator gives no fixed order; sorting makes the result the same on each run.
    std::sort(out.begin(), out.end());
    return out;
}
} // namespace

TEST_F(SettingsTest, TypedValuesSurviveReopenAndDefaultsFillGaps) {
    Settings::open();
    EXPECT_EQ(Settings::path(), file);
    EXPECT_FALSE(Settings::has("MUSIC"));
    EXPECT_TRUE(Settings::getBool("MUSIC", true));
    EXPECT_EQ(Settings::getInt("USER_LANG", 7), 7);
    EXPECT_EQ(Settings::getString("APP_VERSION", "1.0.0"), "1.0.0");

    Settings::setBool("MUSIC", false);
    Settings::setInt("USER_LANG", -5);
    Settings::setFloat("ZIP", 0.1f);
    // The largest finite float: a text form rounded upwards would no longer read back as a finite
    // value.
    Settings::setFloat("BIG", 3.4028235e38f);
    // An empty string is a stored value, not a missing one: after the reopen has() is true and the
    // "1.0.0" fallback must not appear.
    Settings::setString("APP_VERSION", "");
    // The explicit length 5 keeps the bytes after the embedded zero; built from the bare literal,
    // the string would end after "a".
    Settings::setString("bytes", std::string("a\0b\xff\n", 5));
    reopen();
    EXPECT_FALSE(Settings::getBool("MUSIC", true));
    EXPECT_EQ(Settings::getInt("USER_LANG", 0), -5);
    EXPECT_EQ(Settings::getFloat("ZIP", 0), 0.1f);   // exact, not rounded
    EXPECT_EQ(Settings::getFloat("BIG", 0), 3.4028235e38f);
    EXPECT_TRUE(Settings::has("APP_VERSION"));
    EXPECT_EQ(Settings::getString("APP_VERSION", "1.0.0"), "");
    EXPECT_EQ(Settings::getString("bytes"), std::string("a\0b\xff\n", 5));

    Settings::remove("MUSIC");
    reopen();
    EXPECT_FALSE(Settings::has("MUSIC"));
    EXPECT_TRUE(Settings::getBool("MUSIC", true));
}

// The getters read the stored text, whichever setter wrote it.
TEST_F(SettingsTest, GettersParseStoredText) {
    // One stored text and what each typed getter must make of it. Text that is no number gives the
    // fallback, so "true" reads as int 42. "3.75" loses its fraction as an int and gives 3, and
    // "99999999999" stops at the int maximum 2147483647 while the float getter still returns 1e11.
    struct Case {
        const char* text;
        bool b;
        int i;
        float f;
    };
    // Fallbacks below: bool true, int 42, float 2.5.
    const Case cases[] = {
        {"true", true, 42, 2.5f},   {"false", false, 42, 2.5f},    {"1", true, 1, 1.0f},
        {"0", false, 0, 0.0f},      {"-17", true, -17, -17.0f},    {"3.75", true, 3, 3.75f},
        {"abc", true, 42, 2.5f},    {"", true, 42, 2.5f},          {"99999999999", true, 2147483647, 1e11f},
    };
    Settings::open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The same key is overwritten on each pass, so a getter that held on to an earlier parsed
        // value would fail on the next row.
        Settings::setString("k", c.text);
        EXPECT_EQ(Settings::getBool("k", true), c.b);
        EXPECT_EQ(Settings::getInt("k", 42), c.i);
        EXPECT_FLOAT_EQ(Settings::getFloat("k", 2.5f), c.f);
        EXPECT_EQ(Settings::getString("k", "x"), c.text);
    }
    Settings::setBool("b", true);
    EXPECT_EQ(Settings::getString("b"), "true");
    Settings::setInt("i", 12);
    EXPECT_EQ(Settings::getString("i"), "12");
}

// Keys are any bytes: the user-data store writes enciphered keys made of
// digits and letters, often beginning with a digit.
TEST_F(SettingsTest, AnyKeyTextIsItsOwnEntry) {
    // Close neighbours on purpose: "0" and "00", "A" and "a", and two keys that differ only after
    // a zero byte. The empty key and one of 5000 bytes cover the extremes of length.
    const std::vector<std::string> keys = {
        "105Q97Q115Q", "0", "00", "7abc", "abc7", "A", "a", std::string("k\0x", 3), std::string("k\0y", 3),
        "with space", "=", "\n", "\xff\xfe", std::string(5000, 'z'), "", "settings.db",
    };
    Settings::open();
    // Each value is the key's own index, so two keys folded into one would show: if "0" and "00"
    // shared an entry, index 1 would read back as 2.
    for (size_t i = 0; i < keys.size(); ++i) Settings::setInt(keys[i], static_cast<int>(i));
    reopen();
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(Settings::getInt(keys[i], -1), static_cast<int>(i)) << i;
}

TEST_F(SettingsTest, EverySetIsJournalledWithKeyAndTypeButNoValue) {
    Settings::open();
    Settings::setBool("MUSIC", true);
    Settings::setInt("n", 31337);
    Settings::setFloat("f", 1.5f);
    Settings::setString("secretish", "hunter2");
    Settings::setString("secretish", "hunter2");   // unchanged, still a set
    auto recs = Journal::instance().records("setting");
    // An ASSERT, since the loop below indexes the five rows of want by record number.
    ASSERT_EQ(recs.size(), 5u);
    const char* want[][2] = {{"MUSIC", "bool"}, {"n", "int"}, {"f", "float"}, {"secretish", "string"},
                             {"secretish", "string"}};
    for (size_t i = 0; i < recs.size(); ++i) {
        EXPECT_EQ(recs[i].str("key"), want[i][0]);
        EXPECT_EQ(recs[i].str("type"), want[i][1]);
        // Searching the whole serialised record finds a leaked value under whatever field name it
        // might sit.
        std::string json = recs[i].toJson();
        EXPECT_EQ(json.find("31337"), std::string::npos);
        EXPECT_EQ(json.find("hunter2"), std::string::npos);
    }
}

TEST_F(SettingsTest, StoreOpensByItselfAndWritesOnlyTheStoreFile) {
    Settings::setInt("x", 1);   // no open(): the default file in the writable directory
    EXPECT_EQ(Settings::path(), file);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
    // A temporary left by an interrupted write is not taken for the store.
    ASSERT_TRUE(kvtest::writeFile(file + ".tmp", "half"));
    reopen();
    EXPECT_EQ(Settings::getInt("x", 0), 1);
    EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
}

// Three writes: the file then holds a, b and c, and its previous copy a and b.
// A damaged file falls back to that copy: only c is lost.
TEST_F(SettingsTest, DamagedFileFallsBackToThePreviousCopy) {
    Settings::open();
    Settings::setString("a", "one");
    Settings::setInt("b", 2);
    Settings::setBool("c", true);
    Settings::close();
    const std::string good = kvtest::readFile(file);
    const std::string previous = kvtest::readFile(file + ".prev");
    ASSERT_FALSE(previous.empty());

    std::string flipped = good;
    flipped[flipped.size() / 2] ^= 0x20;
    std::string flippedPrevious = previous;
    flippedPrevious[20] ^= 0x01;
    struct Case {
        const char* what;
        std::string file;
        std::optional<std::string> previous;   // none: no previous copy
        bool fromPrevious;
    };
    const Case cases[] = {
        {"truncated", good.substr(0, good.size() - 3), previous, true},
        {"flipped byte", flipped, previous, true},
        {"empty", "", previous, true},
        {"other text", "MUSIC=true\n", previous, true},
        {"extra tail", good + "x", previous, true},
        {"previous damaged too", flipped, flippedPrevious, false},
        {"no previous copy", flipped, std::nullopt, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(kvtest::writeFile(file, c.file));
        std::filesystem::remove(file + ".prev");
        if (c.previous) {
            ASSERT_TRUE(kvtest::writeFile(file + ".prev", *c.previous));
        }
        Journal::instance().clear();
        Settings::open();
        EXPECT_EQ(Settings::getString("a", "-"), c.fromPrevious ? "one" : "-");
        EXPECT_EQ(Settings::getInt("b", -1), c.fromPrevious ? 2 : -1);
        EXPECT_FALSE(Settings::has("c"));
        ASSERT_EQ(kvtest::logLines().size(), 1u);
        EXPECT_NE(kvtest::logLines()[0].find(c.fromPrevious ? "previous copy" : "defaults"), std::string::npos)
            << kvtest::logLines()[0];
        // Kept byte for byte under a fresh name, earlier copies untouched.
        EXPECT_EQ(kvtest::readFile(file + ".corrupt-" + std::to_string(i + 1)), c.file);
        EXPECT_EQ(corruptCopies(dir.path()).size(), i + 1);
        // The store writes a new, sound file and keeps going from there.
        Settings::setInt("d", 4);
        reopen();
        EXPECT_EQ(Settings::getInt("d", 0), 4);
        EXPECT_EQ(Settings::getString("a", "-"), c.fromPrevious ? "one" : "-");
        Settings::close();
    }
}

// A crash after a damaged file was moved aside, before the next write,
// leaves no file: the previous copy still stands in for it.
TEST_F(SettingsTest, MissingFileBesideAPreviousCopyUsesTheCopy) {
    Settings::open();
    Settings::setInt("xp", 7);
    Settings::setInt("xp", 8);
    Settings::close();
    std::filesystem::remove(file);
    Journal::instance().clear();
    Settings::open();
    EXPECT_EQ(Settings::getInt("xp", 0), 7);
    EXPECT_EQ(kvtest::logLines().size(), 1u);
    // Without either file the store is fresh and quiet.
    Settings::close();
    std::filesystem::remove(file);
    std::filesystem::remove(file + ".prev");
    Journal::instance().clear();
    Settings::open();
    EXPECT_FALSE(Settings::has("xp"));
    EXPECT_TRUE(kvtest::logLines().empty());
}

TEST_F(SettingsTest, UnwritableStoreKeepsValuesInMemoryAndLogsOnce) {
    // The parent folder does not exist, so the file cannot be written. Two sets follow, yet one
    // log line is expected: the failure is not reported again for the second set.
    Settings::open(dir / "missing-folder/settings.db");
    Settings::setInt("a", 1);
    Settings::setInt("b", 2);
    EXPECT_EQ(Settings::getInt("a", 0), 1);
    EXPECT_EQ(Settings::getInt("b", 0), 2);
    EXPECT_EQ(kvtest::logLines().size(), 1u);
}

// Every cut of a sound file is refused, and a whole one reads back.
TEST(SettingsFile, EncodeDecodeAndEveryTruncation) {
    SettingMap values = {
        {"MUSIC", {SettingType::Bool, "true"}},
        {std::string("\0k", 2), {SettingType::String, std::string("v\0", 2)}},
        {"n", {SettingType::Int, "-3"}},
        {"f", {SettingType::Float, "0.1"}},
    };
    const std::string bytes = settings_file::encode(values);
    SettingMap back;
    std::string reason;
    ASSERT_TRUE(settings_file::decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), back, reason));
    EXPECT_EQ(back, values);
    // The first pass enters with back still holding the four entries decoded above, so the
    // emptiness check shows that a failed decode clears its output.
    for (size_t n = 0; n < bytes.size(); ++n) {
        ASSERT_FALSE(settings_file::decode(reinterpret_cast<const uint8_t*>(bytes.data()), n, back, reason)) << n;
        EXPECT_TRUE(back.empty());
        EXPECT_FALSE(reason.empty());
    }
    // No settings still encode to at least one byte: the loop above has shown that zero bytes are
    // refused, while this result must decode.
    const std::string none = settings_file::encode({});
    EXPECT_TRUE(settings_file::decode(reinterpret_cast<const uint8_t*>(none.data()), none.size(), back, reason));
    EXPECT_TRUE(back.empty());
}
