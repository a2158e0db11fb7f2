#include <gtest/gtest.h>

#include "eng/skel/json_reader.h"
#include "harness.h"
#include "skeleton_fixture.h"
#include "temp_dir.h"

using namespace eng;
using namespace eng::skel;

namespace {

using skeltest::Corners;
using skeltest::expectCorners;
using skeltest::kBody;
using skeltest::kHead;
using skeltest::Reading;

} // namespace

TEST(JsonReader, ReadsTheSetupPoseAndTheAnimationLengths) {
    for (const char* skins : {skeltest::kSkinsObject, skeltest::kSkinsArray}) {
        SCOPED_TRACE(skins);
        Reading r;
        auto d = r.read(skeltest::skeletonJson(skins));
        ASSERT_NE(d, nullptr) << r.reader->error();
        // The fixture's "other" skin names a region the atlas lacks, which would count as a skip
        // in the default skin. Zero here shows that it is not counted, and neither are the box and
        // mesh attachments.
        EXPECT_EQ(r.reader->skipped(), 0) << r.reader->firstSkipped();
        EXPECT_EQ(d->name(), "chara");
        EXPECT_FLOAT_EQ(d->scale(), 1);
        EXPECT_EQ(d->bounds(), Rect(-50, 0, 100, 160));

        ASSERT_EQ(d->bones().size(), 3u);
        // Parents are stored as indices into the bone list: root is 0, body is 1.
        EXPECT_EQ(d->findBone("head")->parent, 1);
        ASSERT_EQ(d->slots().size(), 2u);
        EXPECT_EQ(d->findSlot("head")->color, Color4B(255, 0, 0, 128));

        ASSERT_EQ(d->animations().size(), 2u);
        EXPECT_FLOAT_EQ(d->findAnimation("Idle")->duration, 1.0f);
        EXPECT_FLOAT_EQ(d->findAnimation("Klik")->duration, 0.75f);
        EXPECT_EQ(d->findAnimation("Bye"), nullptr);

        const RegionAttachment* head = d->attachment(1, "head");
        ASSERT_NE(head, nullptr);
        EXPECT_EQ(head->region, r.atlas->findRegion("head"));
        EXPECT_EQ(d->attachment(1, "box"), nullptr);   // not a region
        EXPECT_EQ(d->attachment(1, "m"), nullptr);

        ASSERT_EQ(d->setupParts().size(), 2u);
        expectCorners(d->setupParts()[0].corners, kBody);
        expectCorners(d->setupParts()[1].corners, kHead);
        EXPECT_EQ(d->setupParts()[1].color, Color4B(255, 0, 0, 128));
    }
}

TEST(JsonReader, TheReadersScaleAppliesToLengthsAndNotToAnglesOrTimes) {
    Reading r;
    auto d = r.read(skeltest::skeletonJson(), 0.5f);
    ASSERT_NE(d, nullptr);
    EXPECT_FLOAT_EQ(d->scale(), 0.5f);
    // Every length is halved: x -50 becomes -25, width 100 becomes 50 and height 160 becomes 80.
    // The head's rotation of 90 and the one second of "Idle" must come through unchanged.
    EXPECT_EQ(d->bounds(), Rect(-25, 0, 50, 80));
    EXPECT_FLOAT_EQ(d->findBone("head")->y, 50);
    EXPECT_FLOAT_EQ(d->findBone("head")->rotation, 90);
    EXPECT_FLOAT_EQ(d->attachment(0, "body")->width, 50);
    EXPECT_FLOAT_EQ(d->findAnimation("Idle")->duration, 1.0f);
    // Scaling acts about the skeleton's origin, so the corner (30, 150) is expected at (15, 75).
    Corners half = kHead;
    for (Vec2& c : half) c = c * 0.5f;
    expectCorners(d->setupParts()[1].corners, half);
}

