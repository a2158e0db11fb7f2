#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "eng/config.h"
#include "eng/journal.h"
#include "eng/main_queue.h"
#include "eng/net/http_client.h"
#include "http_server.h"

using namespace eng;
using net::HttpClient;
using net::HttpResponse;

namespace {

struct HttpFixture : ::testing::Test {
    void SetUp() override {
        Config::reset();
        Journal::instance().clear();
        MainQueue::markMainThread();
    }
    kvtest::HttpServer server;
};

// Sends one GET and pumps the main queue until its callback ran.
std::optional<HttpResponse> fetch(const std::string& url, bool* onMain = nullptr, int timeoutMs = 5000) {
    std::optional<HttpResponse> got;
    // The callback writes to locals of this function, so the request has to end before the pump
    // gives up. The test with a slow route therefore sets a 300 ms time-out against the 5000 ms
    // allowed here.
    HttpClient::get(url, [&](const HttpResponse& r) {
        got = r;
        if (onMain) *onMain = MainQueue::isMainThread();
    });
    EXPECT_FALSE(got.has_value()) << "callback ran inside get()";
    kvtest::pumpUntil([&] { return got.has_value(); }, timeoutMs);
    // Empty when no callback came in time, which is why callers check has_value() before they read
    // the response.
    return got;
}

} // namespace

TEST_F(HttpFixture, AnswersOfAnyStatusReachTheCallbackOnTheMainThread) {
    struct Case {
        int status;
        const char* body;
        bool succeeded;
    } cases[] = {{200, "hello", true}, {404, "missing", false}, {500, "broken", false}};
    for (const auto& c : cases) {
        std::string path = "/s" + std::to_string(c.status);
        server.route(path, c.status, c.body);
        bool onMain = false;
        // The route was registered without the query: the server matches on the path and reports
        // the query separately.
        auto r = fetch(server.url(path + "?a=1"), &onMain);
        ASSERT_TRUE(r.has_value()) << c.status;
        EXPECT_TRUE(onMain);
        EXPECT_TRUE(r->answered);
        EXPECT_EQ(r->status, c.status);
        EXPECT_EQ(r->body, c.body);
        EXPECT_EQ(r->succeeded(), c.succeeded);
        // An error text is kept for requests without an answer; a 404 or 500 fails succeeded() but
        // leaves it empty.
        EXPECT_TRUE(r->error.empty());
    }
    auto seen = server.requests();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].path, "/s200");
    EXPECT_EQ(seen[0].query, "a=1");

    auto recs = Journal::instance().records("http");
    ASSERT_EQ(recs.size(), 6u);   // a "get" and an "answer" each
    EXPECT_EQ(recs[0].str("op"), "get");
    EXPECT_EQ(recs[1].str("op"), "answer");
    EXPECT_EQ(recs[1].num("status"), 200);
    // The requests run one after another, so their records alternate and index 5 is the answer to
    // the third, the 500.
    EXPECT_EQ(recs[5].num("status"), 500);
    EXPECT_EQ(HttpClient::inFlight(), 0u);
}

TEST_F(HttpFixture, NoAnswerIsAFailureWithAReason) {
    Config::set("http.timeout_ms", "300");
    kvtest::HttpRoute slow;
    slow.delayMs = 3000;
    server.route("/slow", slow);
    // The last entry must remain an unsupported address, since the final check reads the newest
    // journal record.
    struct Case {
        std::string url;
        const char* error;
    } cases[] = {
        {"http://127.0.0.1:" + std::to_string(kvtest::HttpServer::refusedPort()) + "/", "could not connect"},
        {server.url("/slow"), "timed out"},
        {"file:///etc/hostname", "unsupported address"},
        {"", "unsupported address"},
    };
    for (const auto& c : cases) {
        auto start = std::chrono::steady_clock::now();
        auto r = fetch(c.url);
        ASSERT_TRUE(r.has_value()) << c.url;
        EXPECT_FALSE(r->answered) << c.url;
        EXPECT_FALSE(r->succeeded());
        EXPECT_EQ(r->status, 0);
        EXPECT_EQ(r->error, c.error) << c.url;
        EXPECT_TRUE(r->body.empty());
        // The bound lies between the 300 ms time-out and the 3000 ms delay, so passing shows that
        // the time-out ended the slow request and not the server's answer.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2000)) << c.url;
    }
    auto answers = Journal::instance().records("http");
    EXPECT_EQ(answers.back().num("status"), 0);
    EXPECT_EQ(answers.back().str("error"), "unsupported address");
}

