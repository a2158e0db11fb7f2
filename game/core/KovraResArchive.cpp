// The resources path and the unpacking of the shipped resource archive.
//
// The archive's entries use the traditional zip encryption, which the
// system's minizip cannot decrypt: entries are read raw through minizip,
// decrypted here, inflated with zlib and checked against their CRC-32.
#include "core/KovraRes.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include <unzip.h>
#include <zlib.h>

#include "core/KovraUserData.h"
#include "eng/background_work.h"
#include "eng/config.h"
#include "eng/files.h"
#include "eng/log.h"
#include "eng/settings.h"

const char* const KovraRes::ARCHIVE_ASSET = "internal/data/kovra.app";
const char* const KovraRes::PASSWORD_ASSET = "internal/data/log_xs.bdc";
const char* const KovraRes::PREPARED_ARCHIVE = "dat.zip";
const char* const KovraRes::SHIPPED_MARKER = "kVr7Mq";
const char* const KovraRes::SHIPPED_PASSWORD = "Tb7qLw2Rx9Kd4Vn8";

std::string KovraRes::respath;
bool KovraRes::respathReplaced = false;
std::atomic<bool> KovraRes::unzDone{false};
std::atomic<int> KovraRes::unzTotal{0};
std::atomic<int> KovraRes::unzProcessed{0};
std::atomic<bool> KovraRes::unzFailed{false};
std::atomic<bool> KovraRes::unzNoSpace{false};
// When set, it receives the unpacking job in place of a detached thread and decides when, and
// whether, the job runs.
KovraRes::WorkerStarter KovraRes::unzStarter;
std::function<void(int)> KovraRes::unzEntryHook;

namespace {

constexpr size_t kChunk = 8192;        // the copy buffer
constexpr size_t kNameBuffer = 512;    // entry names must fit, with the NUL
constexpr size_t kCryptHeader = 12;    // traditional encryption header

std::atomic<int> g_running{0};         // workers started by unzipResources

// ---- Traditional zip encryption (decrypting side) --------------------------

class ZipDecipher {
public:
    explicit ZipDecipher(const std::string& password) : table_(get_crc_table()) {
        for (unsigned char c : password) update(c);
    }
    void decrypt(uint8_t* p, size_t n) {
        for (size_t i = 0; i < n; ++i) p[i] = decryptByte(p[i]);
    }
    uint8_t decryptByte(uint8_t c) {
        const uint32_t t = (k2_ | 2u) & 0xFFFFu;
        const uint8_t plain = static_cast<uint8_t>(c ^ (((t * (t ^ 1u)) >> 8) & 0xFFu));
        update(plain);
        return plain;
    }

private:
    uint32_t crc(uint32_t c, uint8_t b) const { return static_cast<uint32_t>(table_[(c ^ b) & 0xFFu]) ^ (c >> 8); }
    void update(uint8_t b) {
        // The order is fixed: k1_ takes the low byte of the new k0_, and k2_ takes the top byte of
        // the new k1_. The unsigned arithmetic is meant to wrap at 32 bits.
        k0_ = crc(k0_, b);
        k1_ = (k1_ + (k0_ & 0xFFu)) * 134775813u + 1u;
        k2_ = crc(k2_, static_cast<uint8_t>(k1_ >> 24));
    }
    const z_crc_t* table_;
    uint32_t k0_ = 0x12345678u, k1_ = 0x23456789u, k2_ = 0x34567890u;
};

// ---- Entry names -------------------------------------------------------------

// Names that would land outside the destination: absolute, with a drive
// prefix, or with a ".." component (either separator).
bool unsafeName(const std::string& name) {
    // Refusing the empty name also lets unzipFile call name.back() without a further check.
    if (name.empty() || name[0] == '/' || name[0] == '\\') return true;
    if (name.size() >= 2 && name[1] == ':') return true;
    size_t start = 0;
    // Walks the components between separators: "a/.." yields "a" and then "..", which is refused,
    // while "a/..b" passes because only a whole component of two dots counts.
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return true;
        start = end + 1;
    }
    return false;
}

// ---- One file entry ------------------------------------------------------------

