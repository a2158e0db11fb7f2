// The cross-promotion ad list on arbitrary server bytes: parsing must never
// crash, and what the server names must never reach the file system
// outside the ads folder: every picture download may only go from an http
// or https address to a file name of safe characters in that folder.
//
// The pictures' downloads really start; every address goes through a proxy
// on a closed local port, so nothing leaves the machine and each one fails
// at once. Each input's downloads are cancelled before the next.
//
// Its seeds include a list nested 200,000 levels deep and lists at and just
// past the reading limit, and fuzz/game_crossads_fuzz.flags lets inputs
// grow to 512 KB, so that deep nesting stays within reach.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ads/KovraCrossAds.h"
#include "eng/config.h"
#include "eng/files.h"
#include "eng/journal.h"
#include "eng/main_queue.h"
#include "scratch_root.h"

namespace fs = std::filesystem;

namespace {

struct Layout {
    std::string root;     // scratch root, no trailing slash
    std::string data;     // root/data/: the writable directory
    std::string folder;   // root/data/internal/: the ads folder
};

constexpr const char* kTarget = "game_crossads_fuzz";

[[noreturn]] void fault(const std::string& what) { kvfuzz::fault(kTarget, what); }

const Layout& layout() {
    static const Layout l = [] {
        Layout out;
        out.root = kvfuzz::scratchRoot(kTarget, "kv-crossads-fuzz");
        out.data = out.root + "/data/";
        out.folder = out.data + "internal/";
        fs::create_directories(out.root + "/assets");
        fs::create_directories(out.data);
        return out;
    }();
    return l;
}

void setUp() {
    static const bool done = [] {
        // Before the first transfer reads them.
        for (const char* name : {"http_proxy", "HTTPS_PROXY", "https_proxy", "ALL_PROXY", "all_proxy"})
            setenv(name, "http://127.0.0.1:9", 1);
        unsetenv("no_proxy");
        unsetenv("NO_PROXY");
        const Layout& l = layout();
        eng::Config::reset();
        eng::Config::set("http.connect_timeout_ms", "200");
        eng::Config::set("http.timeout_ms", "500");
        eng::Files::setAssetsRoot(l.root + "/assets/");
        eng::Files::setWritablePath(l.data);
        eng::MainQueue::markMainThread();
        return true;
    }();
    (void)done;
}

bool webAddress(const std::string& url) {
    std::string head;
    for (char c : url.substr(0, 8)) head += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return (head.compare(0, 7, "http://") == 0 && url.size() > 7) || (head == "https://" && url.size() > 8);
}

bool safeFileName(const std::string& name) {
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.') return false;
    return !name.empty() && name.find("..") == std::string::npos;
}

void checkDownloads(const Layout& l) {
    for (const eng::Record& r : eng::Journal::instance().records("download")) {
        if (r.str("op") != "start") continue;
        const std::string path = r.str("path");
        if (path.compare(0, l.folder.size(), l.folder) != 0 || !safeFileName(path.substr(l.folder.size())))
            fault("download to a file outside the ads folder or of an unsafe name: " + path);
        if (!webAddress(r.str("url"))) fault("download from an address that is not http or https: " + r.str("url"));
    }
}

// Nothing under the root but the assets folder and the writable directory,
// whose only folder is the ads folder.
void checkRoot(const Layout& l) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(l.root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const std::string path = it->path().string() + (it->is_directory(ec) ? "/" : "");
        const bool known = path == l.root + "/assets/" || path == l.data || path == l.folder ||
                           (path.compare(0, l.folder.size(), l.folder) == 0 && path.back() != '/' &&
                            safeFileName(path.substr(l.folder.size())));
        if (!known) fault("unexpected file in the scratch root: " + path);
    }
}

void finishInput() {
    for (auto& d : KovraCrossAds::_downloader) d.reset();   // cancels: no callback runs afterwards
    KovraCrossAds::_isDownloading.fill(false);
    eng::MainQueue::drain();
    KovraCrossAds::adsVector.clear();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    setUp();
    const Layout& l = layout();
    eng::Journal::instance().clear();   // log and download records would pile up

    KovraCrossAds::_jsonData.assign(reinterpret_cast<const char*>(data), size);
    KovraCrossAds::parseAds();

    checkDownloads(l);
    checkRoot(l);
    finishInput();
    return 0;
}
