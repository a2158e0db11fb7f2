#include "eng/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "eng/files.h"
#include "eng/journal.h"
#include "eng/log.h"
#include "eng/settings_file.h"

namespace eng {

namespace {

struct Store {
    std::mutex mutex;
    // Set once a path has been chosen and loaded, even if loading failed; close() clears it, so
    // the next access opens the store again.
    bool opened = false;
    bool persistent = false;   // false: values live in memory only (no usable file)
    bool writeFailing = false; // a failed write was logged; log again only after a success
    std::string path;
    SettingMap values;
};

Store& store() {
    static Store s;
    return s;
}

bool writeAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // A short write is continued from where it stopped, and an interrupted one is repeated. On
        // failure errno is left for replaceFile to turn into text.
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Gives a folder that can be opened for the sync: "a/b.db" gives "a", "/b.db" gives "/" and "b.db"
// gives ".".
std::string folderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

enum class ReadResult { Read, Missing, Failed };

ReadResult readWhole(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
    bytes.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return ReadResult::Missing;
        error = std::strerror(errno);
        return ReadResult::Failed;
    }
    uint8_t buf[16384];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = std::strerror(errno);
            ::close(fd);
            return ReadResult::Failed;
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), buf, buf + n);
    }
    ::close(fd);
    return ReadResult::Read;
}

std::string previousOf(const std::string& path) { return path + ".prev"; }

// The file about to be replaced was read whole or written by this store, so
// it is a good copy: it stays as "<path>.prev" (a second name for the same
// bytes, made under a temporary name and renamed, so the copy is always
// whole). Without hard links its bytes are written out instead.
void keepPrevious(const std::string& path);

// The whole file goes to a temporary beside it, is flushed to the disk and
// only then renamed over the old one, so that a crash at any moment leaves
// either the old file or the new one, never a mixture. The old one becomes
// the previous copy just before the rename.
bool replaceFile(const std::string& path, const std::string& bytes, std::string& error,
                 bool keepOld = false) {
    const std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0) {
        error = std::strerror(errno);
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    }
    if (::close(fd) != 0) {
        error = std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    if (keepOld) keepPrevious(path);
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        error = std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    // Make the rename itself durable.
    int dir = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

void keepPrevious(const std::string& path) {
    const std::string prev = previousOf(path);
    const std::string linkTmp = prev + ".tmp";
    ::unlink(linkTmp.c_str());
    if (::link(path.c_str(), linkTmp.c_str()) == 0) {
        if (::rename(linkTmp.c_str(), prev.c_str()) != 0) ::unlink(linkTmp.c_str());
        return;
    }
    if (errno == ENOENT) return;   // nothing to keep (first write, or moved aside)
    std::vector<uint8_t> bytes;
    std::string ignored;
    if (readWhole(path, bytes, ignored) == ReadResult::Read && !bytes.empty())
        replaceFile(prev, std::string(bytes.begin(), bytes.end()), ignored);
}

// A damaged file is never overwritten: it moves to the first free
// "<path>.corrupt-<n>" so that it can still be looked at.
bool keepAside(const std::string& path, std::string& aside) {
    for (int n = 1; n < 10000; ++n) {
        aside = path + ".corrupt-" + std::to_string(n);
        struct stat st {};
        // lstat also sees a link whose target is gone, so such a name counts as taken. With
        // corrupt-1 and corrupt-2 present, the file moves to corrupt-3.
        if (::lstat(aside.c_str(), &st) == 0) continue;
        // A failed rename ends the search; a higher number is not tried.
        return ::rename(path.c_str(), aside.c_str()) == 0;
    }
    return false;
}


// The previous copy, when it is whole and intact.
bool readPrevious(const std::string& path, SettingMap& values) {
    std::vector<uint8_t> bytes;
    std::string error, reason;
    if (readWhole(previousOf(path), bytes, error) != ReadResult::Read) return false;
    return settings_file::decode(bytes.data(), bytes.size(), values, reason);
}

void load(Store& s) {
    s.values.clear();
    s.persistent = false;
    s.writeFailing = false;
    if (s.path.empty()) {
        log("settings: no writable directory; settings are kept in memory only");
        return;
    }
    ::unlink((s.path + ".tmp").c_str());   // left over by a write that never finished
    ::unlink((previousOf(s.path) + ".tmp").c_str());

    std::vector<uint8_t> bytes;
    std::string error;
    switch (readWhole(s.path, bytes, error)) {
    case ReadResult::Missing:
        // Only a crash between moving a damaged file aside and the next
        // write leaves the previous copy alone.
        s.persistent = true;
        if (readPrevious(s.path, s.values))
            logf("settings: %s is missing; the previous copy is used", s.path.c_str());
        return;
    case ReadResult::Failed:
        logf("settings: cannot read %s (%s); settings are kept in memory only", s.path.c_str(), error.c_str());
        return;
    case ReadResult::Read: break;
    }
    std::string reason;
    if (settings_file::decode(bytes.data(), bytes.size(), s.values, reason)) {
        s.persistent = true;
        return;
    }
    const bool previous = readPrevious(s.path, s.values);
    const char* from = previous ? "the previous copy is used" : "starting from defaults";
    std::string aside;
    if (keepAside(s.path, aside)) {
        logf("settings: %s is damaged (%s); kept as %s, %s", s.path.c_str(), reason.c_str(), aside.c_str(), from);
        s.persistent = true;
    } else {
        logf("settings: %s is damaged (%s) and cannot be moved aside; %s, kept in memory only", s.path.c_str(),
             reason.c_str(), from);
    }
}

void ensureOpen(Store& s) {
    if (s.opened) return;
    std::string w = Files::writablePath();
    // The writable path already ends in a slash, so "/data/" gives "/data/settings.db".
    s.path = w.empty() ? std::string() : w + "settings.db";
    // Set whatever load() finds, so a bad file is not read again at each access. For the same
    // reason, a writable path set after the first access has no effect until open() or close() is
    // called.
    s.opened = true;
    load(s);
}

void persist(Store& s) {
    if (!s.persistent) return;
    std::string error;
    std::string bytes = settings_file::encode(s.values);
    if (replaceFile(s.path, bytes, error, true)) {
        s.writeFailing = false;
    } else if (!s.writeFailing) {
        s.writeFailing = true;
        logf("settings: cannot write %s (%s); the change is kept in memory", s.path.c_str(), error.c_str());
    }
}

void put(const std::string& key, SettingType type, std::string text) {
    auto& s = store();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        ensureOpen(s);
        SettingValue v{type, std::move(text)};
        auto it = s.values.find(key);
        // Storing an equal value skips the file write, though the journal record below is still
        // made.
        if (it == s.values.end() || !(it->second == v)) {
            s.values[key] = std::move(v);
            persist(s);
        }
    }
    // Outside the lock, so journal code that reads a setting would not deadlock.
    journal("setting", {{"key", key}, {"type", std::string(settingTypeName(type))}});
}