// A full disk is told apart from other write failures: the splash then asks
// for room instead of a reinstall. The reasons below start with kNoSpace.
const char* const kNoSpace = "no space left";
bool noSpaceError(int e) { return e == ENOSPC || e == EDQUOT; }
std::string writeFailure(const char* otherwise) { return noSpaceError(errno) ? kNoSpace : otherwise; }

// With bit 3 set the sizes and CRC follow the data, and the check byte of
// the encryption header is the high byte of the modification time instead
// of the CRC's.
uint8_t checkByteOf(const unz_file_info64& info) {
    return (info.flag & 8u) ? static_cast<uint8_t>((info.dosDate >> 8) & 0xFFu)
                            : static_cast<uint8_t>((info.crc >> 24) & 0xFFu);
}

// An entry's output file, written in place: the bytes go out with their
// CRC and count, and a failed entry's file is removed at the end.
class EntryOutput {
public:
    // The reason it cannot be created, or an empty text.
    std::string open(const std::string& path) {
        path_ = path;
        out_ = std::fopen(eng::Files::fullPath(path).c_str(), "wb");
        return out_ ? "" : writeFailure("cannot create the output file");
    }
    // False once a write failed (reason says why).
    bool emit(const uint8_t* p, size_t n, std::string& reason) {
        if (n == 0) return true;
        if (std::fwrite(p, 1, n, out_) != n) {
            reason = writeFailure("short write");
            return false;
        }
        crc_ = crc32(crc_, p, static_cast<uInt>(n));
        written_ += n;
        return true;
    }
    // Checks what was written against the entry, closes the file, and
    // removes it when the entry failed; the final reason.
    std::string finish(const unz_file_info64& info, std::string reason) {
        if (reason.empty() && (crc_ != info.crc || written_ != info.uncompressed_size)) reason = "bad CRC";
        if (std::fclose(out_) != 0 && reason.empty()) reason = writeFailure("short write");
        out_ = nullptr;
        if (!reason.empty()) eng::Files::remove(path_);
        return reason;
    }

private:
    std::string path_;
    std::FILE* out_ = nullptr;
    uLong crc_ = crc32(0L, Z_NULL, 0);
    uint64_t written_ = 0;
};

// Writes the current entry over outPath, in place: renaming a temporary file
// over each old file of a new app version would unlink thousands of them.
// No half-written file is ever taken for a whole one: the completion flag
// ("assetLoaded") is false from before the first entry until the whole
// archive is unpacked, so a crash meanwhile unpacks everything again at the
// next start, and a failed entry removes what it wrote. Returns the reason
// of a failure, or an empty text.
std::string extractEntry(unzFile zf, const unz_file_info64& info, const std::string& outPath,
                         const std::string& password) {
    const bool encrypted = (info.flag & 1u) != 0;
    const int method = static_cast<int>(info.compression_method);
    if (method != 0 && method != Z_DEFLATED) return "unsupported compression method " + std::to_string(method);
    if (encrypted && password.empty()) return "encrypted entry and no password";

    int rawMethod = 0, rawLevel = 0;
    if (unzOpenCurrentFile2(zf, &rawMethod, &rawLevel, 1) != UNZ_OK) return "cannot open the entry";

    EntryOutput out;
    if (std::string why = out.open(outPath); !why.empty()) {
        unzCloseCurrentFile(zf);
        return why;
    }

    ZipDecipher decipher(password);
    const uint8_t checkByte = checkByteOf(info);
    size_t headerLeft = encrypted ? kCryptHeader : 0;
    uint8_t header[kCryptHeader];

    z_stream zs {};
    bool inflating = method == Z_DEFLATED;
    if (inflating && inflateInit2(&zs, -MAX_WBITS) != Z_OK) {
        unzCloseCurrentFile(zf);
        return out.finish(info, "cannot start inflating");
    }
    bool streamEnded = !inflating;

    std::string reason;
    auto emit = [&](const uint8_t* p, size_t n) { return out.emit(p, n, reason); };

    uint8_t in[kChunk];
    uint8_t inflated[kChunk];
    // One inflate call into `inflated`, its output written; the number of
    // bytes it made, or -1 when the entry has failed.
    auto inflateStep = [&]() -> long {
        zs.next_out = inflated;
        zs.avail_out = kChunk;
        int r = inflate(&zs, Z_NO_FLUSH);
        if (r != Z_OK && r != Z_STREAM_END) {
            reason = "corrupt data";
            return -1;
        }
        size_t produced = kChunk - zs.avail_out;
        if (!emit(inflated, produced)) return -1;
        if (r == Z_STREAM_END) streamEnded = true;
        return static_cast<long>(produced);
    };
    for (;;) {
        int n = unzReadCurrentFile(zf, in, kChunk);
        if (n < 0) {
            reason = "read error";
            break;
        }
        if (n == 0) break;
        uint8_t* p = in;
        size_t len = static_cast<size_t>(n);
        if (encrypted) decipher.decrypt(p, len);
        if (headerLeft > 0) {
            size_t take = std::min(headerLeft, len);
            std::memcpy(header + (kCryptHeader - headerLeft), p, take);
            headerLeft -= take;
            p += take;
            len -= take;
            if (headerLeft == 0 && header[kCryptHeader - 1] != checkByte) {
                reason = "wrong password";
                break;
            }
        }
        if (!inflating) {
            if (!emit(p, len)) break;
            continue;
        }
        zs.next_in = p;
        zs.avail_in = static_cast<uInt>(len);
        while (zs.avail_in > 0 && !streamEnded)
            if (inflateStep() < 0) break;
        if (!reason.empty()) break;
    }
    // Flush what inflate still holds once the input has run out.
    while (reason.empty() && inflating && !streamEnded && headerLeft == 0) {
        zs.next_in = nullptr;
        zs.avail_in = 0;
        long produced = inflateStep();
        if (produced <= 0 && !streamEnded) break;
    }
    if (inflating) inflateEnd(&zs);

    if (reason.empty() && headerLeft > 0) reason = "truncated entry";
    if (reason.empty() && !streamEnded) reason = "corrupt data";
    unzCloseCurrentFile(zf);
    return out.finish(info, std::move(reason));
}

