/*
 * Tests text measuring with real font files and the fallback used when a font cannot be loaded.
 * The fixture points the assets root at an empty temporary folder, and tests copy a monospaced
 * system font into it under whatever name they ask for. The journal's log lines show how often a
 * problem was reported. The last test covers the process-wide measurer, which starts with a fixed
 * rule.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "eng/files.h"
#include "eng/fonts.h"
#include "eng/journal.h"
#include "service_test_util.h"
#include "temp_dir.h"

using namespace eng;

namespace {
const char* kMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

struct FontsTest : ::testing::Test {
    kvtest::TempDir assets;
    FontTextMeasurer m;
    void SetUp() override {
        Files::setAssetsRoot(assets.path());
        // A relative path, so the root has to be set first.
        ASSERT_TRUE(Files::createFolder("fonts"));
        Journal::instance().clear();
    }
    void copyFont(const char* from, const std::string& to) {
        std::filesystem::copy_file(from, assets / to, std::filesystem::copy_options::overwrite_existing);
    }
};
} // namespace

TEST_F(FontsTest, MeasuresWithTheFontFileSizeAndSpacing) {
    copyFont(kMono, "fonts/Si Kancil.ttf");   // names hold spaces
    const std::string mono = "fonts/Si Kancil.ttf";
    EXPECT_EQ(m.resolvedFont(mono), assets / mono);

    // Monospaced: every letter advances the same.
    const float one = m.lineWidth(mono, 20, "i", 0);
    EXPECT_GT(one, 5.0f);
    EXPECT_NEAR(m.lineWidth(mono, 20, "iiii", 0), 4 * one, 1.0f);
    EXPECT_NEAR(m.lineWidth(mono, 20, "WWWW", 0), 4 * one, 1.0f);
    // Spacing goes between letters, counted in characters, not bytes.
    const std::string word = "Tarian \xC3\xA9";   // 8 characters, 9 bytes
    // Eight characters have seven gaps, so a spacing of 3 adds 21. Counting the 9 bytes would add
    // 24.
    EXPECT_FLOAT_EQ(m.lineWidth(mono, 20, word, 3) - m.lineWidth(mono, 20, word, 0), 3 * 7);
    EXPECT_EQ(m.lineWidth(mono, 20, "", 5), 0);
    EXPECT_EQ(m.lineWidth(mono, 0, "abc", 0), 0);

    // Sizes scale, whole or not.
    EXPECT_NEAR(m.lineHeight(mono, 40) / m.lineHeight(mono, 20), 2.0f, 0.1f);
    EXPECT_NEAR(m.lineWidth(mono, 30.5f, "iiii", 0) / m.lineWidth(mono, 20, "iiii", 0), 30.5f / 20, 0.05f);
    EXPECT_GT(m.lineHeight(mono, 20), 20.0f);

    // A proportional font really measures differently.
    EXPECT_LT(m.lineWidth(kFallbackFontPath, 20, "iiii", 0), m.lineWidth(mono, 20, "iiii", 0) - 4);
    EXPECT_TRUE(kvtest::logLines().empty());
}

TEST_F(FontsTest, UnusableFontsFallBackWithOneLineEach) {
    ASSERT_TRUE(kvtest::writeFile(assets / "fonts/broken.ttf", "not a font at all"));
    for (const char* path : {"fonts/missing.ttf", "fonts/broken.ttf"}) {
        SCOPED_TRACE(path);
        Journal::instance().clear();
        // Three rounds measure the font six times, yet only one log line may appear: the failure
        // is reported once per path, not per call.
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(m.lineWidth(path, 24, "Rumah Adat", 1), m.lineWidth(kFallbackFontPath, 24, "Rumah Adat", 1));
            EXPECT_FLOAT_EQ(m.lineHeight(path, 24), m.lineHeight(kFallbackFontPath, 24));
        }
        EXPECT_EQ(m.resolvedFont(path), kFallbackFontPath);
        ASSERT_EQ(kvtest::logLines().size(), 1u);
        EXPECT_NE(kvtest::logLines()[0].find(path), std::string::npos);
    }
}

// Fonts come with the resource archive: one asked for before the unpacking
// is used once it is there.
TEST_F(FontsTest, AFontThatArrivesLaterIsUsed) {
    const std::string path = "fonts/RifficFree-Bold.ttf";
    EXPECT_EQ(m.resolvedFont(path), kFallbackFontPath);
    copyFont(kMono, path);
    EXPECT_EQ(m.resolvedFont(path), assets / path);
    // The one line is from the first, failed request. Finding the font later adds none, and the
    // earlier failure must not be remembered as final.
    EXPECT_EQ(kvtest::logLines().size(), 1u);
}

TEST_F(FontsTest, InstallReplacesTheFixedRule) {
    const float fixed = textMeasurer().lineWidth(kMono, 20, "iiii", 0);
    // Four characters at size 20 give 40, or 10 each.
    EXPECT_FLOAT_EQ(fixed, 40);
    auto installed = installFontMeasurer();
    EXPECT_EQ(&textMeasurer(), installed.get());
    EXPECT_NE(textMeasurer().lineWidth(kMono, 20, "iiii", 0), fixed);
    // Null brings the fixed rule back. Without this the installed measurer could affect tests that
    // run later in the same process.
    setTextMeasurer(nullptr);
    EXPECT_FLOAT_EQ(textMeasurer().lineWidth(kMono, 20, "iiii", 0), fixed);
}
