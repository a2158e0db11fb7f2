#include "kvtools/content_builder.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <thread>

#include "kvtools/card.h"
#include "kvtools/sheet.h"
#include "kvtools/shipped.h"
#include "kvtools/skeleton_writer.h"
#include "kvtools/speech.h"
#include "kvtools/zip_writer.h"

namespace kvtools {

namespace fs = std::filesystem;

namespace {

constexpr const char* kMark = ".kv-content";
// Part of every voice cache key: bump it when the voices' encoding changes,
// so that no voice encoded the old way is taken from the cache.
constexpr const char* kVoiceEncoding = "ogg-vbr0.3-textserial";

// Depends on nothing but the bytes, so cache file names and Ogg serials come out the same in each
// run. Changing it would orphan every cached voice.
uint64_t fnv64(const std::string& s) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

std::string hex64(uint64_t v) {
    char buf[17];
    // Sixteen digits and the terminating zero. Zero padding keeps names equally long: 0x1f becomes
    // 000000000000001f.
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

// An empty file still counts as read; callers that need content test for emptiness themselves.
bool readFile(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool writeFile(const std::string& path, const void* data, size_t n) {
    std::error_code ec;
    // The error code is not looked at, because a folder that could not be made shows up as a
    // failed open below.
    fs::create_directories(fs::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), std::streamsize(n));
    // Closed before the state is tested, so that an error while flushing the last bytes also
    // counts as a failed write.
    out.close();
    return bool(out);
}
bool writeFile(const std::string& path, const std::vector<uint8_t>& v) { return writeFile(path, v.data(), v.size()); }
bool writeFile(const std::string& path, const std::string& s) { return writeFile(path, s.data(), s.size()); }

// Empties or creates an output folder. An existing folder with content is cleared only if it
// carries the mark file, which protects a folder given by mistake; an empty one is accepted
// without it.
bool prepareOutputDir(const std::string& dir, std::string& error) {
    std::error_code ec;
    if (dir.empty()) {
        error = "an output folder is not given";
        return false;
    }
    if (fs::exists(dir, ec)) {
        if (!fs::is_directory(dir, ec)) {
            error = dir + " is not a folder";
            return false;
        }
        bool empty = fs::directory_iterator(dir, ec) == fs::directory_iterator();
        if (!empty && !fs::exists(fs::path(dir) / kMark, ec)) {
            error = "refusing to clear " + dir + ": it was not made by the content builder";
            return false;
        }
        for (auto& e : fs::directory_iterator(dir, ec)) fs::remove_all(e.path(), ec);
    }
    fs::create_directories(dir, ec);
    // The mark goes in before anything else, so a folder left by a build that fails later can
    // still be cleared by the next one.
    return writeFile((fs::path(dir) / kMark).string(), std::string("made by kv_content_builder\n"));
}

// Runs fn once for each index below n and returns after all threads have joined, so jobs may use
// the caller's locals by reference. Order is not fixed. An exception leaving fn on a pool thread
// would end the program, so jobs report failure by other means.
void parallelFor(size_t n, int threads, const std::function<void(size_t)>& fn) {
    std::atomic<size_t> next{0};
    auto worker = [&] {
        for (size_t i; (i = next++) < n;) fn(i);
    };
    int t = threads > 0 ? threads : int(std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::thread> pool;
    // Counts from 1 because the calling thread works too: 4 threads and 10 jobs start 3 extra
    // threads, while 2 jobs start only one.
    for (int i = 1; i < t && size_t(i) < n; ++i) pool.emplace_back(worker);
    worker();
    for (auto& th : pool) th.join();
}

// Path of a sheet below the tree's top folder, without extension, counted from 0:
// "tpack/Pelvaroka-0" by default. Validation reserves the same names that the build writes, so
// both must go through here.
std::string packBase(const Manifest& m, int i) { return m.option("packs.prefix", "tpack/Pelvaroka-") + std::to_string(i); }

int packCount(const Manifest& m) {
    try {
        return std::stoi(m.option("packs.count", "6"));
    } catch (...) {
        // Text that is no number, or one too large for int, becomes -1, which the range check in
        // validateManifest refuses.
        return -1;
    }
}

// Collects the first failure of many jobs.
class Failure {
public:
    // Later messages are dropped. The message doubles as the flag, so an empty one would not
    // register as a failure. Setting it does not stop the other jobs; the builder looks at it once
    // they have finished.
    void set(const std::string& msg) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (msg_.empty()) msg_ = msg;
    }
    bool any() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return !msg_.empty();
    }
    std::string message() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return msg_;
    }

private:
    mutable std::mutex mutex_;
    std::string msg_;
};

} // namespace