// ---- Small encrypted entries, several at a time -----------------------------------

// The cipher is one chain of dependent steps per entry (about 30 cycles a
// byte, which is most of the unpacking), and a core runs several such
// chains side by side. So small encrypted entries are read whole, a few at
// a time, decrypted together in lock-step, then written one by one. Larger
// ones, and any other kind, stream through extractEntry.
constexpr size_t kLanes = 4;
constexpr uint64_t kBatchEntryMax = 1u << 20;   // compressed bytes
constexpr size_t kOutChunk = 65536;

struct PendingEntry {
    std::string what;
    std::string outPath;
    unz_file_info64 info {};
    std::vector<uint8_t> data;   // the raw bytes, decrypted in place
};

bool batchable(const unz_file_info64& info, const std::string& password) {
    const int method = static_cast<int>(info.compression_method);
    return (info.flag & 1u) != 0 && !password.empty() && (method == 0 || method == Z_DEFLATED) &&
           info.compressed_size <= kBatchEntryMax;
}

// Reads the current entry's raw bytes (fewer than announced when the archive
// is cut short: the writing finds it). The reason of a failure, or empty.
std::string readRaw(unzFile zf, PendingEntry& e) {
    int rawMethod = 0, rawLevel = 0;
    if (unzOpenCurrentFile2(zf, &rawMethod, &rawLevel, 1) != UNZ_OK) return "cannot open the entry";
    e.data.resize(static_cast<size_t>(e.info.compressed_size));
    size_t got = 0;
    std::string reason;
    while (got < e.data.size()) {
        const int n = unzReadCurrentFile(zf, e.data.data() + got, static_cast<unsigned>(e.data.size() - got));
        if (n < 0) {
            reason = "read error";
            break;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    e.data.resize(got);
    unzCloseCurrentFile(zf);
    return reason;
}

// Decrypts the first n bytes of K entries, one byte of each in turn.
template <size_t K>
void decryptLanes(ZipDecipher* d, uint8_t* const* p, size_t n) {
    for (size_t i = 0; i < n; ++i)
        for (size_t k = 0; k < K; ++k) p[k][i] = d[k].decryptByte(p[k][i]);
}

void decryptTogether(PendingEntry* batch, size_t count, const std::string& password) {
    const ZipDecipher keyed(password);   // every entry starts from the password's keys
    ZipDecipher d[kLanes] = {keyed, keyed, keyed, keyed};
    uint8_t* p[kLanes];
    size_t left[kLanes];
    size_t lanes = count;
    for (size_t k = 0; k < lanes; ++k) {
        p[k] = batch[k].data.data();
        left[k] = batch[k].data.size();
    }
    while (lanes > 0) {
        size_t n = left[0];
        for (size_t k = 1; k < lanes; ++k) n = std::min(n, left[k]);
        switch (lanes) {
        case 4: decryptLanes<4>(d, p, n); break;
        case 3: decryptLanes<3>(d, p, n); break;
        case 2: decryptLanes<2>(d, p, n); break;
        default: decryptLanes<1>(d, p, n); break;
        }
        // Lanes that are through make room for the others.
        size_t kept = 0;
        for (size_t k = 0; k < lanes; ++k) {
            if (left[k] == n) continue;
            d[kept] = d[k];
            p[kept] = p[k] + n;
            left[kept] = left[k] - n;
            ++kept;
        }
        lanes = kept;
    }
}

// Writes a decrypted entry in place (see extractEntry); the reason of a
// failure, or empty. What a failed entry wrote is removed.
std::string writeDecrypted(const PendingEntry& e) {
    const unz_file_info64& info = e.info;
    if (e.data.size() < kCryptHeader) return "truncated entry";
    if (e.data[kCryptHeader - 1] != checkByteOf(info)) return "wrong password";
    const uint8_t* p = e.data.data() + kCryptHeader;
    const size_t len = e.data.size() - kCryptHeader;

    EntryOutput out;
    if (std::string why = out.open(e.outPath); !why.empty()) return why;
    std::string reason;
    auto emit = [&](const uint8_t* q, size_t n) { return out.emit(q, n, reason); };
    if (info.compression_method == 0) {
        emit(p, len);
    } else {
        z_stream zs {};
        if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) {
            reason = "cannot start inflating";
        } else {
            static thread_local std::vector<uint8_t> buf(kOutChunk);
            zs.next_in = const_cast<Bytef*>(p);
            zs.avail_in = static_cast<uInt>(len);
            bool ended = false;
            while (reason.empty() && !ended) {
                zs.next_out = buf.data();
                zs.avail_out = static_cast<uInt>(buf.size());
                const uInt inBefore = zs.avail_in;
                const int r = inflate(&zs, Z_NO_FLUSH);
                if (r != Z_OK && r != Z_STREAM_END && r != Z_BUF_ERROR) {
                    reason = "corrupt data";
                    break;
                }
                const size_t produced = buf.size() - zs.avail_out;
                if (!emit(buf.data(), produced)) break;
                ended = r == Z_STREAM_END;
                if (!ended && produced == 0 && zs.avail_in == inBefore) reason = "corrupt data";   // the input ran out first
            }
            inflateEnd(&zs);
        }
    }
    return out.finish(info, std::move(reason));
}

// One log line per failure: the step or entry and the reason, never the password.
bool fail(const std::string& what, const std::string& reason) {
    eng::log("KovraRes: unpacking failed: " + what + ": " + reason);
    KovraRes::unzNoSpace.store(reason.rfind(kNoSpace, 0) == 0, std::memory_order_relaxed);
    KovraRes::unzFailed.store(true, std::memory_order_release);
    return false;
}

bool ensureFolder(const std::string& dir) {
    return eng::Files::folderExists(dir) || eng::Files::createFolder(dir);
}

} // namespace

