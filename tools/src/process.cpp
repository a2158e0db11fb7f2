/*
 * Runs other programs directly, without a shell, and looks programs up on PATH. runProcess spawns
 * the child, reads its output to the end if asked, then waits for it. If the pipe or the spawn
 * fails, it returns before setting started.
 */
#include "kvtools/process.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kvtools {

ProcessResult runProcess(const std::vector<std::string>& argv, bool captureOutput, bool keepStderr) {
    ProcessResult r;
    if (argv.empty()) return r;
    std::vector<char*> args;
    // These pointers refer to the strings in argv, which must stay unchanged until the spawn; the
    // list has to end in null.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    // Close-on-exec pipe ends, so that children started by other threads
    // at the same time never hold our write end open.
    int fds[2] = {-1, -1};
    if (captureOutput && pipe2(fds, O_CLOEXEC) != 0) return r;

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    // The copy made by dup2 does not inherit close-on-exec, so the child keeps its output open.
    if (captureOutput) posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    if (!keepStderr) posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);

    pid_t pid = -1;
    int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    // While this process holds a write end, read below would never see the end of the output.
    if (captureOutput) close(fds[1]);
    if (rc != 0) {
        if (captureOutput) close(fds[0]);
        return r;
    }
    r.started = true;
    if (captureOutput) {
        char buf[8192];
        // Read before waiting: a child that fills the pipe blocks and would never exit.
        for (;;) {
            ssize_t n = read(fds[0], buf, sizeof buf);
            if (n > 0) r.output.append(buf, size_t(n));
            else if (n == 0 || errno != EINTR) break;
        }
        close(fds[0]);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal leaves exitCode at its initial value.
    if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    return r;
}

bool findProgram(const std::string& name) {
    if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0;
    const char* path = std::getenv("PATH");
    std::string p = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // The <= lets a trailing colon yield one last empty entry, which stands for the current
    // directory.
    while (start <= p.size()) {
        size_t colon = p.find(':', start);
        std::string dir = p.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return true;
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return false;
}

} // namespace kvtools
