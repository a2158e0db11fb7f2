#pragma once
// What the HTTP client, the downloader and the web view share: one blocking
// GET on libcurl, the worker threads that run them, and the time-outs.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "eng/net/http_client.h"

namespace eng::net::detail {

struct TransferOptions {
    std::string url;
    long connectTimeoutMs = 10000;
    long timeoutMs = 30000;
    bool followRedirects = true;
    uint64_t maxBodyBytes = kDefaultBodyLimit;   // a longer body stops the transfer (tooLarge)
};

struct TransferResult {
    bool answered = false;   // a complete HTTP answer arrived
    long status = 0;         // 0 unless answered
    std::string error;       // why not answered
    std::string location;    // redirect target of a 3xx answer that was not followed
    bool tooLarge = false;   // the body passed maxBodyBytes: stopped, not answered
};

// Body bytes go to `sink`; answering false aborts the transfer as a write
// failure. No byte past maxBodyBytes ever reaches the sink. `cancel` is polled during the transfer. Runs on a worker thread.
TransferResult runGet(const TransferOptions& options,
                      const std::function<bool(const char*, size_t)>& sink,
                      const std::atomic<bool>& cancel);

// Options for `url` with the configured time-outs. Main thread (reads the
// configuration, so that workers never touch it).
TransferOptions optionsFor(const std::string& url);

// True when the address is http:// or https:// (any case) with a host.
bool isWebAddress(const std::string& url);

// Runs `job` on a new worker thread. Workers still running when the
// process ends are told to stop and joined.
void spawnWorker(std::function<void()> job);

} // namespace eng::net::detail
