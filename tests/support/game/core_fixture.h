#pragma once
// A test of the game's core services on fresh folders: the app's assets and
// the writable directory are temporary folders, the settings store is open,
// the configuration holds only the shipped defaults, and the store's key,
// the resources path and the unpacking progress are those of a new process.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace kvtest {

class CoreFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string assetsDir() const { return root_ / "assets/"; }
    std::string dataDir() const { return root_ / "data/"; }
    // Everything lives under here; nothing may be written beside assets/ and data/.
    const std::string& rootDir() const { return root_.path(); }

    void writeAsset(const std::string& name, const std::string& bytes) const;
    // The unpacking worker runs on the calling thread (default: its own thread).
    void runWorkerInline() const;
    std::vector<std::string> logLines() const;

private:
    TempDir root_;
};

// Relative path -> bytes of every regular file below dir (folders end in "/").
struct TreeEntry {
    std::string path;
    std::string bytes;
    bool operator==(const TreeEntry&) const = default;
};
std::vector<TreeEntry> readTree(const std::string& dir);
void writeTree(const std::string& dir, const std::vector<TreeEntry>& files);

} // namespace kvtest
