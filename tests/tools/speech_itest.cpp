// espeak-ng as a child process.
#include <gtest/gtest.h>

#include <filesystem>

#include "kvtools/process.h"
#include "kvtools/speech.h"
#include "temp_dir.h"

using namespace kvtools;

// The second text starts with a dash, so it would be read as options if it reached espeak-ng as a
// bare argument. The length check shows it was spoken.
TEST(Speech, SpeaksIndonesianTextEvenWhenItLooksLikeAnOption) {
    if (!findProgram("espeak-ng")) GTEST_SKIP() << "espeak-ng is not installed; the builder uses tones then";
    kvtest::TempDir dir;
    Speaker s("id", dir / "work");
    ASSERT_TRUE(s.available());
    for (const char* text : {"Sumatera Utara", "-v en --help"}) {
        auto pcm = s.speak(text);
        ASSERT_TRUE(pcm) << text;
        EXPECT_GT(pcm->seconds(), 0.3) << text;
        EXPECT_GT(pcm->rate, 8000) << text;
    }
    // is_empty throws for a path that does not exist, so the work folder must outlive the calls
    // while its files go.
    EXPECT_TRUE(std::filesystem::is_empty(dir / "work")) << "work files are removed";
}

TEST(Process, ReportsExitCodesOutputAndMissingPrograms) {
    // One child both prints and fails, so output must be kept for a non-zero exit too.
    auto echo = runProcess({"sh", "-c", "printf 'a b'; exit 3"}, true);
    EXPECT_TRUE(echo.started);
    EXPECT_EQ(echo.exitCode, 3);
    EXPECT_EQ(echo.output, "a b");
    auto missing = runProcess({"kv-no-such-program-here"});
    EXPECT_FALSE(missing.started);
    EXPECT_FALSE(findProgram("kv-no-such-program-here"));
    EXPECT_TRUE(findProgram("sh"));
}
