#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

#include "eng/config.h"
#include "eng/journal.h"
#include "eng/main_queue.h"
#include "eng/net/downloader.h"
#include "http_server.h"
#include "temp_dir.h"

using namespace eng;
using net::Downloader;
using net::DownloadTask;

namespace {

// Holds the task by value so that it can be examined after the callback has returned. Wrapped in
// an optional, it also tells "not called yet" from "called with a failure".
struct Outcome {
    bool ok = false;
    DownloadTask task;
    std::string error;
};

struct DownloadFixture : ::testing::Test {
    void SetUp() override {
        Config::reset();
        Journal::instance().clear();
        MainQueue::markMainThread();
    }

    // Wires both callbacks of `d` into `out`.
    static void capture(Downloader& d, std::optional<Outcome>& out) {
        // Both lambdas keep a reference to `out`, so it has to live until the delivery has run or
        // was cancelled.
        d.setOnSuccess([&out](const DownloadTask& t) { out = Outcome{true, t, {}}; });
        d.setOnFailure([&out](const DownloadTask& t, const std::string& e) { out = Outcome{false, t, e}; });
    }

    // Names in the folder, so that a left-over temporary file shows.
    std::vector<std::string> listing() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename());
        // directory_iterator gives the names in no specified order, so they are sorted before
        // being compared.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Server and folder belong to the fixture and so outlive the locals of a test body, including
    // a downloader destroyed at its end.
    kvtest::HttpServer server;
    kvtest::TempDir dir;
};

} // namespace

TEST_F(DownloadFixture, SuccessReplacesTheFileAtALaterFrame) {
    server.route("/ads.json", 200, R"({"ads":[]})");
    const std::string target = dir / "KVQAds.json";
    kvtest::writeFile(target, "older");

    Downloader d;
    std::optional<Outcome> out;
    capture(d, out);
    ASSERT_TRUE(d.start(server.url("/ads.json"), target, "KVQAds.json"));
    EXPECT_TRUE(d.busy());
    EXPECT_FALSE(d.start(server.url("/ads.json"), target, "again"));   // one task at a time
    // start() has returned but nothing has pumped the queue, so a value here would mean that the
    // callback ran inside start().
    EXPECT_FALSE(out.has_value());
    ASSERT_TRUE(kvtest::pumpUntil([&] { return out.has_value(); }));

    EXPECT_TRUE(out->ok);
    EXPECT_EQ(out->task.identifier, "KVQAds.json");
    EXPECT_EQ(out->task.storagePath, target);
    EXPECT_FALSE(d.busy());
    EXPECT_EQ(kvtest::readFile(target), R"({"ads":[]})");
    EXPECT_EQ(listing(), std::vector<std::string>{"KVQAds.json"});
    auto done = Journal::instance().records("download").back();
    EXPECT_EQ(done.str("op"), "done");
    EXPECT_TRUE(done.flag("ok"));
    EXPECT_EQ(done.str("path"), target);
}

TEST_F(DownloadFixture, FailuresKeepTheOlderFileAndLeaveNoTemporary) {
    // The silent routes below wait 3000 ms, ten times this limit, so the time-out decides their
    // result and the test stays short.
    Config::set("http.timeout_ms", "300");
    kvtest::HttpRoute cut;
    cut.body = "0123456789";
    cut.cutAfter = 4;
    // Copied after cutAfter was set, so this route also stops after 4 of the 10 bytes.
    kvtest::HttpRoute stall = cut;
    stall.stallMs = 3000;   // half a body, then silence until the time-out
    kvtest::HttpRoute late;
    late.body = "too late";
    late.delayMs = 3000;
    server.route("/missing.png", 404, "no such picture");
    server.route("/error.png", 500, "oops");
    server.route("/cut.png", cut);
    server.route("/stall.png", stall);
    server.route("/late.png", late);

    // The unsupported address has to stay last: the journal check after the loop reads the newest
    // record and expects that error.
    struct Case {
        std::string url;
        const char* error;
    } cases[] = {
        {server.url("/missing.png"), "HTTP 404"},
        {server.url("/error.png"), "HTTP 500"},
        {server.url("/cut.png"), "connection broken"},
        {server.url("/stall.png"), "timed out"},
        {server.url("/late.png"), "timed out"},
        {"http://127.0.0.1:" + std::to_string(kvtest::HttpServer::refusedPort()) + "/x.png", "could not connect"},
        {"ftp://127.0.0.1/x.png", "unsupported address"},
    };
    const std::string target = dir / "unit_icon_ads1_ads.png";
    kvtest::writeFile(target, "older picture");
    for (const auto& c : cases) {
        Downloader d;
        std::optional<Outcome> out;
        capture(d, out);
        // Even an address that cannot work is accepted here; its failure arrives through the
        // callback like the others.
        ASSERT_TRUE(d.start(c.url, target, "unit_icon_ads1_ads.png"));
        ASSERT_TRUE(kvtest::pumpUntil([&] { return out.has_value(); })) << c.url;
        EXPECT_FALSE(out->ok) << c.url;
        EXPECT_EQ(out->error, c.error) << c.url;
        EXPECT_EQ(out->task.identifier, "unit_icon_ads1_ads.png");
        EXPECT_EQ(kvtest::readFile(target), "older picture") << c.url;
        EXPECT_EQ(listing(), std::vector<std::string>{"unit_icon_ads1_ads.png"}) << c.url;
    }
    auto done = Journal::instance().records("download").back();
    EXPECT_FALSE(done.flag("ok"));
    EXPECT_EQ(done.str("error"), "unsupported address");
}

