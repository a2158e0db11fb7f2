// The resource archive on arbitrary asset bytes: the marker scan, then the
// unpacking of whatever is left into the writable directory, run on this
// thread. It must never crash, must end either done or failed, and must
// never write outside the writable directory: every entry name found in
// the archive is resolved as the system would, and any path outside that
// it could reach must be untouched afterwards. The writable directory sits
// a few levels below a scratch root whose every other file is known, so an
// escape by a few ".." shows up there as well.
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/KovraRes.h"
#include "core/KovraUserData.h"
#include "eng/config.h"
#include "eng/files.h"
#include "eng/journal.h"
#include "eng/settings.h"
#include "scratch_root.h"

namespace fs = std::filesystem;

namespace {

struct Layout {
    std::string root;     // scratch root, no trailing slash
    std::string assets;   // root/assets/
    std::string store;    // root/store/
    std::string dest;     // root/up1/up2/up3/data/: the writable directory
};

constexpr const char* kTarget = "game_res_archive_fuzz";

[[noreturn]] void fault(const std::string& what) { kvfuzz::fault(kTarget, what); }

const Layout& layout() {
    static const Layout l = [] {
        Layout out;
        out.root = kvfuzz::scratchRoot(kTarget, "kv-res-fuzz");
        out.assets = out.root + "/assets/";
        out.store = out.root + "/store/";
        out.dest = out.root + "/up1/up2/up3/data/";
        fs::create_directories(out.assets + "internal/data");
        fs::create_directories(out.store);
        fs::create_directories(out.dest);
        return out;
    }();
    return l;
}

void setUp() {
    static const bool done = [] {
        const Layout& l = layout();
        eng::Config::reset();
        eng::Files::setAssetsRoot(l.assets);
        eng::Files::setWritablePath(l.dest);
        eng::Settings::open(l.store + "settings.db");
        KovraUserData::init();
        KovraRes::unzStarter = [](std::function<void()> job) { job(); };
        return true;
    }();
    (void)done;
}

// The path the system reaches for `path` (absolute), no links involved.
std::string resolve(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string out;
    for (const std::string& p : parts) out += "/" + p;
    return out.empty() ? "/" : out;
}

bool inside(const std::string& resolved, const std::string& folder) {
    const std::string base = folder.substr(0, folder.size() - 1);   // without its slash
    return resolved == base || resolved.compare(0, base.size() + 1, base + "/") == 0;
}

// The asset as the unpacker prepares it: the first marker within the scan
// window goes, or else the first bytes.
std::vector<uint8_t> prepared(const uint8_t* data, size_t size) {
    const size_t m = std::strlen(KovraRes::SHIPPED_MARKER);
    size_t at = 0;
    for (size_t p = 0; p < static_cast<size_t>(KovraRes::MARKER_SCAN) && p + m <= size; ++p)
        if (std::memcmp(data + p, KovraRes::SHIPPED_MARKER, m) == 0) {
            at = p;
            break;
        }
    std::vector<uint8_t> out(data, data + size);
    out.erase(out.begin() + static_cast<std::ptrdiff_t>(at),
              out.begin() + static_cast<std::ptrdiff_t>(std::min(at + m, size)));
    return out;
}

// Every name a central directory record could give the zip reader: each
// record signature anywhere, its name as far as the unpacker's buffer goes.
std::vector<std::string> entryNames(const std::vector<uint8_t>& zip) {
    std::vector<std::string> names;
    for (size_t p = 0; p + 46 <= zip.size(); ++p) {
        if (zip[p] != 'P' || zip[p + 1] != 'K' || zip[p + 2] != 1 || zip[p + 3] != 2) continue;
        size_t len = zip[p + 28] | (static_cast<size_t>(zip[p + 29]) << 8);
        len = std::min({len, size_t{511}, zip.size() - (p + 46)});
        std::string name(reinterpret_cast<const char*>(zip.data() + p + 46), len);
        names.push_back(name.substr(0, name.find('\0')));
    }
    return names;
}

struct Outside {
    std::string path;
    bool existed = false;
    bool wasFile = false;
    off_t size = 0;
    struct timespec mtime {};
};

Outside probe(const std::string& path) {
    Outside o;
    o.path = path;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
        o.existed = true;
        o.wasFile = S_ISREG(st.st_mode);
        o.size = st.st_size;
        o.mtime = st.st_mtim;
    }
    return o;
}

