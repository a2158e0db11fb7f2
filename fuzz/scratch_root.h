#pragma once
// Shared by the fuzz targets that need real folders: one scratch folder
// under /tmp per run, removed at exit.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace kvfuzz {

// Stops the run with one line naming the target; libFuzzer keeps the input.
[[noreturn]] inline void fault(const char* target, const std::string& what) {
    std::fprintf(stderr, "%s: %s\n", target, what.c_str());
    std::abort();
}

// The scratch folder of this run, made on the first call as
// /tmp/<prefix>-XXXXXX. Resolved (no link on the way, so names under it
// resolve lexically) and without a trailing slash.
inline const std::string& scratchRoot(const char* target, const std::string& prefix) {
    static const std::string root = [&] {
        std::string tmpl = "/tmp/" + prefix + "-XXXXXX";
        if (!mkdtemp(tmpl.data())) fault(target, "no scratch folder");
        return std::filesystem::canonical(tmpl).string();
    }();
    static const bool cleanup = std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }) == 0;
    (void)cleanup;
    return root;
}

} // namespace kvfuzz
