// The settings store across processes: values written by one process are
// read by the next, and a process killed in the middle of writing leaves a
// file that loads to a state it once wrote.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "eng/files.h"
#include "eng/journal.h"
#include "eng/settings.h"
#include "service_test_util.h"
#include "temp_dir.h"

using namespace eng;

namespace {
// Runs `body` in a child process and waits for it; true when it exited 0.
template <class F>
bool inChild(F body) {
    pid_t pid = fork();
    if (pid == 0) {
        body();
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string blob(int i) {
    std::string s;
    for (int k = 0; k <= i % 200; ++k) s += std::to_string(i) + ",";
    return s;
}
} // namespace

TEST(SettingsRestart, ValuesWrittenByOneProcessAreReadByTheNext) {
    kvtest::TempDir dir;
    Files::setWritablePath(dir.path());
    ASSERT_TRUE(inChild([] {
        Settings::open();
        Settings::setBool("f_st", false);
        Settings::setInt("USER_LANG", 1);
        Settings::setFloat("vol", 0.25f);
        Settings::setString("APP_VERSION", "1.2.3");
        Settings::setString("105Q97Q", "48x51y");
    }));
    Settings::close();
    Settings::open();
    EXPECT_FALSE(Settings::getBool("f_st", true));
    EXPECT_EQ(Settings::getInt("USER_LANG", 0), 1);
    EXPECT_EQ(Settings::getFloat("vol", 0), 0.25f);
    EXPECT_EQ(Settings::getString("APP_VERSION", "1.0.0"), "1.2.3");
    EXPECT_EQ(Settings::getString("105Q97Q"), "48x51y");

    // And back: this process writes, a fresh child reads.
    Settings::setInt("USER_LANG", 0);
    Settings::close();
    EXPECT_TRUE(inChild([] {
        Settings::open();
        if (Settings::getInt("USER_LANG", 9) != 0 || Settings::getString("APP_VERSION") != "1.2.3") _exit(1);
    }));
}

// Each step writes "blob" = blob(i), then "n" = i; so every state ever
// written has blob(n) or blob(n + 1), or is one of the first two.
TEST(SettingsRestart, KilledWriterAlwaysLeavesAWrittenState) {
    kvtest::TempDir dir;
    const std::string file = dir / "settings.db";
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delayUs(0, 15000);
    int lastN = 0;

    for (int round = 0; round < 60; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(ready[0]);
            Settings::close();
            Settings::open(file);
            int i = Settings::getInt("n", 0);
            bool told = false;
            for (int steps = 0; steps < 1000000; ++steps) {
                ++i;
                Settings::setString("blob", blob(i));
                Settings::setInt("n", i);
                if (!told) {
                    told = ::write(ready[1], "r", 1) == 1;
                }
            }
            _exit(0);
        }
        ::close(ready[1]);
        char c;
        ASSERT_EQ(::read(ready[0], &c, 1), 1);
        ::close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        Journal::instance().clear();
        Settings::close();
        Settings::open(file);
        ASSERT_TRUE(kvtest::logLines().empty()) << "round " << round << ": " << kvtest::logLines()[0];
        ASSERT_TRUE(Settings::has("n")) << "round " << round;
        const int n = Settings::getInt("n", -1);
        const std::string b = Settings::getString("blob");
        ASSERT_TRUE(b == blob(n) || b == blob(n + 1)) << "round " << round << " n " << n;
        ASSERT_GE(n, lastN);
        lastN = n;
    }
    Settings::close();
    // The store file and its previous copy, nothing half written beside them.
    for (auto& e : std::filesystem::directory_iterator(dir.path()))
        EXPECT_TRUE(e.path().filename() == "settings.db" || e.path().filename() == "settings.db.prev")
            << e.path().filename();
    EXPECT_GT(lastN, 60);
}
