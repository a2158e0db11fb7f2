// The cross-promotion client against a server on 127.0.0.1: the ad list and
// its pictures, the retry of a failed list, impressions and clicks, bad
// lists and bad pictures, and the 25 download slots.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <tuple>

#include "crossads_fixture.h"
#include "eng/director.h"

namespace {

using Clock = std::chrono::steady_clock;
const std::string kPackage = "com.kovralabs.test";
const std::string kListPath = "/cross/v2/ads_request/" + kPackage + "/android";

std::string entry(int id, const std::string& name, const std::string& url) {
    std::string e = "{\"id_unit\":" + std::to_string(id) + ",\"name_unit\":\"" + name + "\"";
    if (!url.empty()) e += ",\"url_image\":\"" + url + "\"";
    return e + "}";
}

std::string list(const std::vector<std::string>& entries) {
    std::string s = "{\"ads\":[";
    for (size_t i = 0; i < entries.size(); ++i) s += (i ? "," : "") + entries[i];
    return s + "]}";
}

class CrossAdsServer : public kvtest::CrossAdsTest {
protected:
    void SetUp() override {
        CrossAdsTest::SetUp();
        eng::Config::set(KovraCrossAds::SERVER_SETTING, server_.url(""));
    }

    // The server's list and pictures, then the client's start; returns when
    // every download has been delivered.
    void startWith(const std::string& body) {
        server_.route(kListPath, 200, body);
        KovraCrossAds::initWithPackageName(kPackage);
        ASSERT_TRUE(kvtest::pumpUntil(kvtest::crossAdsIdle, 10000));
    }

    void servePicture(const std::string& name, const std::string& bytes) { server_.route("/img/" + name, 200, bytes); }
    std::string pictureUrl(const std::string& name) const { return server_.url("/img/" + name); }

    size_t requestsTo(const std::string& path) const {
        size_t n = 0;
        for (const auto& r : server_.requests()) n += r.path == path;
        return n;
    }

    // Every file below data/internal/ (relative names) that the client left.
    std::set<std::string> internalFiles() const {
        std::set<std::string> out;
        for (const auto& e : kvtest::readTree(dataDir() + "internal/")) out.insert(e.path);
        return out;
    }