CardSpec cardSpecOf(const ManifestEntry& e) {
    return CardSpec{e.width, e.height, e.shape, e.colour ? *e.colour : colourForName(e.name), e.text, e.tag};
}

bool validateManifest(const Manifest& m, std::string& error) {
    if (!checkSettings(m.settings, error)) return false;
    int packs = packCount(m);
    // Checked before the count is used to size the vector below.
    if (packs < 1 || packs > 99) {
        error = "option packs.count must be 1..99";
        return false;
    }
    std::vector<size_t> perPack(size_t(packs), 0);
    // Names the builder writes itself, in two sets because packaged entries land in the assets
    // folder and the others in the tree. The same name in the other folder is no clash.
    std::set<std::string> tree, assets = {shipped::kArchive, shipped::kPasswordTail, shipped::kKeyPartA,
                                          shipped::kKeyPartB, shipped::kConfig};
    for (int i = 0; i < packs; ++i) {
        tree.insert(packBase(m, i) + ".plist");
        tree.insert(packBase(m, i) + ".png");
    }
    for (const ManifestEntry& e : m.entries) {
        if (e.kind == EntryKind::Frame) {
            if (e.pack >= packs) {
                error = "line " + std::to_string(e.line) + ": frame " + e.name + " is in pack " +
                        std::to_string(e.pack) + ", but there are " + std::to_string(packs);
                return false;
            }
            ++perPack[size_t(e.pack)];
            continue;
        }
        // One entry can make several files, a skeleton for instance, so each of its outputs is
        // compared.
        for (const std::string& o : Manifest::outputsOf(e)) {
            if ((e.packaged ? assets : tree).count(o)) {
                error = "line " + std::to_string(e.line) + ": " + o + " would overwrite a file the builder makes";
                return false;
            }
        }
    }
    for (int i = 0; i < packs; ++i)
        if (perPack[size_t(i)] == 0) {
            error = "pack " + packBase(m, i) + " has no frames";
            return false;
        }
    return true;
}