// Returns the folder part, not the last component: "a/b/c.png" and "a/b/" both give "a/b", and a
// path without a separator comes back whole. unzipFile relies on this for file and folder entries
// alike.
std::string KovraRes::basename(const std::string& path) {
    size_t pos = path.find_last_of("/\\");
    return pos == std::string::npos ? path : path.substr(0, pos);
}

std::string KovraRes::dataResourcesPath() { return eng::Files::writablePath() + "Resources/"; }

// The stored path is an absolute path written at the first unpacking. After
// the data folder moved (a restore, another home folder) it names the old
// place, and a changed file could name any place: only the resources folder
// of the current data folder is taken, and the stored value follows it.
static std::string settleResourcesPath(const std::string& stored) {
    const std::string own = KovraRes::dataResourcesPath();
    if (stored.size() <= 4 || stored == own) return stored;
    eng::log("KovraRes: the stored resources path is not the data folder's own; its Resources folder is used");
    KovraRes::respathReplaced = true;
    KovraUserData::SaveStringData("resourcespath", own);
    return own;
}

std::string KovraRes::getResourcesPath() {
    if (respath.size() <= 4) respath = settleResourcesPath(KovraUserData::LoadStringData("resourcespath", ""));
    return respath;
}


bool KovraRes::getUnzIsDone() { return unzDone.load(std::memory_order_acquire); }