TEST_F(DownloadFixture, MissingFolderFailsAndIsNotCreated) {
    // The route answers 200, so the failure comes from the target's absent parent folder and not
    // from the transfer.
    server.route("/a.png", 200, "png");
    const std::string target = dir / "internal/unit_a_ads.png";
    Downloader d;
    std::optional<Outcome> out;
    capture(d, out);
    d.start(server.url("/a.png"), target, "unit_a_ads.png");
    ASSERT_TRUE(kvtest::pumpUntil([&] { return out.has_value(); }));
    EXPECT_FALSE(out->ok);
    EXPECT_FALSE(std::filesystem::exists(dir / "internal"));
}

TEST_F(DownloadFixture, DestroyingCancelsSilentlyEvenAfterTheTransferFinished) {
    kvtest::HttpRoute slow;
    slow.body = "new";
    slow.delayMs = 300;
    server.route("/slow.png", slow);
    server.route("/fast.png", 200, "fast");
    const std::string target = dir / "pic.png";
    kvtest::writeFile(target, "older");
    // One flag serves both callbacks and both halves of the test, so a single stray call at any
    // point is caught at the end.
    bool called = false;
    auto wire = [&](Downloader& d) {
        d.setOnSuccess([&](const DownloadTask&) { called = true; });
        d.setOnFailure([&](const DownloadTask&, const std::string&) { called = true; });
    };

    // Mid-transfer: the older file stays and the temporary goes.
    {
        auto d = std::make_unique<Downloader>();
        wire(*d);
        d->start(server.url("/slow.png"), target, "pic.png");
        // Once the server has seen the request, the 300 ms delay leaves time to destroy the
        // downloader in the middle of the transfer.
        ASSERT_TRUE(server.waitForRequests(1));
        d.reset();
    }
    EXPECT_TRUE(kvtest::pumpUntil([&] { return listing().size() == 1; }));
    // Outlasts the 300 ms delay, so a late answer would have had time to overwrite the file or
    // reach a callback.
    kvtest::pumpFor(500);
    EXPECT_EQ(kvtest::readFile(target), "older");

    // Finished, with its delivery already queued for the next frame.
    {
        auto d = std::make_unique<Downloader>();
        wire(*d);
        d->start(server.url("/fast.png"), dir / "other.png", "other.png");
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Sleeps instead of pumping, because pumping would run the delivery that has to be still
        // queued when the downloader goes.
        while (MainQueue::pending() == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_GT(MainQueue::pending(), 0u);
        // The file is in place before the delivery runs; the callback announces the result and
        // does not produce it.
        EXPECT_EQ(kvtest::readFile(dir / "other.png"), "fast");
        d.reset();
        // Runs whatever is still queued now that the downloader is gone; the delivery must notice
        // this and call nothing.
        MainQueue::drain();
    }
    EXPECT_FALSE(called);
    auto recs = Journal::instance().records("download");
    EXPECT_EQ(std::count_if(recs.begin(), recs.end(), [](const Record& r) { return r.str("op") == "cancel"; }), 2);
    // The second transfer had finished, yet it counts as a cancel: "done" belongs to the delivery,
    // not to the end of the transfer.
    EXPECT_EQ(std::count_if(recs.begin(), recs.end(), [](const Record& r) { return r.str("op") == "done"; }), 0);
}

TEST_F(DownloadFixture, ADownloaderMayBeReplacedFromItsOwnCallback) {
    // The cross-promotion slots put a new downloader where the old one
    // delivered its callback.
    server.route("/list.json", 200, "list");
    server.route("/pic.png", 200, "pic");
    std::unique_ptr<Downloader> slot = std::make_unique<Downloader>();
    bool second = false;
    slot->setOnSuccess([&](const DownloadTask&) {
        // This assignment destroys the downloader whose callback is running. The lines below still
        // use the lambda's captures, so the delivery must keep the callable alive and must not
        // touch the old downloader afterwards.
        slot = std::make_unique<Downloader>();
        slot->setOnSuccess([&](const DownloadTask&) { second = true; });
        slot->start(server.url("/pic.png"), dir / "pic.png", "pic.png");
    });
    slot->start(server.url("/list.json"), dir / "list.json", "list.json");
    ASSERT_TRUE(kvtest::pumpUntil([&] { return second; }));
    EXPECT_EQ(kvtest::readFile(dir / "pic.png"), "pic");
}

// A body past the task's limit fails the task: the older file stays, the
// temporary never grows past the limit and is gone, one log line.
TEST_F(DownloadFixture, ABodyPastTheLimitFailsAndNeverReplacesTheFile) {
    kvtest::HttpRoute endless;
    endless.streamBytes = kvtest::kEndless;
    server.route("/endless.png", endless);
    server.route("/exact.png", 200, std::string(1000, 'p'));
    const std::string target = dir / "unit_icon_ads1_ads.png";
    kvtest::writeFile(target, "older picture");

    Downloader d;
    std::optional<Outcome> out;
    capture(d, out);
    ASSERT_TRUE(d.start(server.url("/endless.png"), target, "unit_icon_ads1_ads.png", 1000));
    uintmax_t biggest = 0;
    ASSERT_TRUE(kvtest::pumpUntil([&] {
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(dir.path(), ec)) {
            const uintmax_t size = e.file_size(ec);
            if (!ec) biggest = std::max(biggest, size);
        }
        return out.has_value();
    }));
    EXPECT_FALSE(out->ok);
    EXPECT_EQ(out->error, "body too large");
    EXPECT_LE(biggest, 1000u);
    EXPECT_EQ(kvtest::readFile(target), "older picture");
    EXPECT_EQ(listing(), std::vector<std::string>{"unit_icon_ads1_ads.png"});
    size_t logged = 0;
    for (const Record& r : Journal::instance().records("log")) logged += r.str("text").find("passed 1000 bytes") != std::string::npos;
    EXPECT_EQ(logged, 1u);

    // Exactly the limit is a whole file.
    out.reset();
    ASSERT_TRUE(d.start(server.url("/exact.png"), target, "unit_icon_ads1_ads.png", 1000));
    ASSERT_TRUE(kvtest::pumpUntil([&] { return out.has_value(); }));
    EXPECT_TRUE(out->ok);
    EXPECT_EQ(kvtest::readFile(target), std::string(1000, 'p'));
}

