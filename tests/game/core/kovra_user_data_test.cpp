/*
 * Checks the enciphered settings store KovraUserData from two sides: through its save and load
 * calls, and through the raw text that lands in eng::Settings. An entry name becomes a settings
 * key with a fixed closing letter, while a value becomes a code whose closing letters vary; both
 * are computed with the key bytes in the static _raw. init() fills _raw from the configuration,
 * from two key assets or from the shipped key, so a test has to put its configuration or assets in
 * place before that call. Log lines and setting writes are read back afterwards to see side
 * effects.
 */
#include <cctype>
#include <climits>
#include <cstdio>
#include <optional>
#include <stdexcept>

#include <gtest/gtest.h>

#include "core/KovraUserData.h"
#include "eng/config.h"
#include "eng/files.h"
#include "eng/journal.h"
#include "eng/settings.h"
#include "game/core_fixture.h"
#include "game/zip_builder.h"

namespace {

class UserData : public kvtest::CoreFixture {
protected:
    // The settings key of an entry, computed here from the stored format
    // rather than by the store: decimal (byte XOR key byte), then 'S'.
    static std::string settingsKeyFor(const std::string& entry, const std::string& key) {
        std::string out;
        for (size_t i = 0; i < entry.size(); ++i) {
            // Without the casts a key byte above 0x7F would be negative where char is signed. 'U'
            // (85) with key byte 0x81 (129) has to give 212, not -44. The key is indexed without
            // wrapping, so it must be at least as long as the entry.
            out += std::to_string(static_cast<unsigned char>(entry[i]) ^ static_cast<unsigned char>(key[i]));
            out += 'S';
        }
        return out;
    }

