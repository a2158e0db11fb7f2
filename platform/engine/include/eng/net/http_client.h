#pragma once
// The engine's HTTP client: GET requests over http and https, each sent on
// its own worker thread; the answer is handed to the main thread (the
// main-thread queue), where the request's callback runs. Time-outs come
// from the configuration (http.connect_timeout_ms, http.timeout_ms).
//
// Journal ev "http": op "get" when a request is sent, op "answer" with
// "status" (0 when no answer came) and "error" when it is delivered. The
// address is always masked (maskSecrets): request addresses may carry the
// content-server key.
#include <cstdint>
#include <functional>
#include <string>

namespace eng::net {

// Body limits that fit what is fetched: an answer nobody reads, a page or
// list, and the default for anything else.
constexpr uint64_t kReportBodyLimit = 4u << 10;
constexpr uint64_t kPageBodyLimit = 4u << 20;
constexpr uint64_t kDefaultBodyLimit = kPageBodyLimit;

struct HttpRequest {
    std::string url;
    bool followRedirects = true;   // false: a 3xx answer is delivered as it is, with `location`
    // A longer body stops the transfer: delivered as no answer, error
    // "body too large", one log line.
    uint64_t maxBodyBytes = kDefaultBodyLimit;
};

struct HttpResponse {
    std::string url;          // the address asked for
    bool answered = false;    // an HTTP answer arrived (any status)
    long status = 0;          // 0 when none arrived
    std::string body;
    std::string error;        // why there is no answer (refused, timed out...), empty otherwise
    std::string location;     // absolute redirect target of a 3xx answer, when not followed

    bool succeeded() const { return answered && status >= 200 && status < 300; }
};

using RequestId = uint64_t;

class HttpClient {
public:
    using Callback = std::function<void(const HttpResponse&)>;

    // Main thread. The callback (may be empty) runs on the main thread at a
    // later drain of the main-thread queue, never inside this call; also
    // for an address that cannot be sent (then with an error).
    static RequestId get(const std::string& url, Callback cb = {});
    static RequestId get(const HttpRequest& request, Callback cb = {});

    // The callback of a request not yet delivered will not run; its
    // transfer is abandoned. Unknown or finished ids are ignored.
    static void cancel(RequestId id);

    // Requests sent whose answer has not been delivered yet.
    static size_t inFlight();
};

// The address with every secret replaced by "***": the value of each query
// parameter named key, api_key, apikey, token or secret (any case), and
// every occurrence of the configured content-server key ("content.key").
std::string maskSecrets(const std::string& url);

// The host this client would connect to for an http or https address, in
// lower case, as libcurl's own URL parser reads it. Empty for any other
// address and for one that could be read two ways: user information, a
// backslash in the authority, or a host that a plain reading of the text
// does not give. Host checks use this, never their own parsing.
std::string strictHost(const std::string& url);

} // namespace eng::net
