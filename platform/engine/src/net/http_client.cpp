#include "eng/net/http_client.h"

#include <cctype>
#include <map>
#include <memory>
#include <mutex>

#include "eng/config.h"
#include "eng/journal.h"
#include "eng/log.h"
#include "eng/main_queue.h"
#include "transfer.h"

namespace eng::net {

namespace {

struct Call {
    RequestId id = 0;
    std::string masked;
    HttpClient::Callback cb;
    std::atomic<bool> cancelled{false};
    HttpResponse response;
    unsigned long long limit = 0;
    bool tooLarge = false;   // written by the worker before the hand-over
};

std::mutex g_mutex;
std::map<RequestId, std::shared_ptr<Call>> g_calls;
std::atomic<RequestId> g_nextId{1};

// Takes a copy to lower-case it, then compares whole names: "API_Key" matches, "mytoken" does not.
bool isSecretName(std::string name) {
    for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name == "key" || name == "api_key" || name == "apikey" || name == "token" || name == "secret";
}

// Runs on the main thread at a drain of the main-thread queue.
void deliver(const std::shared_ptr<Call>& call) {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_calls.erase(call->id);
    }
    if (call->cancelled) return;
    const HttpResponse& r = call->response;
    std::vector<Journal::Field> fields{{"op", std::string("answer")},
                                       {"url", call->masked},
                                       {"status", static_cast<int64_t>(r.status)}};
    if (!r.error.empty()) fields.emplace_back("error", r.error);
    journal("http", std::move(fields));
    if (call->tooLarge) logf("http: the answer of %s passed %llu bytes; dropped", call->masked.c_str(), call->limit);
    if (call->cb) {
        auto cb = std::move(call->cb);
        cb(r);
    }
}

} // namespace

std::string maskSecrets(const std::string& url) {
    std::string out = url;
    size_t q = out.find('?');
    if (q != std::string::npos) {
        size_t end = out.find('#', q);
        if (end == std::string::npos) end = out.size();
        std::string rebuilt;
        size_t pos = q + 1;
        // The bound includes end, so a trailing '&' yields one last empty part and is kept. The
        // last part moves pos to end + 1, which stops the loop.
        while (pos <= end) {
            size_t amp = out.find('&', pos);
            if (amp == std::string::npos || amp > end) amp = end;
            std::string part = out.substr(pos, amp - pos);
            size_t eq = part.find('=');
            if (eq != std::string::npos && isSecretName(part.substr(0, eq))) part = part.substr(0, eq + 1) + "***";
            rebuilt += part;
            if (amp < end) rebuilt += '&';
            pos = amp + 1;
        }
        out = out.substr(0, q + 1) + rebuilt + out.substr(end);
    }
    const std::string key = Config::get("content.key");
    // An empty key would match at every position and the loop would insert stars without end.
    if (!key.empty()) {
        // Searching on from at + 3 skips the stars just written, so a key made of stars cannot
        // match its own mask.
        for (size_t at = out.find(key); at != std::string::npos; at = out.find(key, at + 3))
            out.replace(at, key.size(), "***");
    }
    return out;
}

RequestId HttpClient::get(const std::string& url, Callback cb) {
    HttpRequest request;
    request.url = url;
    return get(request, std::move(cb));
}

RequestId HttpClient::get(const HttpRequest& request, Callback cb) {
    auto call = std::make_shared<Call>();
    call->id = g_nextId++;
    call->masked = maskSecrets(request.url);
    call->cb = std::move(cb);
    call->response.url = request.url;
    call->limit = request.maxBodyBytes;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_calls[call->id] = call;
    }
    journal("http", {{"op", std::string("get")}, {"url", call->masked}});

    if (!detail::isWebAddress(request.url)) {
        log("http: not an http or https address, not sent: " + call->masked);
        call->response.error = "unsupported address";
        MainQueue::post([call] { deliver(call); });
        return call->id;
    }
    detail::TransferOptions options = detail::optionsFor(request.url);
    options.followRedirects = request.followRedirects;
    options.maxBodyBytes = request.maxBodyBytes;
    detail::spawnWorker([call, options] {
        std::string body;
        auto sink = [&body](const char* data, size_t n) {
            body.append(data, n);
            return true;
        };
        detail::TransferResult t = detail::runGet(options, sink, call->cancelled);
        HttpResponse& r = call->response;
        r.answered = t.answered;
        r.status = t.status;
        r.error = t.error;
        r.location = t.location;
        call->tooLarge = t.tooLarge;
        if (t.answered) r.body = std::move(body);
        MainQueue::post([call] { deliver(call); });
    });
    return call->id;
}

// Does nothing for an id already delivered or cancelled. The worker is not waited for: it stops at
// a later progress poll.
void HttpClient::cancel(RequestId id) {
    std::shared_ptr<Call> call;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        auto it = g_calls.find(id);
        if (it == g_calls.end()) return;
        call = it->second;
        g_calls.erase(it);
    }
    if (!call->cancelled.exchange(true)) journal("http", {{"op", std::string("cancel")}, {"url", call->masked}});
}

// Leaves out cancelled calls, even while their transfers are still winding down.
size_t HttpClient::inFlight() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_calls.size();
}

} // namespace eng::net
