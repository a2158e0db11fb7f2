// The cross-promotion client's view queries on pictures already in the
// writable directory (cached by an earlier run), before any list arrived.
#include <gtest/gtest.h>

#include <filesystem>

#include "crossads_fixture.h"

namespace {

class CrossAdsCache : public kvtest::CrossAdsTest {
protected:
    void SetUp() override {
        CrossAdsTest::SetUp();
        // Impressions go nowhere: nobody listens there.
        eng::Config::set(KovraCrossAds::SERVER_SETTING,
                         "http://127.0.0.1:" + std::to_string(kvtest::HttpServer::refusedPort()));
        std::filesystem::create_directories(dataDir() + "internal");
    }

    std::vector<std::string> impressions() const {
        std::vector<std::string> out;
        for (const eng::Record& r : h_.journal("http"))
            if (r.str("op") == "get") out.push_back(r.str("url"));
        return out;
    }
};

TEST_F(CrossAdsCache, LoadedAndSpriteFollowTheFile) {
    struct Row {
        const char* unit;
        bool present;
        std::string bytes;
        bool loaded;
        std::pair<float, float> size;
    };
    const std::vector<Row> rows = {
        {"icon_ads1", true, kvtest::greyPng(12, 7), true, {12, 7}},
        {"icon_ads2", false, "", false, {0, 0}},
        {"icon_ads3", true, "", false, {0, 0}},                          // 0 bytes
        {"icon_ads4", true, "not a picture at all", true, {0, 0}},      // there, but no image
        {"", true, kvtest::greyPng(3, 4), true, {3, 4}},               // "unit__ads.png"
        {"..x", true, kvtest::greyPng(5, 5), false, {0, 0}},           // never a file name
        {"a/b", false, "", false, {0, 0}},
    };
    for (const Row& r : rows) {
        if (!r.present) continue;
        ASSERT_TRUE(kvtest::writeFile(KovraCrossAds::picturePath(r.unit), r.bytes)) << r.unit;
    }

    const std::string base = eng::Config::get(KovraCrossAds::SERVER_SETTING);
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string("unit \"") + r.unit + "\"");
        EXPECT_EQ(KovraCrossAds::isLoaded(r.unit), r.loaded);
        const size_t before = impressions().size();
        eng::Sprite* s = KovraCrossAds::getSprite(r.unit);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(dims(s), r.size);
        // No list yet and no package: id 0 and an empty package segment.
        std::vector<std::string> now = impressions();
        ASSERT_EQ(now.size(), before + 1);
        EXPECT_EQ(now.back(), base + "/cross/v2/ads_view/0//android");
    }
}

// The texture of a path is dropped before each sprite, so a picture that
// changed on disk shows at once.
TEST_F(CrossAdsCache, ReplacedFileShowsInTheNextSprite) {
    const std::string path = KovraCrossAds::picturePath("exit_ads_id");
    ASSERT_TRUE(kvtest::writeFile(path, kvtest::greyPng(10, 10)));
    eng::Sprite* first = KovraCrossAds::getSprite("exit_ads_id");
    first->retain();
    ASSERT_TRUE(kvtest::writeFile(path, kvtest::greyPng(30, 20)));
    eng::Sprite* second = KovraCrossAds::getSprite("exit_ads_id");
    EXPECT_EQ(dims(second), std::make_pair(30.f, 20.f));
    // The older sprite keeps its own texture.
    EXPECT_EQ(first->getTexture()->width, 10);
    first->release();
}

TEST_F(CrossAdsCache, OpenBeforeStartCarriesIdZeroAndNoPackage) {
    KovraCrossAds::open("icon_ads1");
    EXPECT_EQ(h_.last("browser").str("url"),
              eng::Config::get(KovraCrossAds::SERVER_SETTING) + "/cross/v2/ads_click/0//android");
}

TEST(CrossAdsNames, OnlyPlainFileNamesPass) {
    for (const char* ok : {"", "icon_ads1", "exit_ads_en", "A-b_c.9", ".hidden", "x.png"})
        EXPECT_TRUE(KovraCrossAds::isSafeUnitName(ok)) << ok;
    for (const char* bad : {"..", "../x", "a..b", "a/b", "a\\b", "a b", "ä", "x\n", "%s"})
        EXPECT_FALSE(KovraCrossAds::isSafeUnitName(bad)) << bad;
    EXPECT_FALSE(KovraCrossAds::isSafeUnitName(std::string("a\0b", 3)));
}

} // namespace
