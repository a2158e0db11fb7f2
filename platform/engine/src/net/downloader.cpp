#include "eng/net/downloader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include "eng/journal.h"
#include "eng/log.h"
#include "eng/main_queue.h"
#include "eng/net/http_client.h"
#include "transfer.h"

namespace eng::net {

struct Downloader::State {
    std::mutex mutex;
    bool cancelled = false;          // guarded by mutex: once set, nothing is renamed or delivered
    std::atomic<bool> abort{false};  // polled by the running transfer
    // Main thread only:
    bool busy = false;
    SuccessCallback onSuccess;
    FailureCallback onFailure;
    DownloadTask task;
    // The address after maskSecrets, the form meant for the journal and the log.
    std::string masked;
};

namespace {

struct Outcome {
    bool ok = false;
    long status = 0;
    std::string error;
    bool tooLarge = false;
};

constexpr const char* kPartMark = ".part-";
constexpr size_t kSuffixLength = 16;   // randomSuffix()

bool isTemporaryName(const std::string& name) {
    const size_t mark = std::char_traits<char>::length(kPartMark);
    if (name.size() <= mark + kSuffixLength) return false;   // a non-empty target name before the mark
    const size_t at = name.size() - kSuffixLength - mark;
    if (name.compare(at, mark, kPartMark) != 0) return false;
    for (size_t i = name.size() - kSuffixLength; i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

// Main thread only: the folders already swept in this process.
std::set<std::string>& sweptFolders() {
    static std::set<std::string> folders;
    return folders;
}

// Temporary names need no reproducibility, and must not draw from the
// game's shared random engine (its draw order is part of the game).
std::string randomSuffix() {
    thread_local std::mt19937_64 gen([] {
        std::random_device rd;
        uint64_t seed = (static_cast<uint64_t>(rd()) << 32) ^ rd();
        seed ^= static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        seed ^= std::hash<std::thread::id>()(std::this_thread::get_id());
        return seed;
    }());
    static_assert(kSuffixLength == 16, "sixteen hex digits of a 64-bit draw");
    char buf[kSuffixLength + 1];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(gen()));
    return buf;
}

// Removes this downloader's leftover temporaries from `folder`: exactly
// the names openTemporary makes, regular files only.
void removeTemporaries(const std::string& folder) {
    std::error_code ec;
    size_t removed = 0;
    std::filesystem::directory_iterator it(folder.empty() ? std::filesystem::path(".") : std::filesystem::path(folder), ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        std::error_code kind;
        if (!it->is_regular_file(kind) || it->is_symlink(kind)) continue;
        if (!isTemporaryName(it->path().filename().string())) continue;
        std::error_code gone;
        if (std::filesystem::remove(it->path(), gone)) ++removed;
    }
    if (removed > 0) logf("download: %zu temporaries of an earlier run removed from %s", removed, folder.c_str());
}

FILE* openTemporary(const std::string& target, std::string& tempPath) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        tempPath = target + kPartMark + randomSuffix();
        int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            FILE* f = ::fdopen(fd, "wb");
            if (!f) {
                ::close(fd);
                ::unlink(tempPath.c_str());
            }
            return f;
        }
        if (errno != EEXIST) break;
    }
    tempPath.clear();
    return nullptr;
}

Outcome runTask(Downloader::State& state, const detail::TransferOptions& options, const std::string& target) {
    Outcome out;
    std::string temp;
    FILE* f = openTemporary(target, temp);
    if (!f) {
        // Most often a folder of the storage path is missing; it is not created here.
        out.error = "cannot create a file beside " + target;
        return out;
    }
    auto sink = [f](const char* data, size_t n) { return std::fwrite(data, 1, n, f) == n; };
    detail::TransferResult t = detail::runGet(options, sink, state.abort);
    bool written = std::fclose(f) == 0;

    if (!t.answered) {
        out.error = t.error;
        out.tooLarge = t.tooLarge;
    } else if (t.status < 200 || t.status >= 300) {
        out.status = t.status;
        out.error = "HTTP " + std::to_string(t.status);
    } else if (!written) {
        out.status = t.status;
        out.error = "cannot write the body";
    } else {
        out.status = t.status;
        out.ok = true;
    }

    // Under the lock, so that a downloader destroyed before this point never
    // has its file replaced afterwards.
    std::lock_guard<std::mutex> lock(state.mutex);
    bool renamed = false;
    if (out.ok && !state.cancelled) {
        renamed = std::rename(temp.c_str(), target.c_str()) == 0;
        if (!renamed) {
            out.ok = false;
            out.error = "cannot replace " + target;
        }
    }
    if (!renamed) ::unlink(temp.c_str());
    return out;
}

