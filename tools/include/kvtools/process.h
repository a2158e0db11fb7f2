#pragma once
// Child processes started with an argument vector (never through a shell).
#include <string>
#include <vector>

namespace kvtools {

struct ProcessResult {
    bool started = false;  // false: the program could not be run at all
    int exitCode = -1;     // -1 when it did not exit normally
    std::string output;    // its standard output, when asked for
};

// argv[0] is looked up on PATH. Standard input is /dev/null; standard
// error is dropped unless keepStderr.
ProcessResult runProcess(const std::vector<std::string>& argv, bool captureOutput = false,
                         bool keepStderr = false);

// Whether an executable of that name is on PATH.
bool findProgram(const std::string& name);

} // namespace kvtools