bool lookup(const std::string& key, SettingValue& out) {
    auto& s = store();
    std::lock_guard<std::mutex> lock(s.mutex);
    ensureOpen(s);
    auto it = s.values.find(key);
    if (it == s.values.end()) return false;
    // Copied under the lock, so the getters can parse the text after it is released.
    out = it->second;
    return true;
}

std::string floatText(float v) {
    char buf[64];
    // Writes the shortest text that reads back as the same float: 0.1f becomes "0.1", not a long
    // row of digits.
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

} // namespace

// Switches to another file, or to the default one when the path is empty. load() drops the values
// held so far, including those that could not be saved.
void Settings::open(const std::string& path) {
    auto& s = store();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (path.empty()) {
        std::string w = Files::writablePath();
        s.path = w.empty() ? std::string() : w + "settings.db";
    } else {
        s.path = path;
    }
    s.opened = true;
    load(s);
}

// Writes nothing, since put and remove save as they go; values held in memory alone are lost. The
// next access opens the default file, even if open() had named another.
void Settings::close() {
    auto& s = store();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.values.clear();
    s.opened = false;
    s.persistent = false;
    s.path.clear();
}

std::string Settings::path() {
    auto& s = store();
    std::lock_guard<std::mutex> lock(s.mutex);
    ensureOpen(s);
    return s.path;
}

bool Settings::has(const std::string& key) {
    SettingValue v;
    return lookup(key, v);
}

void Settings::remove(const std::string& key) {
    auto& s = store();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        ensureOpen(s);
        // Removing an absent key neither writes the file nor adds a journal record.
        if (s.values.erase(key) == 0) return;
        persist(s);
    }
    journal("setting", {{"key", key}, {"type", std::string("removed")}});
}

// The getters parse the stored text, whatever type wrote it; text that
// does not read as the asked type gives the fallback.
bool Settings::getBool(const std::string& key, bool fallback) {
    SettingValue v;
    if (!lookup(key, v)) return fallback;
    // The match is exact: a setting written by setInt as 1 reads as true, while "TRUE" or "2"
    // gives the fallback.
    if (v.text == "true" || v.text == "1") return true;
    if (v.text == "false" || v.text == "0") return false;
    return fallback;
}

int Settings::getInt(const std::string& key, int fallback) {
    SettingValue v;
    if (!lookup(key, v)) return fallback;
    const char* begin = v.text.c_str();
    char* end = nullptr;
    errno = 0;
    long long n = std::strtoll(begin, &end, 10);
    // No digits at the start gives the fallback. Text after the number is ignored, so "12abc"
    // reads as 12 and "3.7" as 3.
    if (end == begin) return fallback;
    // Too large a number is clamped rather than cut off: with a 32-bit int, "5000000000" gives
    // 2147483647. Text beyond long long is first limited by strtoll and then ends up here as well.
    if (n > INT_MAX) return INT_MAX;
    if (n < INT_MIN) return INT_MIN;
    return static_cast<int>(n);
}

float Settings::getFloat(const std::string& key, float fallback) {
    SettingValue v;
    if (!lookup(key, v)) return fallback;
    const char* begin = v.text.c_str();
    char* end = nullptr;
    float f = std::strtof(begin, &end);
    // "true" has no number at the start and gives the fallback, while "1.5x" reads as 1.5.
    if (end == begin) return fallback;
    return f;
}

std::string Settings::getString(const std::string& key, const std::string& fallback) {
    SettingValue v;
    // Returns the stored text whatever its type, so a value set by setInt as 7 comes back as "7".
    return lookup(key, v) ? v.text : fallback;
}

void Settings::setBool(const std::string& key, bool value) { put(key, SettingType::Bool, value ? "true" : "false"); }
void Settings::setInt(const std::string& key, int value) { put(key, SettingType::Int, std::to_string(value)); }
void Settings::setFloat(const std::string& key, float value) { put(key, SettingType::Float, floatText(value)); }
void Settings::setString(const std::string& key, const std::string& value) { put(key, SettingType::String, value); }

} // namespace eng
