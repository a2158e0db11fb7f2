/*
 * Wraps POSIX calls and std::filesystem for reading, writing and managing files. Paths pass
 * through fullPath, which keeps absolute ones and puts the assets root before the others, so a
 * relative path given to writeBytes also lands under the assets root, not the writable path.
 * Failed file operations are reported as false, -1 or empty text. The mutex guards the two root
 * strings, not the file operations.
 */
#include "eng/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "eng/log.h"

namespace fs = std::filesystem;

namespace eng {

namespace {
std::mutex g_mutex;
std::string g_assets;
std::string g_writable;

std::string withSlash(std::string dir) {
    // "data" becomes "data/" and "data/" stays as it is. An empty string stays empty, since adding
    // a slash would turn it into the file system root.
    if (!dir.empty() && dir.back() != '/') dir.push_back('/');
    return dir;
}
} // namespace

void Files::setAssetsRoot(const std::string& dir) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_assets = withSlash(dir);
}

std::string Files::assetsRoot() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_assets;
}

void Files::setWritablePath(const std::string& dir) {
    std::string d = withSlash(dir);
    // Runs before the lock is taken: for a relative folder createFolder reaches assetsRoot(),
    // which locks the same non-recursive mutex and would deadlock.
    if (!d.empty()) createFolder(d);
    std::lock_guard<std::mutex> lock(g_mutex);
    g_writable = d;
}

std::string Files::writablePath() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_writable;
}

std::string Files::fullPath(const std::string& path) {
    if (path.empty()) return path;
    if (path.front() == '/') return path;
    // With the root "/opt/game/", "img/a.png" becomes "/opt/game/img/a.png". assetsRoot() takes
    // the lock, so fullPath must not be called while holding it.
    return assetsRoot() + path;
}

bool Files::exists(const std::string& path) {
    if (path.empty()) return false;
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file counts as a file; a folder does
    // not.
    return ::stat(fullPath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool Files::folderExists(const std::string& path) {
    if (path.empty()) return false;
    struct stat st {};
    return ::stat(fullPath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Files::createFolder(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    fs::path p = fullPath(path);
    fs::create_directories(p, ec);
    // create_directories returns false for a folder that already exists, so the answer comes from
    // looking at the result instead.
    return fs::is_directory(p, ec);
}

bool Files::remove(const std::string& path) {
    if (!exists(path)) return false;
    return ::unlink(fullPath(path).c_str()) == 0;
}

bool Files::removeFolder(const std::string& path) {
    if (!folderExists(path)) return false;
    std::error_code ec;
    fs::remove_all(fullPath(path), ec);
    return !ec;
}

bool Files::rename(const std::string& from, const std::string& to) {
    if (from.empty() || to.empty()) return false;
    // On POSIX this replaces a file already present at the target, and it fails between different
    // file systems.
    return std::rename(fullPath(from).c_str(), fullPath(to).c_str()) == 0;
}

int64_t Files::size(const std::string& path) {
    // -1 sets a missing or non-regular file apart from an empty one, whose size is 0.
    if (path.empty()) return -1;
    struct stat st {};
    if (::stat(fullPath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return static_cast<int64_t>(st.st_size);
}

bool Files::readBytes(const std::string& path, std::vector<uint8_t>& out) {
    out.clear();
    if (path.empty()) return false;
    int fd = ::open(fullPath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    // Checked on the open descriptor, so the test applies to the very file being read even if the
    // path is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    // Just a size hint; the loop reads until end of file, so a file that changes length meanwhile
    // is still handled.
    out.reserve(static_cast<size_t>(st.st_size));
    uint8_t buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            // Drops the part read so far, so a false result comes with an empty vector.
            out.clear();
            return false;
        }
        if (n == 0) break;
        out.insert(out.end(), buf, buf + n);
    }
    ::close(fd);
    return true;
}

std::string Files::readText(const std::string& path) {
    std::vector<uint8_t> bytes;
    // A file that cannot be read and an empty file both give an empty string.
    if (!readBytes(path, bytes)) return {};
    return std::string(bytes.begin(), bytes.end());
}

bool Files::writeBytes(const std::string& path, const void* data, size_t n) {
    if (path.empty()) return false;
    int fd = ::open(fullPath(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const auto* p = static_cast<const uint8_t*>(data);
    size_t done = 0;
    while (done < n) {
        // write may take fewer bytes than asked: if 4 of 10 are written, the next turn sends the 6
        // bytes from p + 4. With n of 0 the loop is skipped and the file is left empty.
        ssize_t w = ::write(fd, p + done, n - done);
        if (w < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return false;
        }
        done += static_cast<size_t>(w);
    }
    // close can report a delayed write error, so its result is part of the answer.
    return ::close(fd) == 0;
}

bool Files::writeText(const std::string& path, const std::string& text) {
    return writeBytes(path, text.data(), text.size());
}

} // namespace eng
