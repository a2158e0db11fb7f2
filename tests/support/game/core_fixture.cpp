#include "game/core_fixture.h"

#include <algorithm>
#include <filesystem>

#include "core/KovraProcess.h"
#include "core/KovraRes.h"
#include "eng/config.h"
#include "eng/files.h"
#include "eng/journal.h"
#include "eng/settings.h"

namespace fs = std::filesystem;

namespace kvtest {

void CoreFixture::SetUp() {
    eng::Config::reset();
    eng::Journal::instance().clear();
    fs::create_directories(assetsDir());
    fs::create_directories(dataDir());
    eng::Files::setAssetsRoot(assetsDir());
    eng::Files::setWritablePath(dataDir());
    eng::Settings::open();

    KovraProcess::resetStores();
    KovraRes::unzStarter = nullptr;
    KovraRes::unzEntryHook = nullptr;
}

void CoreFixture::TearDown() {
    // A worker still running would outlive the folders it writes into.
    EXPECT_TRUE(KovraRes::waitForUnzip(30.0));
    // The hooks may hold lambdas that refer to the finished test, so they are dropped, but only
    // after the wait, as a running worker could still call them.
    KovraRes::unzStarter = nullptr;
    KovraRes::unzEntryHook = nullptr;
    eng::Settings::close();
}

void CoreFixture::writeAsset(const std::string& name, const std::string& bytes) const {
    fs::path p = fs::path(assetsDir()) / name;
    fs::create_directories(p.parent_path());
    ASSERT_TRUE(writeFile(p.string(), bytes)) << name;
}

void CoreFixture::runWorkerInline() const {
    // The job runs on the caller's thread and is over when the starter returns, so a test need not
    // wait.
    KovraRes::unzStarter = [](std::function<void()> job) { job(); };
}

std::vector<std::string> CoreFixture::logLines() const {
    std::vector<std::string> out;
    for (const eng::Record& r : eng::Journal::instance().records("log")) out.push_back(r.str("text"));
    return out;
}

std::vector<TreeEntry> readTree(const std::string& dir) {
    std::vector<TreeEntry> out;
    std::error_code ec;
    // A missing folder gives an empty list; the error code form keeps this check from throwing.
    if (!fs::is_directory(dir, ec)) return out;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        std::string rel = fs::relative(e.path(), dir).generic_string();
        // Folders are marked by a trailing slash, the same mark writeTree looks for, so empty ones
        // survive a round trip.
        if (e.is_directory()) out.push_back({rel + "/", ""});
        else if (e.is_regular_file()) out.push_back({rel, readFile(e.path().string())});
    }
    // Directory iteration has no fixed order; sorting by path lets two trees be compared directly.
    std::sort(out.begin(), out.end(), [](const TreeEntry& a, const TreeEntry& b) { return a.path < b.path; });
    return out;
}

void writeTree(const std::string& dir, const std::vector<TreeEntry>& files) {
    for (const TreeEntry& f : files) {
        fs::path p = fs::path(dir) / f.path;
        if (!f.path.empty() && f.path.back() == '/') {
            fs::create_directories(p);
            continue;
        }
        // Parents are made on demand, so the entries may come in any order.
        fs::create_directories(p.parent_path());
        writeFile(p.string(), f.bytes);
    }
}

} // namespace kvtest