TEST(JsonReader, PartsThatMakeNoSenseAreSkippedAndTheRestIsKept) {
    const std::string json = R"({
      "bones": [
        {"name": "root"},
        {"name": "orphan", "parent": "nobody"},
        {"name": "root"},
        {"name": "body", "parent": "root", "x": "left"},
        {"name": "arm", "parent": "root", "x": 1e300}
      ],
      "slots": [
        {"name": "a", "bone": "root", "attachment": "body"},
        {"name": "b", "bone": "orphan"},
        {"name": "c", "bone": "root", "attachment": "gone", "color": "zz0000ff"}
      ],
      "skins": {"default": {
        "a": {"body": {"width": 100, "height": 100, "y": 50}},
        "c": {"gone": {"path": "nowhere", "width": 10, "height": 10}},
        "b": {"x": {}}
      }},
      "animations": {
        "Idle": {"slots": {"a": {"attachment": [{"time": 2, "name": null}]}}},
        "Broken": {"bones": {"root": {"rotate": [{"time": "soon"}]}}},
        "Idle": {"bones": {}},
        "Still": {}
      }
    })";
    Reading r;
    auto d = r.read(json);
    ASSERT_NE(d, nullptr);
    // orphan, second root, body, arm; b; c's colour; skin slot b; region
    // "nowhere"; Broken; the second Idle.
    EXPECT_EQ(r.reader->skipped(), 10);
    // The first skip is the one remembered, here the bone whose parent does not exist; the nine
    // later ones must not replace it.
    EXPECT_NE(r.reader->firstSkipped().find("orphan"), std::string::npos);
    EXPECT_EQ(d->bones().size(), 1u);
    ASSERT_EQ(d->slots().size(), 2u);
    // Slot b is gone, so index 1 is now slot c. Its unreadable colour costs it only the colour,
    // which falls back to opaque white; the slot itself stays.
    EXPECT_EQ(d->slots()[1].color, Color4B(255, 255, 255, 255));
    ASSERT_EQ(d->animations().size(), 2u);
    // The 2 s come from the first "Idle". Had the second, empty one replaced it, the duration
    // would be 0, as it is for "Still".
    EXPECT_FLOAT_EQ(d->findAnimation("Idle")->duration, 2);
    EXPECT_FLOAT_EQ(d->findAnimation("Still")->duration, 0);
    // The attachment without a region is kept but not drawn.
    ASSERT_NE(d->attachment(1, "gone"), nullptr);
    // Only the body can be drawn. Its 100 x 100 frame centred on (0, 50) starts at (-50, 0), and
    // the packed 50 x 40 part lies at offset (10, 20) in it, which gives the corner (-40, 20) used
    // for the bounds below.
    ASSERT_EQ(d->setupParts().size(), 1u);
    EXPECT_EQ(d->setupParts()[0].attachment->name, "body");
    // No bounds in the file: those of the setup pose.
    EXPECT_EQ(d->bounds(), Rect(-40, 20, 50, 40));
}

TEST(JsonReader, BytesThatAreNoSkeletonGiveNoData) {
    std::string full = skeltest::skeletonJson();
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"not JSON", "skeleton: yes"},
        {"an array", "[1, 2]"},
        {"a string", "\"{}\""},
        {"cut short", full.substr(0, full.size() / 2)},
        {"trailing rubbish", full + "}"},
        {"deep nesting", std::string(200000, '[')},
        {"deep, well formed", R"({"bones":[],"x":)" + std::string(200000, '[') + std::string(200000, ']') + "}"},
        {"binary", std::string("{\"a\":\0}", 7)},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        Reading r;
        EXPECT_EQ(r.read(bytes), nullptr);
        EXPECT_FALSE(r.reader->error().empty());
    }
}

TEST(JsonReader, FilesLogOneLineWhenMissingUnreadableOrPartlySkipped) {
    kvtest::Harness h;
    kvtest::TempDir dir;
    kvtest::writeFile(dir / "bad.json", "{\"bones\": [");
    kvtest::writeFile(dir / "odd.json", R"({"slots": [{"name": "s", "bone": "none"}], "animations": {"A": {}}})");
    kvtest::writeFile(dir / "CharaCewek.json", skeltest::skeletonJson());
    Reading r;
    // The order of these reads is the order of the log lines checked below.
    EXPECT_EQ(r.reader->readFile(dir / "none.json"), nullptr);
    EXPECT_EQ(r.reader->readFile(dir / "bad.json"), nullptr);
    auto odd = r.reader->readFile(dir / "odd.json");
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->animations().size(), 1u);
    auto good = r.reader->readFile(dir / "CharaCewek.json");
    ASSERT_NE(good, nullptr);
    // The JSON holds no name for the skeleton, so the name comes from the file name without its
    // extension. This read adds no log line, which leaves three.
    EXPECT_EQ(good->name(), "CharaCewek");

    auto lines = h.logLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("none.json"), std::string::npos);
    EXPECT_NE(lines[1].find("bad.json"), std::string::npos);
    EXPECT_NE(lines[2].find("odd.json"), std::string::npos);
}