bool KovraRes::getUnzIsFailed() { return unzFailed.load(std::memory_order_acquire); }

std::string KovraRes::getUnzipProgress() {
    int total = unzTotal.load(std::memory_order_acquire);
    int processed = unzProcessed.load(std::memory_order_acquire);
    // The test for a positive total keeps the state before any run from reading as done; it shows
    // "(0/0)".
    if (total > 0 && processed == total) return "(done)";
    char buf[48];
    std::snprintf(buf, sizeof buf, "(%d/%d)", processed, total);
    return buf;
}

void KovraRes::unzipResources() {
    respath = settleResourcesPath(KovraUserData::LoadStringData("resourcespath", ""));
    if (respath.size() <= 4) {
        respath = eng::Files::writablePath() + "Resources/";
        KovraUserData::SaveStringData("resourcespath", respath);
    }

    std::string password = eng::Config::get("archive.password", SHIPPED_PASSWORD) + eng::Files::readText(PASSWORD_ASSET);

    std::string marker = eng::Config::get("archive.marker", SHIPPED_MARKER);
    if (marker.size() != static_cast<size_t>(MARKER_LENGTH)) {
        eng::log("KovraRes: archive.marker is not 6 characters, shipped marker used");
        marker = SHIPPED_MARKER;
    }

    // Entries are written in place over an older tree: the flag that tells
    // the tree is whole must be down (and stored) before the first of them.
    // The splash only unpacks when it is down already; this holds for any
    // other caller too.
    if (eng::Settings::getBool("assetLoaded", false)) eng::Settings::setBool("assetLoaded", false);

    std::vector<uint8_t> data;
    if (!eng::Files::readBytes(ARCHIVE_ASSET, data)) {
        fail(ARCHIVE_ASSET, "cannot read the asset");
        return;
    }

    // The first match among the first 20,000 start positions; none counts
    // as position 0, so an archive without a marker loses its first 6 bytes.
    size_t at = 0;
    const size_t m = marker.size();
    for (size_t p = 0; p < static_cast<size_t>(MARKER_SCAN) && p + m <= data.size(); ++p) {
        if (std::memcmp(data.data() + p, marker.data(), m) == 0) {
            at = p;
            break;
        }
    }
    data.erase(data.begin() + static_cast<std::ptrdiff_t>(at),
               data.begin() + static_cast<std::ptrdiff_t>(std::min(at + m, data.size())));

    // A part written on a full disk is no use to the next start and only
    // takes the room it needs.
    const std::string zipPath = eng::Files::writablePath() + PREPARED_ARCHIVE;
    errno = 0;
    if (!eng::Files::writeBytes(zipPath, data.data(), data.size())) {
        const bool noSpace = noSpaceError(errno);
        eng::Files::remove(zipPath);
        fail(PREPARED_ARCHIVE, noSpace ? std::string(kNoSpace) + " for the prepared archive"
                                       : "cannot write the prepared archive");
        return;
    }

    // The count drops when the job is gone: run to its end, or dropped unrun.
    g_running.fetch_add(1, std::memory_order_acq_rel);
    std::shared_ptr<void> running(nullptr, [](void*) { g_running.fetch_sub(1, std::memory_order_acq_rel); });
    auto job = [zipPath, password, running, busy = eng::BackgroundWork::hold()]() { unzipFile(zipPath, true, password); };
    if (unzStarter) {
        unzStarter(job);
    } else {
        std::thread(job).detach();
    }
}