    // Key material: an ordinary zip whose first entry has 120 bytes and
    // whose second starts with bytes above 0x7F, split across the two assets.
    std::string installKeyMaterial(size_t cut) {
        std::string first;
        // Since 6 * 37 is 222 (0xDE), the bytes cycle through 33, 70, 107, 144, 181 and 218. None
        // is zero and half of them lie above 0x7F.
        for (int i = 0; i < 120; ++i) first.push_back(static_cast<char>(0x21 + (i * 37) % 0xDE));
        const std::string second = "\x81\xFE\x5A\x10\x20";
        std::string zip = kvtest::ZipBuilder().file("k0.bin", first).file("k1.bin", second).bytes();
        // The cut must not lie past the end of the archive, or substr throws. Joining the two
        // assets in this order gives the zip back unchanged.
        writeAsset(KovraUserData::KEY_ASSET_FIRST, zip.substr(0, cut));
        writeAsset(KovraUserData::KEY_ASSET_SECOND, zip.substr(cut));
        // The expected key is the first 3 bytes of the second entry followed by the first 100 of
        // the first, 103 in all. The remaining bytes of both entries must not show up in it.
        return second.substr(0, 3) + first.substr(0, 100);
    }
};

// Every group is 1..3 digits without a leading zero, closed by a letter.
bool wellFormedCode(const std::string& code, const std::string& closers) {
    // Counts the digits of the group being read. "36S4S" passes, "1234S" fails on its fourth digit
    // once the closer comes, and "S" fails because its group is empty.
    size_t digits = 0;
    for (char c : code) {
        if (std::isdigit(static_cast<unsigned char>(c))) {
            ++digits;
            continue;
        }
        if (digits == 0 || digits > 3 || closers.find(c) == std::string::npos) return false;
        digits = 0;
    }
    // Digits left over here belong to a group that was never closed, so "36S4" is rejected.
    return digits == 0;
}

TEST_F(UserData, WorkedExampleUnderTheDefaultKey) {
    KovraUserData::init();
    EXPECT_EQ(KovraUserData::_raw, KovraUserData::SHIPPED_KEY);
    EXPECT_EQ(KovraUserData::_EncryptString("UserXP", true), "36S4S31S4S58S59S");
    // Written straight into the settings, so the load is checked against a fixed stored form and
    // not against what a save would produce. 'U' (85) to 36 and '7' (55) to 70 need the same first
    // key byte.
    eng::Settings::setString("36S4S31S4S58S59S", "70S");
    EXPECT_EQ(KovraUserData::LoadIntData("UserXP", 0), 7);
}

TEST_F(UserData, SameEntryKeyGivesSameSettingsKeyAndValuesAreStoredDifferently) {
    KovraUserData::init();
    const std::string settingsKey = KovraUserData::_EncryptString("resourcespath", true);
    EXPECT_EQ(settingsKey, KovraUserData::_EncryptString("resourcespath", true));
    EXPECT_TRUE(wellFormedCode(settingsKey, "S"));

    const std::string value = "/data/user/0/com.example/files/Resources/";
    KovraUserData::SaveStringData("resourcespath", value);
    const std::string firstCode = eng::Settings::getString(settingsKey);
    KovraUserData::SaveStringData("resourcespath", value);
    const std::string secondCode = eng::Settings::getString(settingsKey);

    // Key and value fix the numbers, so the two codes can differ only in their closing letters.
    // The value is long enough that drawing the same letters twice by chance is very unlikely.
    EXPECT_NE(firstCode, secondCode);
    // Closing letters of values may come only from the first 41 characters of _alphabets; a closer
    // from further on makes the two checks below fail.
    const std::string drawn = KovraUserData::_alphabets.substr(0, 41);
    EXPECT_TRUE(wellFormedCode(firstCode, drawn)) << firstCode;
    EXPECT_TRUE(wellFormedCode(secondCode, drawn)) << secondCode;
    EXPECT_EQ(KovraUserData::_DecryptString(firstCode), value);
    EXPECT_EQ(KovraUserData::LoadStringData("resourcespath", ""), value);
}

TEST_F(UserData, TypedValuesReadBack) {
    KovraUserData::init();
    KovraUserData::SaveIntData("neg", -5);
    // The magnitude of INT_MIN does not fit a positive int, so a reader that parsed the digits
    // first and then negated them would break here.
    KovraUserData::SaveIntData("min", INT_MIN);
    KovraUserData::SaveBoolData("off", false);
    KovraUserData::SaveBoolData("on", true);
    KovraUserData::SaveFloatData("half", 1.5f);
    KovraUserData::SaveFloatData("fine", 0.12345678f);
    KovraUserData::SaveStringData("empty", "");

    EXPECT_EQ(KovraUserData::LoadIntData("neg", 0), -5);
    EXPECT_EQ(KovraUserData::LoadIntData("min", 0), INT_MIN);
    // The defaults are the opposite of the stored values, so a lookup that missed its entry could
    // not pass by accident.
    EXPECT_FALSE(KovraUserData::LoadBoolData("off", true));
    EXPECT_TRUE(KovraUserData::LoadBoolData("on", false));
    EXPECT_FLOAT_EQ(KovraUserData::LoadFloatData("half", 0.0f), 1.5f);
    EXPECT_FLOAT_EQ(KovraUserData::LoadFloatData("fine", 0.0f), 0.123457f);   // six decimals
    EXPECT_EQ(KovraUserData::LoadStringData("empty", "fallback"), "");
    EXPECT_EQ(KovraUserData::LoadIntData("never", 42), 42);

    // Booleans: the word, three letters, the word again.
    auto boolText = [](const std::string& entry) {
        return KovraUserData::_DecryptString(eng::Settings::getString(KovraUserData::_EncryptString(entry, true)));
    };
    std::string on = boolText("on"), off = boolText("off");
    // 4 + 3 + 4 letters for true, and 5 + 3 + 5 for false below. The size is asserted first
    // because substr throws when it starts past the end.
    ASSERT_EQ(on.size(), 11u);
    EXPECT_EQ(on.substr(0, 4), "true");
    EXPECT_EQ(on.substr(7), "true");
    ASSERT_EQ(off.size(), 13u);
    EXPECT_EQ(off.substr(0, 5), "false");
    EXPECT_EQ(off.substr(8), "false");
}

TEST_F(UserData, LegacyPlainEntriesAreTakenOver) {
    KovraUserData::init();
    eng::Settings::setInt("UserXP", 7);
    eng::Settings::setString("photoToShare", "/sdcard/shot.png");
    eng::Settings::setBool("seen", true);
    eng::Settings::setFloat("ratio", 2.25f);
    eng::Settings::setInt("level", 0);   // equal to the default below

    EXPECT_EQ(KovraUserData::LoadIntData("UserXP", 0), 7);
    EXPECT_EQ(KovraUserData::LoadStringData("photoToShare", ""), "/sdcard/shot.png");
    EXPECT_TRUE(KovraUserData::LoadBoolData("seen", false));
    EXPECT_FLOAT_EQ(KovraUserData::LoadFloatData("ratio", 0.0f), 2.25f);
    EXPECT_EQ(KovraUserData::LoadIntData("level", 0), 0);

    // The loads above did this writing: reading an entry that exists only in plain form also
    // stores an enciphered copy under the enciphered name.
    for (const char* entry : {"UserXP", "photoToShare", "seen", "ratio"})
        EXPECT_TRUE(eng::Settings::has(KovraUserData::_EncryptString(entry, true))) << entry;
    // A plain value equal to the caller's default gives the same result as an absent entry, and no
    // copy is made for it.
    EXPECT_FALSE(eng::Settings::has(KovraUserData::_EncryptString("level", true)));

    // From now on the enciphered copy wins; the plain entry stays as it was.
    eng::Settings::setInt("UserXP", 99);
    EXPECT_EQ(KovraUserData::LoadIntData("UserXP", 0), 7);
    EXPECT_EQ(eng::Settings::getInt("UserXP", 0), 99);
}

TEST_F(UserData, UseBeforeInitFailsAndWritesNothing) {
    // Caught by hand because the message is checked as well as the type.
    try {
        KovraUserData::SaveIntData("UserXP", 3);
        FAIL() << "no error before init";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Belum di init");
    }
    // The guard has to throw before anything reaches the settings; a write made first would leave
    // a record here.
    EXPECT_TRUE(eng::Journal::instance().records("setting").empty());
    EXPECT_EQ(logLines(), std::vector<std::string>{"WARNING : Key Belum di set di awal"});

    // The guard has set the key up, so the store works from here on.
    KovraUserData::SaveIntData("UserXP", 3);
    EXPECT_EQ(KovraUserData::LoadIntData("UserXP", 0), 3);
}

TEST_F(UserData, KeyComesFromTheKeyMaterialAndIsNeverKeptOnDisk) {
    // A zip keeps its directory at the end, so the first 57 bytes alone are no usable archive. The
    // key can come out right only if both assets are joined.
    const std::string expected = installKeyMaterial(57);
    KovraUserData::init();
    ASSERT_EQ(KovraUserData::_raw.size(), 103u);
    EXPECT_EQ(KovraUserData::_raw, expected);
    EXPECT_FALSE(eng::Files::exists(eng::Files::writablePath() + KovraUserData::KEY_JOINED_FILE));

    // Key bytes above 0x7F take part as unsigned bytes.
    EXPECT_EQ(KovraUserData::_EncryptString("UserXP", true), settingsKeyFor("UserXP", expected));
    KovraUserData::SaveIntData("UserXP", 12);
    EXPECT_EQ(KovraUserData::LoadIntData("UserXP", 0), 12);
}

TEST_F(UserData, DefaultKeyWhenTheKeyMaterialIsMissingOrUnusable) {
    struct Case {
        const char* what;
        std::optional<std::string> first, second;   // nullopt: asset absent
        // Whether init() is expected to log a line of its own: an absent asset is passed over
        // silently, while material that is present but unusable is reported once.
        bool logged;
    };
    // 99 bytes is one short of the 100 that the key takes from the first entry.
    const std::string firstTooShort =
        kvtest::ZipBuilder().file("k0.bin", std::string(99, 'x')).file("k1.bin", "abc").bytes();
    const std::string oneEntry = kvtest::ZipBuilder().file("k0.bin", std::string(120, 'x')).bytes();
    const Case cases[] = {
        {"first missing", std::nullopt, "abc", false},
        {"second missing", "abc", std::nullopt, false},
        {"not an archive", "not a", " zip at all", true},
        {"first entry short", firstTooShort, "", true},
        {"one entry only", oneEntry, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Assets of the previous round would otherwise still be there. The result is ignored,
        // since there may be nothing to remove.
        std::remove((assetsDir() + KovraUserData::KEY_ASSET_FIRST).c_str());
        std::remove((assetsDir() + KovraUserData::KEY_ASSET_SECOND).c_str());
        // The test is on the optional, not on its text, so an empty string still creates the asset
        // while nullopt leaves it absent.
        if (c.first) writeAsset(KovraUserData::KEY_ASSET_FIRST, *c.first);
        if (c.second) writeAsset(KovraUserData::KEY_ASSET_SECOND, *c.second);
        eng::Journal::instance().clear();
        // The round before left the shipped key in _raw; without this the check below would pass
        // even if init() set nothing.
        KovraUserData::_raw.clear();
        KovraUserData::init();
        EXPECT_EQ(KovraUserData::_raw, KovraUserData::SHIPPED_KEY);
        std::vector<std::string> ours;
        for (const std::string& line : logLines())
            if (line.rfind("KovraUserData:", 0) == 0) ours.push_back(line);
        EXPECT_EQ(ours.size(), c.logged ? 1u : 0u);
        EXPECT_FALSE(eng::Files::exists(eng::Files::writablePath() + KovraUserData::KEY_JOINED_FILE));
    }
}

TEST_F(UserData, ConfiguredKeyAndSeparatorAreUsed) {
    eng::Config::set("userdata.key", "abcdefgh");
    eng::Config::set("userdata.separator", "Q");
    KovraUserData::init();
    EXPECT_EQ(KovraUserData::_raw, "abcdefgh");
    // The entry equals the first two key bytes, so both XOR results are 0. A zero is still written
    // as a digit, and the closer is the configured one.
    EXPECT_EQ(KovraUserData::_EncryptString("ab", true), "0Q0Q");
}

TEST_F(UserData, CipherEdges) {
    KovraUserData::init();
    EXPECT_EQ(KovraUserData::_EncryptString("", false), "");
    EXPECT_EQ(KovraUserData::_DecryptString(""), "");

    const std::string code = KovraUserData::_EncryptString("abc", true);
    EXPECT_EQ(KovraUserData::_DecryptString(code + "123"), "abc");   // digits after the last separator go

    // Longer than the 122-byte key: stored and read back whole.
    std::string longText;
    // 300 characters run past the end of the key twice (2 * 122 = 244), so handling that stopped
    // at the key's end would come back short.
    for (int i = 0; i < 300; ++i) longText.push_back(static_cast<char>('a' + i % 26));
    KovraUserData::SaveStringData("photoToShare", longText);
    EXPECT_EQ(KovraUserData::LoadStringData("photoToShare", ""), longText);

    // Garbage reads as garbage without harm: a huge number, no separators.
    const std::string garbageKey = KovraUserData::_EncryptString("UserXP", true);
    // The number is far beyond the range of a 64-bit integer. Only the return of the load matters
    // here, so its value is dropped.
    eng::Settings::setString(garbageKey, "99999999999999999999999S");
    (void)KovraUserData::LoadIntData("UserXP", 0);
    eng::Settings::setString(garbageKey, "xyz");
    // The entry is present, so its unreadable text gives 0 and false; the defaults 5 and true are
    // for absent entries.
    EXPECT_EQ(KovraUserData::LoadIntData("UserXP", 5), 0);
    EXPECT_FALSE(KovraUserData::LoadBoolData("UserXP", true));
}

} // namespace
