#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 for tests: fixed routes with a
// status, body, headers, a delay before the answer and a cut-off in the
// middle of the body; every request is recorded with its path and query.
// One thread accepts, one thread serves each connection; every answer
// closes its connection.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace kvtest {

struct HttpRoute {
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    int delayMs = 0;         // wait this long before sending anything
    long cutAfter = -1;      // >= 0: announce the whole body, send this many bytes, then close
    int stallMs = 0;         // with cutAfter: wait this long after the partial body before closing
    // > 0: no Content-Length; the body, then filler, until this many bytes
    // went out or the client hung up (kEndless: as good as never ending).
    long long streamBytes = 0;
};

constexpr long long kEndless = 1LL << 36;

struct HttpRequestSeen {
    std::string method;
    std::string target;   // as sent: path and query
    std::string path;     // without the query
    std::string query;    // without the '?'
    std::map<std::string, std::string> headers;   // names in lower case
};

class HttpServer {
public:
    HttpServer();    // listens on a free port of 127.0.0.1 at once
    ~HttpServer();   // stops and joins every thread
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:<port>" + path
    std::string url(const std::string& path = "/") const;

    // Exact path match (the query is not part of it); the path "*" answers
    // every path that has no route of its own; else unknown paths answer 404.
    void route(const std::string& path, HttpRoute r);
    void route(const std::string& path, int status, std::string body = {});
    // A route decided per request (redirects, answers that change).
    void handler(const std::string& path, std::function<HttpRoute(const HttpRequestSeen&)> fn);

    std::vector<HttpRequestSeen> requests() const;
    size_t requestCount() const;
    // Blocks until n requests arrived or the time ran out.
    bool waitForRequests(size_t n, int timeoutMs = 5000) const;

    // A port on 127.0.0.1 with nobody listening (connections are refused).
    static int refusedPort();

private:
    void acceptLoop();
    void serve(int fd);
    bool sleepUnlessStopped(int ms);

    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    mutable std::condition_variable cv_;
    std::map<std::string, std::function<HttpRoute(const HttpRequestSeen&)>> routes_;
    std::vector<HttpRequestSeen> seen_;
    std::thread acceptor_;
    std::list<std::thread> workers_;
};

// `data` as a gzip stream, for a Content-Encoding: gzip body.
std::string gzipBytes(const std::string& data);

// Drains the engine's main-thread queue (as frames would) every few
// milliseconds until `done` holds or the time runs out; answers `done()`.
bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 5000);
// Drains the queue for about this long.
void pumpFor(int ms);

} // namespace kvtest
