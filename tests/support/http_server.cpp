#include "http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <stdexcept>

#include "eng/main_queue.h"

namespace kvtest {

namespace {

// Only binds the socket; the constructor calls listen() itself, and refusedPort() relies on that
// step being left out.
int listenOnFreePort(int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket failed");
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port, which getsockname then reads back.
    addr.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        throw std::runtime_error("bind failed");
    }
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

const char* reason(int status) {
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// send() may take only part of the data, hence the loop. MSG_NOSIGNAL turns a client that hung up
// into a false result instead of a SIGPIPE that would end the test process.
bool sendAll(int fd, const char* data, size_t n) {
    while (n > 0) {
        ssize_t k = ::send(fd, data, n, MSG_NOSIGNAL);
        if (k <= 0) return false;
        data += k;
        n -= static_cast<size_t>(k);
    }
    return true;
}

std::string lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

HttpServer::HttpServer() {
    listenFd_ = listenOnFreePort(port_);
    if (::listen(listenFd_, 64) != 0) {
        ::close(listenFd_);
        throw std::runtime_error("listen failed");
    }
    // Started last, once the socket is listening, because the loop uses it at once.
    acceptor_ = std::thread([this] { acceptLoop(); });
}

HttpServer::~HttpServer() {
    stop_ = true;
    cv_.notify_all();
    // The acceptor is joined before the list is taken, so no worker can be added afterwards. The
    // workers are joined without the lock, since they need the mutex themselves to finish.
    if (acceptor_.joinable()) acceptor_.join();
    ::close(listenFd_);
    std::list<std::thread> workers;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        workers.swap(workers_);
    }
    for (auto& t : workers) t.join();
}

std::string HttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void HttpServer::route(const std::string& path, HttpRoute r) {
    handler(path, [r](const HttpRequestSeen&) { return r; });
}

void HttpServer::route(const std::string& path, int status, std::string body) {
    HttpRoute r;
    r.status = status;
    r.body = std::move(body);
    route(path, std::move(r));
}

void HttpServer::handler(const std::string& path, std::function<HttpRoute(const HttpRequestSeen&)> fn) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Replaces an earlier route for the same path, so a test can change an answer while the server
    // runs.
    routes_[path] = std::move(fn);
}

std::vector<HttpRequestSeen> HttpServer::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_;
}

size_t HttpServer::requestCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_.size();
}

bool HttpServer::waitForRequests(size_t n, int timeoutMs) const {
    std::unique_lock<std::mutex> lock(mutex_);
    // Counts all requests since the server started, not those since this call.
    return cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return seen_.size() >= n; });
}

int HttpServer::refusedPort() {
    int port = 0;
    int fd = listenOnFreePort(port);
    ::close(fd);   // bound but never listened: the port is free again, nobody answers
    return port;
}

// True when the full time passed, false when the server is stopping. Arriving requests wake this
// wait too, but the predicate sends it back to sleep without extending the time.
bool HttpServer::sleepUnlessStopped(int ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    return !cv_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return stop_.load(); });
}

void HttpServer::acceptLoop() {
    while (!stop_) {
        pollfd p{listenFd_, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        std::lock_guard<std::mutex> lock(mutex_);
        // Finished workers stay in the list until the destructor joins them.
        workers_.emplace_back([this, fd] { serve(fd); });
    }
}

void HttpServer::serve(int fd) {
    std::string head;
    char buf[4096];
    while (!stop_ && head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        ssize_t k = ::recv(fd, buf, sizeof buf, 0);
        if (k <= 0) break;
        head.append(buf, static_cast<size_t>(k));
    }
    if (stop_ || head.find("\r\n\r\n") == std::string::npos) {
        ::close(fd);
        return;
    }

    HttpRequestSeen req;
    size_t lineEnd = head.find("\r\n");
    std::string line = head.substr(0, lineEnd);
    size_t s1 = line.find(' ');
    size_t s2 = line.find(' ', s1 + 1);
    req.method = line.substr(0, s1);
    req.target = line.substr(s1 + 1, s2 - s1 - 1);
    size_t q = req.target.find('?');
    req.path = req.target.substr(0, q);
    if (q != std::string::npos) req.query = req.target.substr(q + 1);
    size_t pos = lineEnd + 2;
    while (pos < head.size()) {
        size_t e = head.find("\r\n", pos);
        if (e == std::string::npos || e == pos) break;
        std::string h = head.substr(pos, e - pos);
        size_t c = h.find(':');
        if (c != std::string::npos) {
            std::string value = h.substr(c + 1);
            value.erase(0, value.find_first_not_of(' '));
            req.headers[lower(h.substr(0, c))] = value;
        }
        pos = e + 2;
    }

    std::function<HttpRoute(const HttpRequestSeen&)> fn;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        seen_.push_back(req);
        if (auto it = routes_.find(req.path); it != routes_.end()) fn = it->second;
        else if (auto any = routes_.find("*"); any != routes_.end()) fn = any->second;
    }
    cv_.notify_all();

    HttpRoute r;
    if (fn) {
        r = fn(req);
    } else {
        r.status = 404;
        r.body = "not found";
    }

    if (r.delayMs > 0 && !sleepUnlessStopped(r.delayMs)) {
        ::close(fd);
        return;
    }
    std::string out = "HTTP/1.1 " + std::to_string(r.status) + " " + reason(r.status) + "\r\n";
    for (const auto& h : r.headers) out += h.first + ": " + h.second + "\r\n";
    if (r.streamBytes <= 0) out += "Content-Length: " + std::to_string(r.body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    size_t bodyBytes = r.body.size();
    if (r.cutAfter >= 0) bodyBytes = std::min(bodyBytes, static_cast<size_t>(r.cutAfter));
    if (req.method != "HEAD") out.append(r.body, 0, bodyBytes);
    bool sent = sendAll(fd, out.data(), out.size());
    if (sent && r.cutAfter >= 0 && r.stallMs > 0) sleepUnlessStopped(r.stallMs);
    if (sent && r.streamBytes > 0 && req.method != "HEAD") {
        const std::string filler(64 << 10, 'x');
        long long left = r.streamBytes - static_cast<long long>(bodyBytes);
        while (!stop_ && left > 0) {
            const size_t n = static_cast<size_t>(std::min<long long>(left, static_cast<long long>(filler.size())));
            if (!sendAll(fd, filler.data(), n)) break;   // the client hung up
            left -= static_cast<long long>(n);
        }
    }
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
}

std::string gzipBytes(const std::string& data) {
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    std::string out(deflateBound(&z, data.size()) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

bool pumpUntil(const std::function<bool()>& done, int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        // Draining comes before the test and the test before the deadline, so `done` is asked at
        // least once even with a timeout of 0, and work queued during the last sleep still counts.
        eng::MainQueue::drain();
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void pumpFor(int ms) {
    pumpUntil([] { return false; }, ms);
}

} // namespace kvtest