bool buildContentPack(const Manifest& m, const BuildOptions& o, BuildSummary& sum, std::string& error) {
    sum = BuildSummary{};
    if (!validateManifest(m, error)) return false;
    if (!prepareOutputDir(o.assetsDir, error) || !prepareOutputDir(o.treeDir, error)) return false;
    auto log = [&](const std::string& s) {
        if (o.log) o.log(s);
    };
    const std::string treeTop = (fs::path(o.treeDir) / shipped::kTreeTop).string();
    auto outPath = [&](const ManifestEntry& e, const std::string& rel) {
        return (fs::path(e.packaged ? o.assetsDir : treeTop) / rel).string();
    };

    CardPainter painter((fs::path(o.fontsDir) / o.cardFont).string());
    if (!painter.ok()) log("content: cannot open the card font " + o.cardFont + ", pictures carry no names");
    Speaker speaker("id", (fs::path(o.cacheDir) / "tmp").string());
    bool speak = o.speech && speaker.available();
    if (o.speech && !speaker.available()) log("content: espeak-ng not found, voices are short tones");

    Failure failure;
    std::atomic<size_t> spoken{0}, cached{0}, toneVoices{0};
    std::vector<std::string> treeFiles;
    std::mutex treeMutex;
    auto wrote = [&](const ManifestEntry* e, const std::string& rel, bool ok) {
        if (!ok) failure.set("cannot write " + rel);
        else if (!e || !e->packaged) {
            std::lock_guard<std::mutex> lock(treeMutex);
            treeFiles.push_back(rel);
        }
    };
    auto cardOf = [](const ManifestEntry& e) { return cardSpecOf(e); };
    auto serialOf = [](const std::string& name) { return uint32_t(fnv64(name)); };

    // Jobs: the texture packs first (the longest), then one per entry.
    const int packs = packCount(m);
    std::vector<const ManifestEntry*> others;
    for (const ManifestEntry& e : m.entries)
        if (e.kind != EntryKind::Frame) others.push_back(&e);

    auto buildPack = [&](int pack) {
        std::vector<const ManifestEntry*> frames;
        std::vector<SheetItem> items;
        for (const ManifestEntry& e : m.entries)
            if (e.kind == EntryKind::Frame && e.pack == pack) {
                frames.push_back(&e);
                items.push_back({e.name, e.width, e.height});
            }
        auto layout = packShelves(items, 4096, 2);
        std::string base = packBase(m, pack);
        if (!layout) {
            failure.set("the frames of " + base + " do not fit a 4096 x 4096 sheet");
            return;
        }
        Image sheet(layout->width, layout->height);
        for (size_t i = 0; i < frames.size(); ++i)
            sheet.copyFrom(painter.draw(cardOf(*frames[i])), layout->frames[i].x, layout->frames[i].y);
        std::string png = base + ".png";
        std::string texName = png.substr(png.find_last_of('/') + 1);
        wrote(nullptr, base + ".plist", writeFile((fs::path(treeTop) / (base + ".plist")).string(), sheetPlist(*layout, texName)));
        wrote(nullptr, png, writeFile((fs::path(treeTop) / png).string(), encodePng(sheet)));
    };

    std::atomic<unsigned> partCounter{0};
    std::set<std::string> usedVoices;
    std::mutex usedMutex;
    auto voicePcm = [&](const ManifestEntry& e) -> std::vector<uint8_t> {
        if (speak) {
            // Keyed by what is said, so that voices sharing a text share
            // one file, whichever of them was spoken first.
            const uint64_t key = fnv64(speaker.signature() + "|" + kVoiceEncoding + "|" + e.say);
            std::string cacheFile = (fs::path(o.cacheDir) / "voices" / (hex64(key) + ".ogg")).string();
            {
                std::lock_guard<std::mutex> lock(usedMutex);
                usedVoices.insert(fs::path(cacheFile).filename().string());
            }
            std::vector<uint8_t> ogg;
            if (readFile(cacheFile, ogg) && !ogg.empty()) {
                ++cached;
                return ogg;
            }
            if (auto pcm = speaker.speak(e.say)) {
                ogg = encodeOggVorbis(*pcm, uint32_t(key));
                // Written aside and renamed, so a stopped build never
                // leaves half a voice in the cache.
                std::string tmp = cacheFile + ".part" + std::to_string(partCounter++);
                if (writeFile(tmp, ogg)) {
                    std::error_code ec;
                    fs::rename(tmp, cacheFile, ec);
                    if (ec) fs::remove(tmp, ec);
                }
                ++spoken;
                return ogg;
            }
            log("content: espeak-ng could not say the voice " + e.name + ", a tone stands in");
        }
        ++toneVoices;
        ToneSpec t{520, 660, 0.4, Wave::Triangle};
        return encodeOggVorbis(synthTone(t, 22050, serialOf(e.name)), serialOf(e.name));
    };

    auto buildEntry = [&](const ManifestEntry& e) {
        switch (e.kind) {
        case EntryKind::Frame: break;
        case EntryKind::Image:
            wrote(&e, e.name, writeFile(outPath(e, e.name), encodePng(painter.draw(cardOf(e)))));
            break;
        case EntryKind::Voice:
            wrote(&e, e.name + ".ogg", writeFile(outPath(e, e.name + ".ogg"), voicePcm(e)));
            break;
        case EntryKind::Effect:
            wrote(&e, e.name + ".ogg",
                  writeFile(outPath(e, e.name + ".ogg"), encodeOggVorbis(synthTone(e.tone, 22050, serialOf(e.name)), serialOf(e.name))));
            break;
        case EntryKind::Music:
            wrote(&e, e.name + ".ogg",
                  writeFile(outPath(e, e.name + ".ogg"), encodeOggVorbis(synthTune(e.notes, e.beat), serialOf(e.name))));
            break;
        case EntryKind::Font: {
            std::vector<uint8_t> bytes;
            if (!readFile((fs::path(o.fontsDir) / e.from).string(), bytes) || bytes.empty()) {
                failure.set("line " + std::to_string(e.line) + ": font " + e.from + " not found in " + o.fontsDir);
                return;
            }
            wrote(&e, e.name, writeFile(outPath(e, e.name), bytes));
            break;
        }
        case EntryKind::Skeleton: {
            SkeletonSpec spec{e.name, e.width, e.height, e.colour ? *e.colour : colourForName(e.name), e.animations};
            SkeletonFiles f = makeSkeleton(spec, painter);
            if (f.json.empty()) {
                failure.set("skeleton " + e.name + " cannot be laid out");
                return;
            }
            std::string base = "spine/" + e.name;
            wrote(&e, base + ".json", writeFile(outPath(e, base + ".json"), f.json));
            wrote(&e, base + ".atlas", writeFile(outPath(e, base + ".atlas"), f.atlas));
            wrote(&e, base + ".png", writeFile(outPath(e, base + ".png"), encodePng(f.page)));
            break;
        }
        }
    };

    parallelFor(size_t(packs) + others.size(), o.threads, [&](size_t i) {
        if (i < size_t(packs)) buildPack(int(i));
        else buildEntry(*others[i - size_t(packs)]);
    });
    if (failure.any()) {
        error = failure.message();
        return false;
    }
    if (speak) {
        // Voices no entry says any more, and parts of stopped builds, go.
        std::error_code ec;
        for (auto& f : fs::directory_iterator(fs::path(o.cacheDir) / "voices", ec))
            if (!usedVoices.count(f.path().filename().string())) fs::remove(f.path(), ec);
    }

    for (const ManifestEntry& e : m.entries) {
        switch (e.kind) {
        case EntryKind::Frame: ++sum.frames; break;
        case EntryKind::Image: ++sum.pictures; break;
        case EntryKind::Voice:
        case EntryKind::Effect:
        case EntryKind::Music: ++sum.sounds; break;
        case EntryKind::Font: ++sum.fonts; break;
        case EntryKind::Skeleton: ++sum.skeletons; break;
        }
    }
    sum.packs = size_t(packs);
    sum.spoken = spoken;
    sum.fromCache = cached;
    sum.toneVoices = toneVoices;
    sum.treeFiles = treeFiles.size();

    // The archive: every folder of the tree, then its files, in name order
    // (a folder sorts before what it holds), read back from the tree so the
    // archive is exactly what was written.
    std::set<std::string> names;
    for (const std::string& rel : treeFiles) {
        std::string full = std::string(shipped::kTreeTop) + rel;
        names.insert(full);
        for (size_t slash = full.find('/'); slash != std::string::npos; slash = full.find('/', slash + 1))
            names.insert(full.substr(0, slash + 1));
    }
    std::vector<std::string> ordered(names.begin(), names.end());
    const std::string password = m.settings.at("archive.password") + m.option("password.tail");
    std::vector<ZipEntry> entries(ordered.size());
    parallelFor(ordered.size(), o.threads, [&](size_t i) {
        const std::string& name = ordered[i];
        if (name.back() == '/') {
            entries[i] = prepareZipFolder(name);
            return;
        }
        std::vector<uint8_t> data;
        if (!readFile((fs::path(o.treeDir) / name).string(), data)) {
            failure.set("cannot read back " + name);
            return;
        }
        if (!prepareZipFile(entries[i], name, data, ZipMethod::Best, password, 0x4B56u))
            failure.set("cannot pack " + name);
    });
    if (failure.any()) {
        error = failure.message();
        return false;
    }
    ZipWriter zw;
    for (ZipEntry& e : entries)
        if (!zw.add(std::move(e))) {
            error = "too many files for one archive";
            return false;
        }
    std::vector<uint8_t> zip = zw.finish();
    if (zip.empty()) {
        error = "the archive is too large";
        return false;
    }
    size_t offset = 4099;
    try {
        offset = size_t(std::stoul(m.option("marker.offset", "4099")));
    } catch (...) {
        error = "option marker.offset must be a number";
        return false;
    }
    std::vector<uint8_t> scrambled = insertMarker(zip, m.settings.at("archive.marker"), offset);
    sum.archiveBytes = scrambled.size();

    auto assetFile = [&](const char* rel) { return (fs::path(o.assetsDir) / rel).string(); };
    uint32_t seed = 0x6B76u;
    try {
        seed = uint32_t(std::stoul(m.option("keys.seed", "27510")));
    } catch (...) {
        error = "option keys.seed must be a number";
        return false;
    }
    KeyMaterial km = makeKeyMaterial(seed);
    // The password's tail is the whole text of its asset, so it is written
    // without a line end.
    bool ok = writeFile(assetFile(shipped::kArchive), scrambled) &&
              writeFile(assetFile(shipped::kPasswordTail), m.option("password.tail")) &&
              writeFile(assetFile(shipped::kKeyPartA), km.partA) && writeFile(assetFile(shipped::kKeyPartB), km.partB) &&
              writeFile(assetFile(shipped::kConfig), configJson(m.settings));
    if (!ok) {
        error = "cannot write the shipped assets in " + o.assetsDir;
        return false;
    }
    return true;
}

} // namespace kvtools