    kvtest::HttpServer server_;
};

const std::vector<std::string> kUnits = {"exit_ads_id", "exit_ads_en", "icon_ads1", "icon_ads2", "icon_ads3", "icon_ads4"};

TEST_F(CrossAdsServer, ListAndPicturesLandUnderInternalOnly) {
    std::vector<std::string> entries;
    std::map<std::string, std::string> pictures;
    for (size_t i = 0; i < kUnits.size(); ++i) {
        pictures[kUnits[i]] = kvtest::greyPng(10 + int(i), 8);
        servePicture(kUnits[i] + ".png", pictures[kUnits[i]]);
        entries.push_back(entry(11 + int(i), kUnits[i], pictureUrl(kUnits[i] + ".png")));
    }
    servePicture("evil.png", kvtest::greyPng(4, 4));
    entries.push_back(entry(31, "../../escape", pictureUrl("evil.png")));
    entries.push_back(entry(32, "ftp_unit", "ftp://127.0.0.1/ftp.png"));
    const std::string body = list(entries);
    const auto before = kvtest::readTree(rootDir());

    startWith(body);

    EXPECT_EQ(kvtest::readFile(internal("KVQAds.json")), body);
    for (const auto& [unit, bytes] : pictures) {
        EXPECT_EQ(kvtest::readFile(internal("unit_" + unit + "_ads.png")), bytes) << unit;
        EXPECT_TRUE(KovraCrossAds::isLoaded(unit)) << unit;
    }
    // Nothing else, no left-over temporary file, nothing outside internal/.
    std::set<std::string> expected = {"KVQAds.json"};
    for (const auto& u : kUnits) expected.insert("unit_" + u + "_ads.png");
    EXPECT_EQ(internalFiles(), expected);
    const auto after = kvtest::readTree(rootDir());
    for (const auto& e : after) {
        if (std::find(before.begin(), before.end(), e) != before.end()) continue;
        EXPECT_EQ(e.path.rfind("data/internal/", 0), 0u) << e.path;
    }

    // Every entry is kept; the refused two fetched nothing.
    ASSERT_EQ(KovraCrossAds::adsVector.size(), 8u);
    EXPECT_EQ(KovraCrossAds::getAdIdByName("../../escape"), 31);
    EXPECT_EQ(KovraCrossAds::getAdIdByName("ftp_unit"), 32);
    EXPECT_EQ(requestsTo("/img/evil.png"), 0u);
    EXPECT_FALSE(KovraCrossAds::isLoaded("../../escape"));
    EXPECT_FALSE(KovraCrossAds::isLoaded("ftp_unit"));
    EXPECT_EQ(downloads("start").size(), 1u + kUnits.size());
    EXPECT_EQ(requestsTo(kListPath), 1u);
}

// The first picture takes the list's own slot; the list's downloader is
// replaced only after its delivery has returned, never from inside it.
TEST_F(CrossAdsServer, PicturesStartAfterTheListDeliveryReturned) {
    servePicture("a.png", kvtest::greyPng(4, 4));
    std::optional<size_t> startsAfterDelivery;
    struct SinkOff {
        ~SinkOff() { eng::Journal::instance().setSink({}); }
    } sinkOff;
    eng::Journal::instance().setSink([&](const eng::Record& r) {
        // Journalled just before the list's callback runs; the marker runs once it has returned.
        if (r.ev == "download" && r.str("op") == "done" && r.str("url").find("/ads_request/") != std::string::npos)
            eng::MainQueue::post([&] { startsAfterDelivery = downloads("start").size(); });
    });

    startWith(list({entry(1, "icon_ads1", pictureUrl("a.png"))}));

    EXPECT_EQ(startsAfterDelivery, std::optional<size_t>(1));   // the list's own start only
    EXPECT_EQ(downloads("start").size(), 2u);
    EXPECT_TRUE(KovraCrossAds::isLoaded("icon_ads1"));
}

TEST_F(CrossAdsServer, ImpressionsAndClicksCarryTheLastIdOfTheName) {
    servePicture("a.png", kvtest::greyPng(40, 30));
    servePicture("b.png", kvtest::greyPng(20, 10));
    startWith(list({entry(7, "icon_ads2", pictureUrl("a.png")), entry(-3, "exit_ads_en", pictureUrl("b.png")),
                    entry(41, "icon_ads2", "")}));   // the later entry of a name wins; no picture of its own

    struct Row {
        const char* unit;
        int id;
        std::pair<float, float> size;
    };
    const std::vector<Row> rows = {{"icon_ads2", 41, {40, 30}}, {"exit_ads_en", -3, {20, 10}}, {"nope", 0, {0, 0}}};
    std::multiset<std::string> expectedViews;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.unit);
        const std::string tail = "/" + std::to_string(r.id) + "/" + kPackage + "/android";
        EXPECT_EQ(dims(KovraCrossAds::getSprite(r.unit)), r.size);
        expectedViews.insert("/cross/v2/ads_view" + tail);
        KovraCrossAds::open(r.unit);
        EXPECT_EQ(h_.last("browser").str("url"), server_.url("/cross/v2/ads_click" + tail));
    }
    // One impression GET per sprite, nothing else; clicks go to the browser only.
    ASSERT_TRUE(kvtest::pumpUntil([&] {
        size_t n = 0;
        for (const auto& q : server_.requests()) n += q.path.rfind("/cross/v2/ads_view/", 0) == 0;
        return n >= rows.size();
    }));
    kvtest::pumpFor(100);
    std::multiset<std::string> views;
    for (const auto& q : server_.requests()) {
        if (q.path.rfind("/cross/v2/ads_view/", 0) == 0) {
            views.insert(q.path);
            EXPECT_EQ(q.method, "GET");
            EXPECT_EQ(q.query, "");
        }
        EXPECT_EQ(q.path.rfind("/cross/v2/ads_click/", 0), std::string::npos) << q.path;
    }
    EXPECT_EQ(views, expectedViews);
}

