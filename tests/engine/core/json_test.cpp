// The shared JSON reading: nesting up to the limit is read, one level more
// is refused before any tree exists, and other faults say where they are.
#include <gtest/gtest.h>

#include <string>

#include "eng/json.h"

namespace {

std::string arrays(int depth, const std::string& inner = "") {
    return std::string(static_cast<size_t>(depth), '[') + inner + std::string(static_cast<size_t>(depth), ']');
}

// Objects and arrays in turn, `depth` containers in all.
std::string mixed(int depth) {
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
        open += i % 2 ? "[" : "{\"k\":";
        close.insert(0, i % 2 ? "]" : "}");
    }
    return open + "1" + close;
}

TEST(Json, NestingUpToTheLimitIsReadAndDeeperIsRefused) {
    const int limit = eng::json::kMaxDepth;
    struct Row {
        const char* what;
        std::string text;
        bool ok, tooDeep;
    };
    const std::vector<Row> rows = {
        {"flat", R"({"a":[1,2,{"b":null}]})", true, false},
        {"scalar root", "3", true, false},
        {"arrays at the limit", arrays(limit), true, false},
        {"arrays one past", arrays(limit + 1), false, true},
        {"mixed at the limit", mixed(limit), true, false},
        {"mixed one past", mixed(limit + 1), false, true},
        {"200,000 levels, well formed", arrays(200000), false, true},
        {"200,000 levels, never closed", std::string(200000, '['), false, true},
        {"deep, then broken", arrays(limit + 1, "x"), false, true},
        {"broken, shallow", "[1,", false, false},
        {"empty", "", false, false},
        {"trailing rubbish", "{} {}", false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        rapidjson::Document doc;
        const eng::json::Outcome out = eng::json::parse(doc, r.text);
        EXPECT_EQ(out.ok, r.ok);
        EXPECT_EQ(out.tooDeep, r.tooDeep);
        EXPECT_EQ(out.error.empty(), r.ok) << out.error;
        if (!r.ok) {
            EXPECT_TRUE(doc.IsNull());
        }
        if (r.tooDeep) {
            EXPECT_NE(out.error.find("nested deeper than"), std::string::npos) << out.error;
        }
    }
}

TEST(Json, ReadsOnlyTheGivenBytesAndGivesTheTree) {
    const std::string text = R"({"ads":[{"id_unit":7,"name_unit":"x"}]} and more)";
    rapidjson::Document doc;
    ASSERT_TRUE(eng::json::parse(doc, text.data(), text.find(" and")).ok);
    ASSERT_TRUE(doc.IsObject());
    const rapidjson::Value& e = doc["ads"][0];
    EXPECT_EQ(e["id_unit"].GetInt(), 7);
    EXPECT_EQ(std::string(e["name_unit"].GetString()), "x");

    rapidjson::Document shallow;
    EXPECT_FALSE(eng::json::parse(shallow, std::string("[[1]]"), 1).ok);   // a limit of the caller's own
    EXPECT_TRUE(eng::json::parse(shallow, std::string("[1]"), 1).ok);
    EXPECT_FALSE(eng::json::parse(shallow, static_cast<const char*>(nullptr), size_t{0}).ok);
}

} // namespace