TEST_F(HttpFixture, TheKeyNeverReachesTheJournalButReachesTheServer) {
    const std::string key = "5e0b9a2d7f4c8e61b3d05a9f2c7e4b18";
    Config::set("content.key", key);
    server.route("/api/app_install", 200, "ok");
    auto r = fetch(server.url("/api/app_install?key=" + key + "&platform=android&package=com.x"));
    ASSERT_TRUE(r.has_value());
    // A failing request must not leak it either.
    fetch("http://127.0.0.1:" + std::to_string(kvtest::HttpServer::refusedPort()) + "/api/app_open?key=" + key);

    // The second request went to a port that refuses connections, so the server has seen the first
    // one only.
    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(server.requests()[0].query, "key=" + key + "&platform=android&package=com.x");
    // Looks through the records of every kind, because an address could also end up in a record
    // other than "http".
    for (const auto& rec : Journal::instance().records())
        EXPECT_EQ(rec.toJson().find(key), std::string::npos) << rec.toJson();
    auto recs = Journal::instance().records("http");
    ASSERT_FALSE(recs.empty());
    // Searches for a part of the address because the server's host and port stand in front of it.
    EXPECT_NE(recs[0].str("url").find("/api/app_install?key=***&platform=android&package=com.x"), std::string::npos);
}

TEST_F(HttpFixture, CancelledRequestCallsNothing) {
    kvtest::HttpRoute slow;
    slow.status = 200;
    slow.delayMs = 200;
    server.route("/later", slow);
    bool called = false;
    auto id = HttpClient::get(server.url("/later"), [&](const HttpResponse&) { called = true; });
    // Makes sure that the request is under way, so that cancel() meets a running transfer and not
    // one that has yet to connect.
    ASSERT_TRUE(server.waitForRequests(1));
    HttpClient::cancel(id);
    HttpClient::cancel(id);   // twice is harmless
    // Twice the route's delay, long enough for an answer that was not cancelled to show up.
    kvtest::pumpFor(400);
    EXPECT_FALSE(called);
    EXPECT_EQ(HttpClient::inFlight(), 0u);
}

TEST_F(HttpFixture, RedirectsAreFollowedUnlessAskedNotTo) {
    kvtest::HttpRoute moved;
    moved.status = 302;
    moved.headers = {{"Location", "/target"}};
    server.route("/moved", moved);
    server.route("/target", 200, "arrived");

    auto followed = fetch(server.url("/moved"));
    ASSERT_TRUE(followed.has_value());
    EXPECT_EQ(followed->status, 200);
    EXPECT_EQ(followed->body, "arrived");

    // fetch() takes only an address, so switching redirects off needs a request object and a
    // direct call.
    std::optional<HttpResponse> raw;
    net::HttpRequest req;
    req.url = server.url("/moved");
    req.followRedirects = false;
    HttpClient::get(req, [&](const HttpResponse& r) { raw = r; });
    ASSERT_TRUE(kvtest::pumpUntil([&] { return raw.has_value(); }));
    EXPECT_EQ(raw->status, 302);
    // The header said "/target"; the response gives it resolved against the address that was
    // requested.
    EXPECT_EQ(raw->location, server.url("/target"));
}

// A body past the request's limit stops the transfer: no answer, no body,
// one log line; a body of exactly the limit is a normal answer. The limit
// holds for announced lengths, for endless bodies without a length, and for
// the decoded size of a compressed body.
TEST_F(HttpFixture, BodiesPastTheirLimitAreStoppedAsFailedRequests) {
    kvtest::HttpRoute endless;
    endless.streamBytes = kvtest::kEndless;
    server.route("/endless", endless);
    server.route("/big", 200, std::string(100000, 'b'));
    server.route("/exact", 200, std::string(4096, 'e'));
    // 100,000 zero bytes, deflated to about a hundred.
    kvtest::HttpRoute bomb;
    bomb.body = kvtest::gzipBytes(std::string(100000, '\0'));
    bomb.headers = {{"Content-Encoding", "gzip"}};
    server.route("/bomb", bomb);

    const struct {
        const char* path;
        bool tooLarge;
    } cases[] = {{"/endless", true}, {"/big", true}, {"/bomb", true}, {"/exact", false}};
    for (const auto& c : cases) {
        Journal::instance().clear();
        net::HttpRequest request;
        request.url = server.url(c.path);
        request.maxBodyBytes = 4096;
        std::optional<HttpResponse> got;
        HttpClient::get(request, [&](const HttpResponse& r) { got = r; });
        ASSERT_TRUE(kvtest::pumpUntil([&] { return got.has_value(); })) << c.path;
        size_t logged = 0;
        for (const Record& r : Journal::instance().records("log")) logged += r.str("text").find("passed 4096 bytes") != std::string::npos;
        if (c.tooLarge) {
            EXPECT_FALSE(got->answered) << c.path;
            EXPECT_FALSE(got->succeeded()) << c.path;
            EXPECT_EQ(got->error, "body too large") << c.path;
            EXPECT_TRUE(got->body.empty()) << c.path;
            EXPECT_EQ(logged, 1u) << c.path;
        } else {
            EXPECT_TRUE(got->succeeded()) << c.path;
            EXPECT_EQ(got->body.size(), 4096u);
            EXPECT_EQ(logged, 0u);
        }
    }
}