void checkUntouched(const Outside& before) {
    const Outside after = probe(before.path);
    if (!before.existed && after.existed) fault("created outside the writable directory: " + before.path);
    if (before.wasFile && (!after.existed || after.size != before.size || after.mtime.tv_sec != before.mtime.tv_sec ||
                           after.mtime.tv_nsec != before.mtime.tv_nsec))
        fault("changed outside the writable directory: " + before.path);
}

// What the unpacker may create for one entry: the file, its temporary
// file, and the folder (with its parents) that it makes first.
std::vector<std::string> reachable(const std::string& dest, const std::string& name) {
    const std::string full = dest + name;
    std::vector<std::string> out = {resolve(full), resolve(full + ".part")};
    const std::string folder = KovraRes::basename(full);
    for (size_t p = folder.find('/', 1); ; p = folder.find('/', p + 1)) {
        out.push_back(resolve(folder.substr(0, p)));
        if (p == std::string::npos) break;
    }
    return out;
}

// Nothing under the root but the asset, the settings store and the
// writable directory with its parents.
void checkRoot(const Layout& l) {
    const std::string known[] = {"assets", "assets/internal", "assets/internal/data",
                                 "assets/internal/data/kovra.app", "store", "up1", "up1/up2", "up1/up2/up3"};
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(l.root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const std::string rel = it->path().string().substr(l.root.size() + 1);
        if (rel.compare(0, 6, "store/") == 0 || rel == "up1/up2/up3/data" || rel.compare(0, 17, "up1/up2/up3/data/") == 0)
            continue;
        bool ok = false;
        for (const std::string& k : known) ok = ok || rel == k;
        if (!ok) fault("unexpected file in the scratch root: " + rel);
    }
}

// A failed entry leaves no temporary file: every ".part" file left is an
// entry of that very name. Folders may carry the ending: an entry under
// "x.part/" makes one.
void checkNoLeftovers(const Layout& l, const std::vector<std::string>& names) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(l.dest, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const std::string path = it->path().string();
        std::error_code kind;
        if (!it->is_regular_file(kind)) continue;
        if (path.size() < 5 || path.compare(path.size() - 5, 5, ".part") != 0) continue;
        bool named = false;
        for (const std::string& n : names) named = named || resolve(l.dest + n) == path;
        if (!named) fault("temporary file left behind: " + path);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    setUp();
    const Layout& l = layout();
    eng::Journal::instance().clear();   // log and setting records would pile up

    std::error_code ec;
    fs::remove_all(l.dest, ec);
    fs::create_directories(l.dest, ec);
    if (!eng::Files::writeBytes(l.assets + KovraRes::ARCHIVE_ASSET, data, size)) fault("cannot write the asset");

    const std::vector<uint8_t> zip = prepared(data, size);
    const std::vector<std::string> names = entryNames(zip);
    std::vector<Outside> watched;
    for (const std::string& n : names)
        for (const std::string& p : reachable(l.dest, n))
            if (!inside(p, l.dest)) watched.push_back(probe(p));

    KovraRes::unzDone = false;
    KovraRes::unzFailed = false;
    KovraRes::unzipResources();

    if (KovraRes::getUnzIsDone() == KovraRes::getUnzIsFailed()) fault("unpacking neither done nor failed, or both");
    for (const Outside& o : watched) checkUntouched(o);
    checkRoot(l);
    checkNoLeftovers(l, names);

    // A failed unpacking keeps the prepared archive, unless an entry took its name.
    if (KovraRes::getUnzIsFailed()) {
        const std::string archive = resolve(l.dest + KovraRes::PREPARED_ARCHIVE);
        bool renamed = false;
        for (const std::string& n : names) renamed = renamed || resolve(l.dest + n) == archive;
        std::vector<uint8_t> kept;
        if (!renamed && (!eng::Files::readBytes(l.dest + KovraRes::PREPARED_ARCHIVE, kept) || kept != zip))
            fault("prepared archive is not the asset without its marker");
    }
    return 0;
}
