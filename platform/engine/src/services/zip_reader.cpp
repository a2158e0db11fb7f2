/*
 * Reads entries of a zip archive through minizip, by name or by index. open walks the directory
 * once and records the name and position of each entry; read looks up the index of a name and
 * hands over to readAt, which jumps to the stored position and lets Impl::readCurrent unpack it.
 * All of them share one minizip handle with a single cursor, so each public method takes the
 * mutex. An archive without entries counts as open although it has no handle.
 */
#include "eng/zip_reader.h"

#include <unzip.h>

#include <mutex>

#include "eng/files.h"
#include "eng/log.h"

namespace eng {

namespace {
// minizip never looks for the end record at the very start of the file, so
// it refuses a valid archive without entries (nothing but that record and
// its comment). Recognise that one case here.
bool isEmptyArchive(const std::string& path) {
    int64_t size = Files::size(path);
    // The end record has 22 bytes, and its comment length is a 16-bit number, hence the upper
    // bound.
    if (size < 22 || size > 22 + 65535) return false;
    std::vector<uint8_t> b;
    // The length is tested again on the bytes read, since the file may have changed after its size
    // was taken.
    if (!Files::readBytes(path, b) || b.size() < 22) return false;
    auto u16 = [&](size_t o) { return unsigned(b[o]) | (unsigned(b[o + 1]) << 8); };
    // Bytes 8 and 10 hold the entry counts, and byte 20 the comment length, which must end exactly
    // at the end of the file: a 5-byte comment needs 27 bytes.
    return b[0] == 'P' && b[1] == 'K' && b[2] == 5 && b[3] == 6 && u16(8) == 0 && u16(10) == 0 &&
           22 + u16(20) == b.size();
}
} // namespace

struct ZipReader::Impl {
    mutable std::mutex mutex;   // minizip keeps a current-entry cursor in the handle
    bool open = false;
    unzFile zf = nullptr;       // null for an archive without entries
    std::string path;
    std::vector<std::string> names;
    std::vector<unz64_file_pos> positions;   // by archive order; names may repeat

    // The caller holds the mutex and has already moved the cursor to the entry. Data is appended,
    // so out must arrive empty.
    bool readCurrent(std::vector<uint8_t>& out, const std::string& name) const {
        unz_file_info64 info;
        // Bit 0 of the flags marks encryption. If the info itself cannot be read, the open below
        // decides.
        if (unzGetCurrentFileInfo64(zf, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK && (info.flag & 1)) {
            log("zip: entry " + name + " of " + path + " is encrypted");
            return false;
        }
        if (unzOpenCurrentFile(zf) != UNZ_OK) {
            log("zip: cannot open entry " + name + " of " + path);
            return false;
        }
        uint8_t buf[65536];
        int n = 0;
        while ((n = unzReadCurrentFile(zf, buf, sizeof buf)) > 0) out.insert(out.end(), buf, buf + n);
        // Closing checks the CRC once the whole entry was read.
        int closed = unzCloseCurrentFile(zf);
        // A negative n is a read error. Bytes gathered before the damage are dropped, so failure
        // does not leave partial data.
        if (n < 0 || closed != UNZ_OK) {
            log("zip: damaged entry " + name + " of " + path);
            out.clear();
            return false;
        }
        return true;
    }
};

ZipReader::ZipReader() : impl_(std::make_unique<Impl>()) {}
ZipReader::~ZipReader() { close(); }

bool ZipReader::open(const std::string& path) {
    // close locks the same mutex, which is not recursive, so it has to run before the lock below.
    // It also means that a failed open leaves the reader closed.
    close();
    std::lock_guard<std::mutex> lock(impl_->mutex);
    unzFile zf = unzOpen64(Files::fullPath(path).c_str());
    if (!zf && isEmptyArchive(path)) {
        // zf stays null here: isOpen says true, entries is empty, and reads return false.
        impl_->open = true;
        impl_->path = path;
        return true;
    }
    if (!zf) {
        log("zip: cannot open " + path);
        return false;
    }
    unz_global_info64 global;
    if (unzGetGlobalInfo64(zf, &global) != UNZ_OK) {
        log("zip: damaged directory in " + path);
        unzClose(zf);
        return false;
    }
    std::vector<std::string> names;
    std::vector<unz64_file_pos> positions;
    bool ok = true;
    for (ZPOS64_T i = 0; i < global.number_entry; ++i) {
        if ((i == 0 ? unzGoToFirstFile(zf) : unzGoToNextFile(zf)) != UNZ_OK) {
            ok = false;
            break;
        }
        unz_file_info64 info;
        unz64_file_pos pos;
        // The first call passes no name buffer and only learns the length; the second, below,
        // fills a string of exactly that size.
        if (unzGetCurrentFileInfo64(zf, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
            unzGetFilePos64(zf, &pos) != UNZ_OK) {
            ok = false;
            break;
        }
        std::string name(info.size_filename, '\0');
        if (!name.empty() &&
            unzGetCurrentFileInfo64(zf, &info, name.data(), name.size(), nullptr, 0, nullptr, 0) != UNZ_OK) {
            ok = false;
            break;
        }
        names.push_back(std::move(name));
        positions.push_back(pos);
    }
    // The lists are still local here, so one unreadable entry refuses the archive without leaving
    // a partial directory behind.
    if (!ok) {
        log("zip: damaged directory in " + path);
        unzClose(zf);
        return false;
    }
    impl_->open = true;
    impl_->zf = zf;
    impl_->path = path;
    impl_->names = std::move(names);
    impl_->positions = std::move(positions);
    return true;
}

void ZipReader::close() {
    if (!impl_) return;
    std::lock_guard<std::mutex> lock(impl_->mutex);
    if (impl_->zf) unzClose(impl_->zf);
    impl_->zf = nullptr;
    impl_->open = false;
    impl_->path.clear();
    impl_->names.clear();
    impl_->positions.clear();
}

bool ZipReader::isOpen() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->open;
}

std::vector<std::string> ZipReader::entries() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // Returns a copy, so the caller's list stays valid after close.
    return impl_->names;
}

bool ZipReader::read(const std::string& name, std::vector<uint8_t>& out) const {
    out.clear();
    size_t index = 0;
    {
        // The lock ends with this block because readAt takes the same mutex and would otherwise
        // deadlock.
        std::lock_guard<std::mutex> lock(impl_->mutex);
        if (!impl_->zf) return false;
        // With repeated names the first in archive order is found; later ones can be reached only
        // through readAt.
        for (; index < impl_->names.size(); ++index)
            if (impl_->names[index] == name) break;
        if (index == impl_->names.size()) {
            log("zip: no entry " + name + " in " + impl_->path);
            return false;
        }
    }
    return readAt(index, out);
}

bool ZipReader::readAt(size_t index, std::vector<uint8_t>& out) const {
    out.clear();
    std::lock_guard<std::mutex> lock(impl_->mutex);
    if (!impl_->zf || index >= impl_->positions.size()) return false;
    // minizip takes a non-const pointer, so it gets a copy instead of the stored position.
    unz64_file_pos pos = impl_->positions[index];
    if (unzGoToFilePos64(impl_->zf, &pos) != UNZ_OK) {
        log("zip: cannot reach entry " + impl_->names[index] + " of " + impl_->path);
        return false;
    }
    return impl_->readCurrent(out, impl_->names[index]);
}

} // namespace eng