TEST_F(CrossAdsServer, EntriesFillMissingMembersWithDefaults) {
    servePicture("e.png", kvtest::greyPng(6, 6));
    startWith(R"({"ads":[{"id_unit":5,"name_unit":"a"},{"name_unit":"a"},{"id_unit":9},)"
              R"({"url_image":")" + pictureUrl("e.png") + R"("},{},)"
              R"({"id_unit":1,"name_unit":"c","extra":[1,2]}],"other":true})");

    std::vector<std::tuple<int, std::string, std::string>> got;
    for (const auto& ad : KovraCrossAds::adsVector) got.emplace_back(ad.id, ad.name, ad.url);
    const std::vector<std::tuple<int, std::string, std::string>> want = {
        {5, "a", ""}, {0, "a", ""}, {9, "", ""}, {0, "", pictureUrl("e.png")}, {0, "", ""}, {1, "c", ""}};
    EXPECT_EQ(got, want);
    EXPECT_EQ(KovraCrossAds::getAdIdByName("a"), 0);
    EXPECT_EQ(kvtest::readFile(internal("unit__ads.png")), kvtest::greyPng(6, 6));
    EXPECT_TRUE(KovraCrossAds::isLoaded(""));
    EXPECT_EQ(downloads("start").size(), 2u);   // the list and the one picture
}

// A member of the wrong type counts as absent: the unit keeps its other
// members, its picture among them, and the list gets one log line.
TEST_F(CrossAdsServer, MistypedMemberIsTakenAsAbsent) {
    servePicture("p.png", kvtest::greyPng(5, 5));
    const std::string pic = "\"" + pictureUrl("p.png") + "\"";
    struct Row {
        const char* what;
        std::string id, name, url;   // the members' JSON texts
        int wantId;
        std::string wantName, wantUrl;
        const char* picture;   // the unit whose picture arrives; nullptr for none
    };
    const std::vector<Row> rows = {
        {"id text", R"("7")", R"("icon_ads1")", pic, 0, "icon_ads1", pictureUrl("p.png"), "icon_ads1"},
        {"id above int32", "4294967295", R"("icon_ads2")", pic, 0, "icon_ads2", pictureUrl("p.png"), "icon_ads2"},
        {"id fraction", "1.5", R"("icon_ads3")", pic, 0, "icon_ads3", pictureUrl("p.png"), "icon_ads3"},
        {"id null", "null", R"("icon_ads4")", pic, 0, "icon_ads4", pictureUrl("p.png"), "icon_ads4"},
        {"name number", "3", "5", pic, 3, "", pictureUrl("p.png"), ""},
        {"name object", "4", R"({"n":"icon_ads1"})", pic, 4, "", pictureUrl("p.png"), ""},
        {"url array", "6", R"("exit_ads_id")", "[" + pic + "]", 6, "exit_ads_id", "", nullptr},
        {"url true", "8", R"("exit_ads_en")", "true", 8, "exit_ads_en", "", nullptr},
    };
    KovraCrossAds::_packageName = kPackage;
    KovraCrossAds::_requestURL = server_.url(kListPath);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        std::filesystem::remove_all(dataDir() + "internal");
        KovraCrossAds::adsVector.clear();
        server_.route(kListPath, 200,
                      "{\"ads\":[{\"id_unit\":" + r.id + ",\"name_unit\":" + r.name + ",\"url_image\":" + r.url +
                          "}]}");
        eng::Journal::instance().clear();
        KovraCrossAds::downloadAds();
        ASSERT_TRUE(kvtest::pumpUntil(kvtest::crossAdsIdle));
        ASSERT_EQ(KovraCrossAds::adsVector.size(), 1u);
        const auto& ad = KovraCrossAds::adsVector[0];
        EXPECT_EQ(std::tie(ad.id, ad.name, ad.url), std::tie(r.wantId, r.wantName, r.wantUrl));
        EXPECT_EQ(downloads("start").size(), r.picture ? 2u : 1u);
        if (r.picture) {
            EXPECT_TRUE(KovraCrossAds::isLoaded(r.picture));
        }
        const auto lines = h_.logLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("wrong type"), std::string::npos) << lines[0];
    }
}