// True means that no job is left, not that the unpacking succeeded; getUnzIsDone and
// getUnzIsFailed tell that. A timeout of 0 checks once without sleeping.
bool KovraRes::waitForUnzip(double timeoutSeconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (g_running.load(std::memory_order_acquire) > 0) {
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool KovraRes::unzipFile(const std::string& zipPath, bool removeZip, const std::string& password) {
    unzDone.store(false, std::memory_order_release);
    unzFailed.store(false, std::memory_order_release);
    unzNoSpace.store(false, std::memory_order_relaxed);
    unzProcessed.store(0, std::memory_order_release);

    size_t sep = zipPath.find_last_of("/\\");
    if (sep == std::string::npos) return fail(zipPath, "no destination folder");
    const std::string dest = zipPath.substr(0, sep + 1);

    unzFile zf = unzOpen64(eng::Files::fullPath(zipPath).c_str());
    if (!zf) return fail(zipPath, "cannot open the archive");

    unz_global_info64 global {};
    if (unzGetGlobalInfo64(zf, &global) != UNZ_OK) {
        unzClose(zf);
        return fail(zipPath, "cannot read the archive's directory");
    }
    const int total = static_cast<int>(global.number_entry);
    unzTotal.store(total, std::memory_order_release);

    std::string lastFolder;
    PendingEntry batch[kLanes];
    size_t pending = 0;
    // Decrypts and writes the entries read so far; false once one failed.
    auto flush = [&]() {
        if (pending == 0) return true;
        decryptTogether(batch, pending, password);
        const size_t n = pending;
        pending = 0;
        for (size_t k = 0; k < n; ++k) {
            const std::string reason = writeDecrypted(batch[k]);
            if (!reason.empty()) return fail(batch[k].what, reason);
        }
        return true;
    };
    // Ends the unpacking at a failure: what was read before it is written
    // first (its own failure, if any, is the one reported).
    auto stop = [&](const std::string& what, const std::string& reason) {
        unzClose(zf);
        return flush() && fail(what, reason);
    };
    for (int i = 1; i <= total; ++i) {
        unzProcessed.store(i, std::memory_order_release);
        if (unzEntryHook) unzEntryHook(i);

        char nameBuf[kNameBuffer];
        unz_file_info64 info {};
        if (unzGetCurrentFileInfo64(zf, &info, nameBuf, sizeof nameBuf, nullptr, 0, nullptr, 0) != UNZ_OK) {
            return stop("entry " + std::to_string(i), "cannot read the entry's information");
        }
        // minizip leaves a name that fills the buffer unterminated: cut it at 511.
        nameBuf[kNameBuffer - 1] = '\0';
        std::string name(nameBuf, strnlen(nameBuf, kNameBuffer - 1));
        const std::string what = "entry " + std::to_string(i) + " \"" + name + "\"";
        // A cut or NUL-bearing name would be written under another path.
        if (info.size_filename >= kNameBuffer) {
            return stop(what, "name too long");
        }
        if (name.size() != info.size_filename) {
            return stop(what, "name holds a NUL byte");
        }
        if (unsafeName(name)) {
            return stop(what, "name outside the resources tree");
        }

        const std::string full = dest + name;
        // Entries come folder by folder: the last folder made or seen needs
        // no second look.
        const std::string folder = basename(full);
        if (folder != lastFolder) {
            if (!ensureFolder(folder)) {
                return stop(what, writeFailure("cannot create the folder"));
            }
            lastFolder = folder;
        }
        if (name.back() != '/' && batchable(info, password)) {
            PendingEntry& e = batch[pending];
            e.what = what;
            e.outPath = full;
            e.info = info;
            const std::string reason = readRaw(zf, e);
            if (!reason.empty()) return stop(what, reason);
            if (++pending == kLanes && !flush()) {
                unzClose(zf);
                return false;
            }
        } else if (name.back() != '/') {
            if (!flush()) {
                unzClose(zf);
                return false;
            }
            const std::string reason = extractEntry(zf, info, full, password);
            if (!reason.empty()) return stop(what, reason);
        }

        if (i < total && unzGoToNextFile(zf) != UNZ_OK) {
            return stop(what, "cannot move to the next entry");
        }
    }

    if (!flush()) {
        unzClose(zf);
        return false;
    }
    unzClose(zf);
    if (removeZip) eng::Files::remove(zipPath);
    unzDone.store(true, std::memory_order_release);
    return true;
}
