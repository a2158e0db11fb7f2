// What happens when a process with a running VM exits: the Java side's
// threads must be stopped before the statics of the process and of the VM
// library go away. Checked in a child process (this executable again),
// whose exit the parent watches from outside.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "eng/java/java_side.h"
#include "eng/java/jvm.h"
#include "eng/main_queue.h"
#include "jvm_fixture.h"
#include "temp_dir.h"

extern char** environ;

namespace {

const char* const kChildVariable = "KV_JVM_EXIT_CHILD";
const std::string kVideo = "com/kovralabs/library/UnityAdsWrapper";

void say(const char* text) {
    ssize_t n = write(STDERR_FILENO, text, std::char_traits<char>::length(text));
    (void)n;
}

// Whatever reaches native code during exit may find its objects gone:
// this one only writes, so that the parent can tell it ran.
void JNICALL lateReport(JNIEnv*, jclass) { say("child: a report reached native code during exit\n"); }

// Exit handlers run in reverse order: this one, made before the VM, runs
// after the VM library's statics are gone, and holds the process there
// long enough for the VM's periodic checks (every 50 ms) to run a few times.
void lingerAtExit() { std::this_thread::sleep_for(std::chrono::milliseconds(300)); }

[[noreturn]] void runChild() {
    std::atexit(lingerAtExit);
    eng::MainQueue::markMainThread();
    eng::jni::JvmOptions options;
    options.options = {"-Xcheck:jni"};   // turns on the VM's periodic signal checks
    options.testMode = true;
    if (!eng::jni::Jvm::start(options) ||
        !eng::jni::Jvm::registerNatives(kVideo, {{"onVideoSuccess", "()V", reinterpret_cast<void*>(&lateReport)}}) ||
        !eng::jni::side::reportFromJava(kVideo, "onVideoSuccess", std::nullopt, 150)) {
        say("child: the VM or the report did not start\n");
        std::_Exit(3);
    }
    say("child: exiting\n");
    std::exit(0);
}

// Runs this executable with only this test selected and the child mark
// set; its exit code (-1 when it did not end in time), and its output.
int runSelfAsChild(const std::string& outputPath, std::string& output) {
    const std::string filter = "--gtest_filter=" +
                               std::string(::testing::UnitTest::GetInstance()->current_test_suite()->name()) + "." +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back(std::string(kChildVariable) + "=1");
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = "/proc/self/exe";
    char* argv[] = {self.data(), const_cast<char*>(filter.c_str()), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;

    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {   // a hang at exit
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            output = kvtest::readFile(outputPath);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    output = kvtest::readFile(outputPath);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(JvmAtExit, PendingReportsAreDroppedAndTheVmEndsBeforeTheStaticsGo) {
    if (std::getenv(kChildVariable)) runChild();

    kvtest::TempDir dir;
    std::string out;
    EXPECT_EQ(runSelfAsChild(dir / "child.txt", out), 0) << out;
    EXPECT_NE(out.find("child: exiting"), std::string::npos) << out;
    EXPECT_EQ(out.find("reached native code"), std::string::npos) << out;
    // The VM's own threads must not outlive it into the library's teardown.
    EXPECT_EQ(out.find("handler modified"), std::string::npos) << out;
    EXPECT_EQ(out.find("Sanitizer"), std::string::npos) << out;
}