// Main thread, at a drain of the main-thread queue.
void deliver(const std::shared_ptr<Downloader::State>& state, const Outcome& out) {
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        if (state->cancelled) return;
    }
    state->busy = false;
    DownloadTask task = state->task;
    std::vector<Journal::Field> fields{{"op", std::string("done")}, {"url", state->masked},
                                       {"path", task.storagePath}, {"ok", out.ok},
                                       {"status", static_cast<int64_t>(out.status)}};
    if (!out.ok) fields.emplace_back("error", out.error);
    journal("download", std::move(fields));
    if (out.tooLarge)
        logf("download: %s passed %llu bytes; stopped, \"%s\" keeps what it had", state->masked.c_str(),
             static_cast<unsigned long long>(task.maxBytes), task.storagePath.c_str());
    // Copies: the callback may destroy this downloader.
    if (out.ok) {
        auto cb = state->onSuccess;
        if (cb) cb(task);
    } else {
        auto cb = state->onFailure;
        if (cb) cb(task, out.error);
    }
}

} // namespace

Downloader::Downloader() : state_(std::make_shared<State>()) {}

Downloader::~Downloader() {
    bool pending = false;
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        // True while a started task has not been delivered, so the cancel entry is written for
        // these cases alone.
        pending = state_->busy && !state_->cancelled;
        state_->cancelled = true;
    }
    // Asks a running transfer to stop early. The destructor does not wait for the worker;
    // cancelled, set under the lock, is what rules out a later rename.
    state_->abort = true;
    if (pending)
        journal("download", {{"op", std::string("cancel")}, {"url", state_->masked}, {"path", state_->task.storagePath}});
    // Frees what the callbacks captured now, not when the worker lets go of State.
    state_->onSuccess = nullptr;
    state_->onFailure = nullptr;
}

void Downloader::setOnSuccess(SuccessCallback cb) { state_->onSuccess = std::move(cb); }
void Downloader::setOnFailure(FailureCallback cb) { state_->onFailure = std::move(cb); }
bool Downloader::busy() const { return state_->busy; }


bool Downloader::start(const std::string& url, const std::string& storagePath, const std::string& identifier,
                       uint64_t maxBytes) {
    const std::string masked = maskSecrets(url);
    if (state_->busy) {
        log("download: a task is already running for " + state_->task.identifier + ", " + masked + " not started");
        return false;
    }
    state_->busy = true;
    state_->task = DownloadTask{url, storagePath, identifier, maxBytes};
    state_->masked = masked;
    journal("download", {{"op", std::string("start")}, {"url", masked}, {"path", storagePath}});

    auto state = state_;
    if (!detail::isWebAddress(url) || storagePath.empty()) {
        log("download: cannot fetch " + masked + " to \"" + storagePath + "\"");
        Outcome out;
        out.error = storagePath.empty() ? "no storage path" : "unsupported address";
        MainQueue::post([state, out] { deliver(state, out); });
        return true;
    }
    // Before this process's first temporary in the folder, so only an
    // earlier run's can be swept.
    const std::string folder = std::filesystem::path(storagePath).parent_path().string();
    if (sweptFolders().insert(folder).second) removeTemporaries(folder);
    detail::TransferOptions options = detail::optionsFor(url);
    options.maxBodyBytes = maxBytes;
    detail::spawnWorker([state, options, storagePath] {
        Outcome out = runTask(*state, options, storagePath);
        MainQueue::post([state, out] { deliver(state, out); });
    });
    return true;
}

} // namespace eng::net