TEST_F(CrossAdsServer, MalformedListsAddNothing) {
    servePicture("p.png", kvtest::greyPng(5, 5));
    const std::string pic = pictureUrl("p.png");
    struct Row {
        const char* what;
        std::string body;
    };
    const std::vector<Row> rows = {
        {"not JSON", "<html>busy</html>"},
        {"empty", ""},
        {"truncated", R"({"ads":[{"id_unit":1,"name_unit":"exit_ads_id","url_image":")" + pic},
        {"root array", "[" + entry(1, "exit_ads_id", pic) + "]"},
        {"root text", R"("ads")"},
        {"no ads", R"({"ad":[)" + entry(1, "exit_ads_id", pic) + "]}"},
        {"ads object", R"({"ads":)" + entry(1, "exit_ads_id", pic) + "}"},
        {"ads text", R"({"ads":"exit_ads_id"})"},
        {"elements not objects", R"({"ads":[3,"exit_ads_id",null,[]]})"},
        {"nested too deep", R"({"ads":[)" + std::string(200000, '[') + std::string(200000, ']') + "]}"},
    };
    KovraCrossAds::_packageName = kPackage;
    KovraCrossAds::_requestURL = server_.url(kListPath);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        server_.route(kListPath, 200, r.body);
        eng::Journal::instance().clear();
        KovraCrossAds::downloadAds();
        ASSERT_TRUE(kvtest::pumpUntil(kvtest::crossAdsIdle));
        EXPECT_TRUE(KovraCrossAds::adsVector.empty());
        EXPECT_EQ(downloads("start").size(), 1u);   // the list only
        EXPECT_FALSE(KovraCrossAds::_isFailedDownload);   // it did arrive; nothing to retry
        EXPECT_EQ(kvtest::readFile(internal("KVQAds.json")), r.body);
        EXPECT_EQ(h_.logLines().size(), 1u);   // one line tells why
    }
    EXPECT_EQ(requestsTo("/img/p.png"), 0u);
    EXPECT_FALSE(KovraCrossAds::isLoaded("exit_ads_id"));
}

// 500 (late), 500, then the list: each failure is fetched again within one
// period, by the retry thread through the main thread; nothing more after
// the list has arrived.
TEST_F(CrossAdsServer, FailedListIsFetchedAgainWithinOnePeriod) {
    const int period = 300;
    eng::Config::set(KovraCrossAds::RETRY_SETTING, std::to_string(period));
    std::mutex m;
    std::vector<Clock::time_point> arrivals, failures;
    std::vector<bool> startsOnMain;
    int served = 0;
    server_.handler(kListPath, [&](const kvtest::HttpRequestSeen&) {
        std::lock_guard<std::mutex> lock(m);
        arrivals.push_back(Clock::now());
        ++served;
        kvtest::HttpRoute r;
        if (served <= 2) {
            r.status = 500;
            // Longer than a period: the thread must not start anything while the first is out.
            r.delayMs = served == 1 ? 2 * period : 0;
        } else {
            r.body = list({entry(3, "icon_ads1", "")});
        }
        return r;
    });
    struct SinkOff {
        ~SinkOff() { eng::Journal::instance().setSink({}); }
    } sinkOff;
    eng::Journal::instance().setSink([&](const eng::Record& r) {
        if (r.ev != "download" || r.str("url").find("/ads_request/") == std::string::npos) return;
        std::lock_guard<std::mutex> lock(m);
        if (r.str("op") == "start") startsOnMain.push_back(eng::MainQueue::isMainThread());
        if (r.str("op") == "done" && !r.flag("ok")) failures.push_back(Clock::now());
    });

    KovraCrossAds::initWithPackageName(kPackage);
    ASSERT_TRUE(kvtest::pumpUntil([] { return !KovraCrossAds::adsVector.empty(); }, 10000));
    kvtest::pumpFor(3 * period);

    std::lock_guard<std::mutex> lock(m);
    ASSERT_EQ(arrivals.size(), 3u);
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(startsOnMain, std::vector<bool>(3, true));
    for (size_t i = 0; i < failures.size(); ++i) {
        auto gap = std::chrono::duration_cast<std::chrono::milliseconds>(arrivals[i + 1] - failures[i]).count();
        EXPECT_LE(gap, period + 250) << "retry " << i + 1;
    }
    EXPECT_EQ(KovraCrossAds::getAdIdByName("icon_ads1"), 3);
}

TEST_F(CrossAdsServer, NoRetryAfterTheEngineEnded) {
    eng::Config::set(KovraCrossAds::RETRY_SETTING, "100");
    server_.route(kListPath, 500, "");
    KovraCrossAds::initWithPackageName(kPackage);
    // The failure is delivered; the retry it leads to waits in the queue at the earliest.
    ASSERT_TRUE(kvtest::pumpUntil([this] { return downloads("done").size() == 1; }));
    h_.director().end();
    kvtest::pumpFor(600);
    EXPECT_EQ(requestsTo(kListPath), 1u);
    EXPECT_EQ(downloads("start").size(), 1u);
    EXPECT_EQ(eng::MainQueue::pending(), 0u);
}

