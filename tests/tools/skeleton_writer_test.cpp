/*
 * Builds one skeleton with makeSkeleton and checks that its three results agree: the JSON, the
 * atlas text and the page picture. References are followed from bones to slots to the skin's
 * attachments, and the attachment names collected on the way must be exactly the regions the atlas
 * places. The atlas is read line by line, so the checks depend on its layout of indents and
 * colons.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>

#include <rapidjson/document.h>

#include "kvtools/skeleton_writer.h"

using namespace kvtools;

namespace {

// The largest key time of every timeline of one animation.
double lengthOf(const rapidjson::Value& anim) {
    // Walks four levels: group, target within it, timeline, and the keys of that timeline. Every
    // key needs a numeric time; an animation without keys gives 0.
    double longest = 0;
    for (auto group = anim.MemberBegin(); group != anim.MemberEnd(); ++group)
        for (auto target = group->value.MemberBegin(); target != group->value.MemberEnd(); ++target)
            for (auto tl = target->value.MemberBegin(); tl != target->value.MemberEnd(); ++tl)
                for (auto& key : tl->value.GetArray()) longest = std::max(longest, key["time"].GetDouble());
    return longest;
}

} // namespace

TEST(SkeletonWriter, JsonCarriesBonesSlotsRegionsAndAnimationLengths) {
    CardPainter painter(std::string("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"));
    SkeletonSpec spec{"CharaCowok", 220, 420, Rgba{79, 163, 224, 255}, {}};
    for (auto [name, secs] : {std::pair{"Idle", 1.6}, {"Klik", 0.8}, {"ResultSalah", 1.2}, {"Bye", 1.5}})
        spec.animations.push_back({name, secs, motionForName(name)});
    SkeletonFiles f = makeSkeleton(spec, painter);

    rapidjson::Document d;
    d.Parse(f.json.c_str());
    ASSERT_FALSE(d.HasParseError());
    ASSERT_TRUE(d["skeleton"].IsObject());
    EXPECT_EQ(d["skeleton"]["width"].GetInt(), 220);
    EXPECT_EQ(d["skeleton"]["height"].GetInt(), 420);
    // Minus half of the width 220: the skeleton is centred on x = 0.
    EXPECT_DOUBLE_EQ(d["skeleton"]["x"].GetDouble(), -110);

    std::set<std::string> bones;
    // The set holds only bones already passed, so a parent listed after its child fails.
    for (auto& b : d["bones"].GetArray()) {
        if (b.HasMember("parent")) {
            EXPECT_TRUE(bones.count(b["parent"].GetString())) << "parents come first";
        }
        bones.insert(b["name"].GetString());
    }
    const rapidjson::Value& skin = d["skins"][0];
    EXPECT_STREQ(skin["name"].GetString(), "default");
    std::set<std::string> regions;
    for (auto& s : d["slots"].GetArray()) {
        EXPECT_TRUE(bones.count(s["bone"].GetString()));
        const char* att = s["attachment"].GetString();
        ASSERT_TRUE(skin["attachments"][s["name"].GetString()].HasMember(att)) << att;
        regions.insert(att);
    }
    for (auto& a : spec.animations) {
        // Stops before the index below, which needs the member to exist.
        ASSERT_TRUE(d["animations"].HasMember(a.name.c_str())) << a.name;
        EXPECT_DOUBLE_EQ(lengthOf(d["animations"][a.name.c_str()]), a.seconds) << a.name;
    }

    // The atlas names its page and places every region inside it.
    std::istringstream atlas(f.atlas);
    std::string line, page, current;
    int pw = 0, ph = 0;
    std::set<std::string> placed;
    std::getline(atlas, line);
    EXPECT_TRUE(line.empty()) << "the atlas starts with a blank line";
    std::getline(atlas, page);
    EXPECT_EQ(page, "CharaCowok.png");
    while (std::getline(atlas, line)) {
        int a = 0, b = 0;
        // The format starts without blanks, so only the unindented page size matches; a region's
        // own size line is indented and is read further down.
        if (std::sscanf(line.c_str(), "size: %d,%d", &a, &b) == 2) {
            pw = a;
            ph = b;
        } else if (line.rfind("  ", 0) != 0 && line.find(':') == std::string::npos) {
            // A line with neither indent nor colon is a region name. It is kept in current for the
            // messages about the lines that follow.
            current = line;
            placed.insert(line);
        } else if (std::sscanf(line.c_str(), "  xy: %d, %d", &a, &b) == 2) {
            int w = 0, h = 0;
            // The size line must come directly after xy, as the region's far edges need both.
            ASSERT_TRUE(std::getline(atlas, line));
            ASSERT_EQ(std::sscanf(line.c_str(), "  size: %d, %d", &w, &h), 2) << current;
            EXPECT_LE(a + w, pw) << current;
            EXPECT_LE(b + h, ph) << current;
        }
    }
    // Equality works both ways: no attachment lacks a region, and no region is left without a slot
    // that uses it.
    EXPECT_EQ(placed, regions);
    EXPECT_EQ(f.page.width(), pw);
    EXPECT_EQ(f.page.height(), ph);
}
