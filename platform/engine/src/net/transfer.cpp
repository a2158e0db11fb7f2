#include "transfer.h"

#include <curl/curl.h>

#include <cctype>
#include <list>
#include <mutex>
#include <thread>

#include "eng/background_work.h"
#include "eng/config.h"
#include "eng/net/http_client.h"

namespace eng::net::detail {

namespace {

// Set when the process ends: every running transfer gives up at once.
std::atomic<bool> g_stopping{false};

// The thread sets done as its last step, so a Worker marked done can be joined almost without
// waiting.
struct Worker {
    std::thread thread;
    std::atomic<bool> done{false};
};

class WorkerPool {
public:
    ~WorkerPool() {
        // Must come before the joins, or the process would wait for transfers to finish or time
        // out.
        g_stopping = true;
        std::list<Worker> all;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Swapping lists moves no elements, so the references held by the threads stay valid,
            // and the joins run without the lock.
            all.swap(workers_);
        }
        for (auto& w : all)
            if (w.thread.joinable()) w.thread.join();
    }

    void spawn(std::function<void()> job) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto it = workers_.begin(); it != workers_.end();) {
            if (it->done) {
                it->thread.join();
                it = workers_.erase(it);
            } else {
                ++it;
            }
        }
        Worker& w = workers_.emplace_back();
        // Every transfer is work the game waits on: a headless run keeps the
        // wall-clock pace until it is over.
        w.thread = std::thread([&w, job = std::move(job), busy = BackgroundWork::hold()]() mutable {
            try {
                job();
            } catch (...) {
                // A worker must never take the process down; the job's
                // owner sees no answer and treats that as a failure.
            }
            busy.reset();
            w.done = true;
        });
    }

private:
    std::mutex mutex_;
    std::list<Worker> workers_;
};

WorkerPool& pool() {
    static WorkerPool p;
    return p;
}

// Threads that arrive during the first call wait until the set-up is complete.
void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Io {
    const std::function<bool(const char*, size_t)>* sink;
    const std::atomic<bool>* cancel;
    uint64_t limit = 0;
    uint64_t received = 0;
    bool writeFailed = false;
    bool tooLarge = false;
};

size_t onWrite(char* data, size_t size, size_t count, void* user) {
    auto* io = static_cast<Io*>(user);
    size_t n = size * count;
    // Counted after decoding, so a small compressed body cannot unpack into
    // an unbounded one.
    if (n > io->limit - io->received) {
        io->tooLarge = true;
        return 0;
    }
    io->received += n;
    if (!(*io->sink)(data, n)) {
        io->writeFailed = true;
        return 0;   // makes libcurl stop with a write error
    }
    return n;
}

// A nonzero answer ends the transfer with CURLE_ABORTED_BY_CALLBACK, so a cancel and the end of
// the process both read "cancelled".
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* io = static_cast<Io*>(user);
    return (io->cancel->load() || g_stopping.load()) ? 1 : 0;
}

std::string reasonFor(CURLcode rc, const Io& io, const char* detail) {
    switch (rc) {
    case CURLE_OPERATION_TIMEDOUT: return "timed out";
    case CURLE_COULDNT_CONNECT: return "could not connect";
    case CURLE_COULDNT_RESOLVE_HOST: return "unknown host";
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING: return "connection broken";
    case CURLE_ABORTED_BY_CALLBACK: return "cancelled";
    case CURLE_UNSUPPORTED_PROTOCOL: return "unsupported address";
    case CURLE_FILESIZE_EXCEEDED: return "body too large";
    case CURLE_WRITE_ERROR:
        if (io.tooLarge) return "body too large";
        if (io.writeFailed) return "cannot write the body";
        break;
    default: break;
    }
    if (detail && *detail) return detail;
    return curl_easy_strerror(rc);
}

} // namespace

TransferResult runGet(const TransferOptions& options,
                      const std::function<bool(const char*, size_t)>& sink,
                      const std::atomic<bool>& cancel) {
    TransferResult result;
    CURL* h = curl_easy_init();
    if (!h) {
        result.error = "no transfer handle";
        return result;
    }
    Io io{&sink, &cancel};
    io.limit = options.maxBodyBytes;
    char detail[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(h, CURLOPT_URL, options.url.c_str());
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);   // several threads: no alarm signals
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, options.followRedirects ? 1L : 0L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, options.timeoutMs);
    curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(h, CURLOPT_USERAGENT, "kv-engine/1.0");
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, detail);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, onWrite);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &io);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &io);
    // An announced length over the limit fails before any body byte is read.
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBodyBytes));

    CURLcode rc = curl_easy_perform(h);
    if (rc == CURLE_OK) {
        result.answered = true;
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &result.status);
        if (result.status >= 300 && result.status < 400) {
            char* loc = nullptr;
            if (curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &loc) == CURLE_OK && loc) result.location = loc;
        }
    } else {
        result.tooLarge = io.tooLarge || rc == CURLE_FILESIZE_EXCEEDED;
        result.error = reasonFor(rc, io, detail);
    }
    curl_easy_cleanup(h);
    return result;
}

TransferOptions optionsFor(const std::string& url) {
    TransferOptions o;
    o.url = url;
    int connect = Config::getInt("http.connect_timeout_ms", 10000);
    int total = Config::getInt("http.timeout_ms", 30000);
    // Zero would mean "no limit" to libcurl; a bad value keeps the default.
    o.connectTimeoutMs = connect > 0 ? connect : 10000;
    o.timeoutMs = total > 0 ? total : 30000;
    return o;
}

bool isWebAddress(const std::string& url) {
    auto starts = [&](const char* prefix) {
        size_t n = std::char_traits<char>::length(prefix);
        if (url.size() <= n) return false;
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    return starts("http://") || starts("https://");
}

void spawnWorker(std::function<void()> job) {
    initCurlOnce();
    pool().spawn(std::move(job));
}

} // namespace eng::net::detail

namespace eng::net {

namespace {

std::string lowered(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The host as a plain reading of the text gives it: the authority ends at
// the first "/", "?" or "#". Empty when that reading is ambiguous (user
// information, or a backslash, which browsers take for a slash).
std::string plainHost(const std::string& url) {
    const size_t sep = url.find("://");
    if (sep == std::string::npos) return {};
    const size_t start = sep + 3;
    const size_t end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (authority.find_first_of("@\\") != std::string::npos) return {};
    if (!authority.empty() && authority[0] == '[') {
        const size_t close = authority.find(']');
        return close == std::string::npos ? std::string() : authority.substr(0, close + 1);
    }
    return authority.substr(0, authority.find(':'));
}

std::string part(CURLU* u, CURLUPart which) {
    char* text = nullptr;
    if (curl_url_get(u, which, &text, 0) != CURLUE_OK || !text) return {};
    std::string out = text;
    curl_free(text);
    return out;
}

} // namespace

std::string strictHost(const std::string& url) {
    detail::initCurlOnce();
    CURLU* u = curl_url();
    if (!u) return {};
    std::string host;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        const std::string scheme = lowered(part(u, CURLUPART_SCHEME));
        const bool userInfo = !part(u, CURLUPART_USER).empty() || !part(u, CURLUPART_PASSWORD).empty() ||
                              !part(u, CURLUPART_OPTIONS).empty();
        if ((scheme == "http" || scheme == "https") && !userInfo) host = lowered(part(u, CURLUPART_HOST));
    }
    curl_url_cleanup(u);
    // Both readings must agree, or the address is not trusted anywhere.
    if (host.empty() || host != lowered(plainHost(url))) return {};
    return host;
}

} // namespace eng::net
