#pragma once
// The engine's file downloader: one file task per downloader object. The
// body goes to a temporary file beside the target (target + ".part-" and a
// random suffix), which replaces the target only on a 2xx answer; any other
// status, a broken connection or a time-out is a failure that leaves an
// older file in place and no temporary file behind. Missing folders of the
// storage path are not created (the task then fails).
//
// Every task has a size limit: a body that passes it stops the transfer and
// fails the task ("body too large", one log line), so the target keeps its
// older content. Temporaries a killed run left (exactly the names this
// downloader makes: any name + ".part-" + 16 lowercase hex digits) are
// removed from a folder before the first task of the process writes there.
//
// The success or failure callback runs on the main thread at a drain of the
// main-thread queue, never inside start(). Destroying the downloader
// cancels its task silently: no callback runs afterwards, even when the
// transfer had already finished. A downloader may be destroyed from inside
// its own callback.
//
// Journal ev "download": op "start" (url, path), op "done" (url, path, ok,
// status, and error on failure), op "cancel" (url, path) when a pending task
// is dropped. Addresses are masked as the HTTP client masks them.
#include <functional>
#include <cstdint>
#include <memory>
#include <string>

namespace eng::net {

constexpr uint64_t kDefaultDownloadLimit = 16u << 20;

struct DownloadTask {
    std::string url;           // source address
    std::string storagePath;   // the target file
    std::string identifier;    // the caller's name for the task
    uint64_t maxBytes = kDefaultDownloadLimit;
};

class Downloader {
public:
    using SuccessCallback = std::function<void(const DownloadTask&)>;
    using FailureCallback = std::function<void(const DownloadTask&, const std::string& error)>;

    Downloader();
    ~Downloader();
    Downloader(const Downloader&) = delete;
    Downloader& operator=(const Downloader&) = delete;

    void setOnSuccess(SuccessCallback cb);
    void setOnFailure(FailureCallback cb);

    // Main thread, as every member. Starts the task on a worker thread. False (one log line, no callback)
    // while an earlier task of this downloader has not been delivered yet.
    bool start(const std::string& url, const std::string& storagePath, const std::string& identifier,
               uint64_t maxBytes = kDefaultDownloadLimit);
    bool start(const DownloadTask& task) { return start(task.url, task.storagePath, task.identifier, task.maxBytes); }

    // A task was started and its callback has not run yet.
    bool busy() const;

    struct State;   // shared with the worker and the delivery step

private:
    std::shared_ptr<State> state_;
};

} // namespace eng::net
