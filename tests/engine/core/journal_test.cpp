#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "eng/config.h"
#include "eng/journal.h"
#include "eng/log.h"
#include "eng/main_queue.h"
#include "eng/random.h"

using namespace eng;

TEST(Journal, RecordsCarryTimeFrameAndFieldsAsJson) {
    Journal::instance().clear();
    // The journal call below is given no time or frame; its record takes 1.5 and 90 from this
    // clock.
    FrameClock::set(1.5, 90);
    journal("effect", {{"op", std::string("play")}, {"id", int64_t(3)}, {"loop", false},
                       {"args", std::vector<std::string>{"a\"b", "c"}}});
    auto recs = Journal::instance().records("effect");
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0].frame, 90);
    EXPECT_EQ(recs[0].str("op"), "play");
    EXPECT_EQ(recs[0].num("id"), 3);
    EXPECT_EQ(recs[0].toJson(),
              "{\"t\":1.5,\"frame\":90,\"ev\":\"effect\",\"op\":\"play\",\"id\":3,\"loop\":false,"
              "\"args\":[\"a\\\"b\",\"c\"]}");
}

// Text from outside may hold any byte: well-formed UTF-8 passes as it is,
// every byte that starts no well-formed sequence becomes \ufffd, so each
// record is valid UTF-8 JSON for strict readers.
TEST(Journal, BytesThatAreNotUtf8AreReplacedInEveryString) {
    const std::pair<std::string, std::string> cases[] = {
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
        {"caf\xe9", "caf\\ufffd"},                       // Latin-1
        {"\xff\xfe", "\\ufffd\\ufffd"},
        {"\x80x", "\\ufffdx"},                           // a lone continuation byte
        {"\xc3", "\\ufffd"},                             // cut at the end
        {"\xc3(", "\\ufffd("},                           // cut by ASCII
        {"\xc0\xaf", "\\ufffd\\ufffd"},                   // overlong "/"
        {"\xe0\x80\xaf", "\\ufffd\\ufffd\\ufffd"},         // overlong, three bytes
        {"\xed\xa0\x80", "\\ufffd\\ufffd\\ufffd"},         // a surrogate
        {"\xf4\x90\x80\x80", "\\ufffd\\ufffd\\ufffd\\ufffd"},  // past U+10FFFF
        {"\xe2\x82\xac\xe2\x82", "\xe2\x82\xac\\ufffd\\ufffd"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(jsonEscape(in), out) << in;

    Record r;
    r.ev = "web\xff";
    r.fields = {{"url\xfe", std::string("http://h/\xc3")}, {"list", std::vector<std::string>{"\x80"}}};
    EXPECT_EQ(r.toJson(), "{\"t\":0,\"frame\":0,\"ev\":\"web\\ufffd\",\"url\\ufffd\":\"http://h/\\ufffd\","
                          "\"list\":[\"\\ufffd\"]}");
}

TEST(Log, FormattedLinesReachTheJournal) {
    Journal::instance().clear();
    logf("HILANG %s", "x.png");
    androidLog(LogLevel::Debug, "TAG", "hello");
    auto recs = Journal::instance().records("log");
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(recs[0].str("text"), "HILANG x.png");
    EXPECT_EQ(recs[1].str("tag"), "TAG");
}

TEST(MainQueue, WorkFromAnotherThreadRunsInOrderOnTheDrainingThread) {
    MainQueue::markMainThread();
    std::vector<int> seen;
    bool allOnMain = true;
    std::thread t([&] {
        for (int i = 0; i < 3; ++i)
            MainQueue::post([&, i] { seen.push_back(i); allOnMain = allOnMain && MainQueue::isMainThread(); });
    });
    // Joining first means the three jobs are queued before the drain, so their order is fixed and
    // seen needs no lock.
    t.join();
    // The first drain runs the outer job, which queues the inner one; 99 therefore appears only
    // after the second drain.
    MainQueue::post([&] { MainQueue::post([&] { seen.push_back(99); }); });
    MainQueue::drain();
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));   // work queued during the drain waits
    EXPECT_TRUE(allOnMain);
    MainQueue::drain();
    EXPECT_EQ(seen.back(), 99);
}

TEST(Random, SeededDrawsRepeatAndStayInBounds) {
    Random::seed(7);
    int a = Random::intIn(1, 6);
    float u = Random::unit();
    // The same seed restarts the sequence, so the draws must be repeated in the same order, intIn
    // before unit.
    Random::seed(7);
    EXPECT_EQ(Random::intIn(1, 6), a);
    EXPECT_EQ(Random::unit(), u);
    for (int i = 0; i < 1000; ++i) {
        int v = Random::intIn(3, 5);
        EXPECT_GE(v, 3);
        EXPECT_LE(v, 5);
        float f = Random::unit();
        EXPECT_GE(f, 0.0f);
        EXPECT_LT(f, 1.0f);
    }
}

TEST(Config, OverridesWinAndMalformedFilesKeepDefaults) {
    Config::reset();
    EXPECT_TRUE(Config::loadText(R"({"content.server":"http://a","app.version":"1.0.0","n":3})"));
    Config::set("content.server", "http://127.0.0.1:9");
    EXPECT_EQ(Config::get("content.server"), "http://127.0.0.1:9");
    EXPECT_EQ(Config::get("app.version"), "1.0.0");
    EXPECT_FALSE(Config::has("n"));   // not text
    EXPECT_EQ(Config::get("missing", "dflt"), "dflt");
    // A failed load returns false and leaves the values already loaded in place.
    EXPECT_FALSE(Config::loadText("[1,2"));
    EXPECT_EQ(Config::get("app.version"), "1.0.0");
}

// A long run keeps nothing in memory, yet its sink (the trace) still gets
// every record, from every thread; keeping them again starts afresh.
TEST(Journal, NotRetainedKeepsNothingWhileTheSinkGetsEveryRecord) {
    Journal& j = Journal::instance();
    j.clear();
    journal("before");
    std::atomic<int> seen{0};
    j.setSink([&seen](const Record&) { ++seen; });
    j.setRetained(false);
    EXPECT_EQ(j.size(), 0u) << "what was kept goes";
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w)
        writers.emplace_back([] {
            for (int i = 0; i < 1000; ++i) journal("tick", {{"i", int64_t{i}}});
        });
    for (auto& t : writers) t.join();
    EXPECT_EQ(seen.load(), 4000);
    EXPECT_EQ(j.size(), 0u);
    EXPECT_TRUE(j.records("tick").empty());

    j.setRetained(true);
    journal("after");
    j.setSink({});
    ASSERT_EQ(j.size(), 1u);
    EXPECT_EQ(j.records().at(0).ev, "after");
    EXPECT_EQ(seen.load(), 4001);
}

// A file nested past the reading limit is refused whole, before its tree
// is built, with one log line; the values read before stay.
TEST(Config, DeeplyNestedFilesAreRefusedWithOneLogLine) {
    Config::reset();
    ASSERT_TRUE(Config::loadText(R"({"app.version":"1.0.0"})"));
    Journal::instance().clear();
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    EXPECT_FALSE(Config::loadText(R"({"app.version":"2.0.0","n":)" + deep + "}"));
    EXPECT_EQ(Config::get("app.version"), "1.0.0");
    auto lines = Journal::instance().records("log");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].str("text").find("nested deeper than"), std::string::npos) << lines[0].str("text");
    EXPECT_FALSE(Config::loadText(std::string(200000, '[')));   // unterminated as well
    EXPECT_EQ(Config::get("app.version"), "1.0.0");
    Config::reset();
}