// Before its first task writes into a folder, the downloader removes the
// temporaries an earlier run left there: exactly its own names, nothing
// else, and only once, so that a later task's own temporary is safe.
TEST_F(DownloadFixture, AnEarlierRunsTemporariesGoBeforeTheFirstTaskInTheirFolder) {
    server.route("/list.json", 200, "{}");
    const std::vector<std::string> leftovers = {"KVQAds.json.part-0123456789abcdef",
                                                "unit_icon_ads1_ads.png.part-fedcba9876543210"};
    const std::vector<std::string> others = {
        ".part-0123456789abcdef",                    // no target name before the mark
        "KVQAds.json.part-0123456789ABCDEF",         // not the downloader's hex
        "KVQAds.json.part-0123456789abcde",          // one digit short
        "KVQAds.json.part-0123456789abcdef0",        // one too many
        "KVQAds.json.part-0123456789abcdeg",
        "KVQAds.json.part0123456789abcdef",
        "notes.txt",
    };
    for (const auto& n : leftovers) kvtest::writeFile(dir / n, "half a body");
    for (const auto& n : others) kvtest::writeFile(dir / n, "keep");
    std::filesystem::create_directory(dir / "folder.part-0123456789abcdef");

    const std::string target = dir / "KVQAds.json";
    Downloader d;
    std::optional<Outcome> out;
    capture(d, out);
    ASSERT_TRUE(d.start(server.url("/list.json"), target, "KVQAds.json"));
    for (const auto& n : leftovers) EXPECT_FALSE(std::filesystem::exists(dir / n)) << "swept before the transfer: " << n;
    ASSERT_TRUE(kvtest::pumpUntil([&] { return out.has_value(); }));
    ASSERT_TRUE(out->ok);

    std::vector<std::string> expected = others;
    expected.push_back("KVQAds.json");
    expected.push_back("folder.part-0123456789abcdef");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listing(), expected);

    // Once a process: a second task in the folder sweeps nothing.
    kvtest::writeFile(dir / leftovers[0], "this run's");
    out.reset();
    ASSERT_TRUE(d.start(server.url("/list.json"), target, "KVQAds.json"));
    ASSERT_TRUE(kvtest::pumpUntil([&] { return out.has_value(); }));
    EXPECT_TRUE(std::filesystem::exists(dir / leftovers[0]));
}
