#pragma once
// Runs a program in a folder with an argument vector (no shell) and waits
// for it. Header-only so that programs outside the test libraries (the
// benchmarks) can use it too.
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace kvtest {

// The program's exit code; -1 when it could not be started or did not exit
// normally, 126 when the folder could not be entered, 127 when the program
// was not found.
inline int runProgram(const std::string& cwd, const std::vector<std::string>& args) {
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        if (chdir(cwd.c_str()) != 0) _exit(126);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace kvtest