// All slots busy: each further download takes slot 0 and cancels the one
// running there, so of 30 pictures the 1st and the 26th to 29th are lost.
TEST_F(CrossAdsServer, ThirtyEntriesShareTwentyFiveSlots) {
    std::vector<std::string> entries, names;
    for (int i = 1; i <= 30; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "u%02d", i);
        names.push_back(name);
        kvtest::HttpRoute r;
        r.body = kvtest::greyPng(i, 2);
        r.delayMs = 300;   // all still running when the last one starts
        server_.route(std::string("/img/") + name + ".png", r);
        entries.push_back(entry(i, name, pictureUrl(std::string(name) + ".png")));
    }
    server_.route(kListPath, 200, list(entries));
    KovraCrossAds::initWithPackageName(kPackage);
    ASSERT_TRUE(kvtest::pumpUntil([] { return KovraCrossAds::adsVector.size() == 30; }));

    for (int s = 0; s < KovraCrossAds::DOWNLOAD_SLOTS; ++s) EXPECT_TRUE(KovraCrossAds::_isDownloading[s]) << s;
    std::vector<std::string> cancelled;
    for (const auto& r : downloads("cancel")) cancelled.push_back(r.str("url"));
    std::vector<std::string> lost = {"u01", "u26", "u27", "u28", "u29"};
    std::vector<std::string> lostUrls;
    for (const auto& n : lost) lostUrls.push_back(pictureUrl(n + ".png"));
    EXPECT_EQ(cancelled, lostUrls);

    ASSERT_TRUE(kvtest::pumpUntil(kvtest::crossAdsIdle, 10000));
    std::set<std::string> expected = {"KVQAds.json"};
    for (const auto& n : names) {
        bool isLost = std::find(lost.begin(), lost.end(), n) != lost.end();
        EXPECT_EQ(KovraCrossAds::isLoaded(n), !isLost) << n;
        if (!isLost) expected.insert("unit_" + n + "_ads.png");
    }
    // The cancelled transfers leave nothing behind once they have wound down.
    EXPECT_TRUE(kvtest::pumpUntil([&] { return internalFiles() == expected; }));
}

// A picture that fails leaves the one from an earlier run; a good one
// replaces it and shows in the next sprite.
TEST_F(CrossAdsServer, FailedPictureKeepsTheOlderOne) {
    const std::string old = kvtest::greyPng(8, 8);
    const std::string fresh = kvtest::greyPng(20, 10);
    std::filesystem::create_directories(dataDir() + "internal");
    for (const auto& u : kUnits) ASSERT_TRUE(kvtest::writeFile(internal("unit_" + u + "_ads.png"), old));
    EXPECT_EQ(dims(KovraCrossAds::getSprite("icon_ads4")), std::make_pair(8.f, 8.f));   // its texture is cached now

    kvtest::HttpRoute cut;
    cut.body = fresh;
    cut.cutAfter = long(fresh.size() / 2);
    server_.route("/img/cut.png", cut);
    servePicture("text.png", "this is no picture");
    servePicture("broken.png", fresh.substr(0, fresh.size() / 2));   // a whole answer, half a picture
    server_.route("/img/error.png", 500, fresh);
    servePicture("good.png", fresh);
    startWith(list({entry(1, "exit_ads_id", pictureUrl("missing.png")),   // 404
                    entry(2, "exit_ads_en", pictureUrl("cut.png")), entry(3, "icon_ads1", pictureUrl("text.png")),
                    entry(4, "icon_ads2", pictureUrl("broken.png")), entry(5, "icon_ads3", pictureUrl("error.png")),
                    entry(6, "icon_ads4", pictureUrl("good.png"))}));

    for (const auto& u : kUnits) {
        SCOPED_TRACE(u);
        const bool replaced = u == "icon_ads4";
        EXPECT_EQ(kvtest::readFile(internal("unit_" + u + "_ads.png")), replaced ? fresh : old);
        EXPECT_TRUE(KovraCrossAds::isLoaded(u));
        EXPECT_EQ(dims(KovraCrossAds::getSprite(u)), replaced ? std::make_pair(20.f, 10.f) : std::make_pair(8.f, 8.f));
    }
    std::set<std::string> expected = {"KVQAds.json"};
    for (const auto& u : kUnits) expected.insert("unit_" + u + "_ads.png");
    EXPECT_TRUE(kvtest::pumpUntil([&] { return internalFiles() == expected; }));
}

} // namespace
