// A cross-promotion server that answers an ad list nested 200,000 levels
// deep: the first start and the one after it still reach the menu and end
// well, and the list is refused in one log line each time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "http_server.h"
#include "runner_trace.h"

namespace {

using kvtest::Line;

const std::string kListPath = "/cross/v2/ads_request/com.kovralabs.quopalindo/android";

class DeepAdList : public kvtest::RunnerTour {};

TEST_F(DeepAdList, FirstAndNextStartReachTheMenuWithOneLine) {
    kvtest::HttpServer server;
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    server.route(kListPath, 200, R"({"ads":[)" + deep + "]}");
    const std::string options =
        "--frames 1200 --tree-at-end --set content.server=" + server.url("") + " --set cross.server=" + server.url("");

    size_t listRequests = 0;
    for (const char* start : {"first", "next"}) {
        SCOPED_TRACE(start);
        std::string script;
        for (int i = 0; i < 80; ++i) script += "wait 0.25\n";
        const std::vector<Line> trace = runScript(start, "data", script, options);   // status 0 checked there
        expectNothingMissing(trace);
        ASSERT_FALSE(trace.empty());
        EXPECT_EQ(trace.back().ev, "tree");
        EXPECT_NE(trace.back().json.find("\"layer\":\"SceneMenu\""), std::string::npos) << "the menu never came";

        std::vector<std::string> about;
        for (const Line& l : trace)
            if (l.ev == "log" && l.text.find("KovraCrossAds") != std::string::npos) about.push_back(l.text);
        ASSERT_EQ(about.size(), 1u);
        EXPECT_NE(about[0].find("nested deeper than"), std::string::npos) << about[0];

        // The list did arrive (and was refused), so it is not fetched again.
        size_t now = 0;
        for (const auto& r : server.requests()) now += r.path == kListPath;
        EXPECT_EQ(now - listRequests, 1u);
        listRequests = now;
    }
}

} // namespace
