/*
 * Drives SkeletonNode through the harness one frame at a time, each frame being 1/60 s, and checks
 * its tracks, journal records, log lines, bounds and draw list. Most expected frame counts follow
 * from two durations in the fixture: "Idle" lasts 1 s or 60 frames, "Klik" 0.75 s or 45 frames. A
 * node made with createWithData points at data the test owns, so that data has to live longer than
 * the node's use of it; createWithFiles loads from disk instead. Time reaches the tracks only
 * while the node is in a running scene, which the Stage sets up.
 */
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <limits>

#include "eng/actions.h"
#include "eng/scene.h"
#include "eng/skel/skeleton_node.h"
#include "harness.h"
#include "skeleton_fixture.h"

using namespace eng;
using namespace eng::skel;

namespace {

// A running scene with one node made from the fixture's data.
struct Stage {
    // The data outlives the harness, which frees the nodes.
    skeltest::Reading reading;
    std::unique_ptr<SkeletonData> data = reading.read(skeltest::skeletonJson());
    // Members are built from top to bottom and destroyed in reverse. The harness therefore exists
    // before the scene and node are created, and the data before its pointer is handed to the
    // node.
    kvtest::Harness h;
    Scene* scene = Scene::create();
    SkeletonNode* node = SkeletonNode::createWithData(data.get());
    Stage() {
        h.run(scene);
        scene->addChild(node);
    }
};

} // namespace

TEST(SkeletonNode, TheDataScaleStaysApartFromTheNodeScale) {
    // Declared before the harness, so the shared data is still there when the harness goes.
    skeltest::Reading r;
    auto half = r.read(skeltest::skeletonJson(), 0.5f);
    kvtest::Harness h;
    SkeletonNode* shared = SkeletonNode::createWithData(half.get());
    EXPECT_EQ(shared->getSkeletonData(), half.get());
    EXPECT_FLOAT_EQ(shared->getSkeletonData()->scale(), 0.5f);
    EXPECT_FLOAT_EQ(shared->getScale(), 1);
    // The node's scale works on the bounds before its position is added: x is 100 + 2 * -25 = 50,
    // and the size 50 x 80 becomes 100 x 160.
    shared->setPosition(100, 50);
    shared->setScale(2);
    // Bounds (-25, 0, 50, 80) at the data's scale, then doubled by the node.
    EXPECT_EQ(shared->getBoundingBox(), Rect(50, 50, 100, 160));

    skeltest::OnDisk files;
    SkeletonNode* own = SkeletonNode::createWithFiles(files.json, files.atlas, 0.5f);
    ASSERT_NE(own->getSkeletonData(), nullptr);
    EXPECT_EQ(own->getSkeletonData()->name(), "chara");
    EXPECT_FLOAT_EQ(own->getSkeletonData()->scale(), 0.5f);
    EXPECT_FLOAT_EQ(own->getScale(), 1);
    // With the node's scale at 1 only the position is added: -25 + 10 = -15.
    own->setPosition(10, 0);
    EXPECT_EQ(own->getBoundingBox(), Rect(-15, 0, 50, 80));
    EXPECT_TRUE(h.logLines().empty());
}

TEST(SkeletonNode, ReinitialisingKeepsThePlacementAndDropsTheTracks) {
    Stage s;
    s.node->setPosition(30, 40);
    s.node->setScale(0.7f);
    s.node->setTag(99);
    s.node->setAnimation(0, "Idle", true);
    // Declared after the stage, so it is destroyed first. The node has to be given the stage's own
    // data again at the end, or it would hold a pointer to freed data while the harness is torn
    // down.
    auto other = s.reading.read(skeltest::skeletonJson(), 2);
    EXPECT_TRUE(s.node->initWithData(other.get()));
    EXPECT_EQ(s.node->getSkeletonData(), other.get());
    EXPECT_EQ(s.node->getCurrent(0), nullptr);
    EXPECT_EQ(s.node->getPosition(), Vec2(30, 40));
    EXPECT_FLOAT_EQ(s.node->getScale(), 0.7f);
    EXPECT_EQ(s.node->getTag(), 99);
    s.node->initWithData(s.data.get());   // back before `other` goes
}

TEST(SkeletonNode, QueuedAnimationsTakeOverWhenTheirTimeComes) {
    using Setup = std::function<void(Stage&)>;
    struct Case {
        const char* what;
        Setup setup;
        int framesUntil;   // frames after the setup until the switch
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"after an unlooped one ends (0.75 s)",
         [](Stage& s) {
             // The delay of 0 means the end of the previous entry: 0.75 s * 60 = 45 frames.
             s.node->setAnimation(1, "Klik", false);
             s.node->addAnimation(1, "Idle", true, 0);
         },
         45, "Klik", "Idle"},
        {"at the end of the loop in progress",
         [](Stage& s) {
             s.node->setAnimation(1, "Idle", true);
             // Half of the 60-frame loop has passed when "Klik" is queued, so the switch is due at
             // the end of this round, 30 frames later, and not after another full one.
             s.h.frames(30);
             s.node->addAnimation(1, "Klik", false, 0);
         },
         30, "Idle", "Klik"},
        {"a positive delay counts from the previous one's start",
         [](Stage& s) {
             s.node->setAnimation(1, "Idle", true);
             // 0.25 s * 60 = 15 frames, so the loop is cut off well before its end.
             s.node->addAnimation(1, "Klik", false, 0.25f);
         },
         15, "Idle", "Klik"},
        {"a negative delay counts back from its end",
         [](Stage& s) {
             s.node->setAnimation(1, "Klik", false);
             // 0.75 s - 0.25 s = 0.5 s, which is 30 frames.
             s.node->addAnimation(1, "Idle", true, -0.25f);
         },
         30, "Klik", "Idle"},
        {"each queued one waits for the one before it",
         [](Stage& s) {
             // Two runs of "Klik" take 45 + 45 = 90 frames. The name seen one frame earlier is
             // that of the second run.
             s.node->setAnimation(1, "Klik", false);
             s.node->addAnimation(1, "Klik", false, 0);
             s.node->addAnimation(1, "Idle", true, 0);
         },
         90, "Klik", "Idle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stage s;
        c.setup(s);
        // Stopping one frame short and then stepping once pins the switch to an exact frame,
        // neither early nor late.
        s.h.frames(c.framesUntil - 1);
        EXPECT_EQ(s.node->currentAnimation(1), c.before);
        s.h.frames(1);
        EXPECT_EQ(s.node->currentAnimation(1), c.after);
        ASSERT_NE(s.node->getCurrent(1), nullptr);
        // The new entry starts from zero in the frame of the switch, without taking over the time
        // of the one before.
        EXPECT_NEAR(s.node->getCurrent(1)->time, 0, 1e-4);
        EXPECT_EQ(s.node->queuedCount(1), 0u);
        EXPECT_EQ(s.node->currentAnimation(0), "");   // other tracks untouched
    }
}

TEST(SkeletonNode, AnUnloopedEntryStopsAtItsEndAndALoopedOneWraps) {
    Stage s;
    s.node->setAnimation(0, "Klik", false);
    s.node->setAnimation(2, "Idle", true);
    s.node->addAnimation(3, "Klik", false, 0.5f);   // an empty track: current at once, after its delay
    EXPECT_EQ(s.node->currentAnimation(3), "Klik");
    // 75 frames are 1.25 s. "Klik" on track 0 is held at its 0.75 s end, "Idle" on track 2 has
    // wrapped to 1.25 - 1 = 0.25 s, and track 3 has played 1.25 - 0.5 = 0.75 s, just its full
    // length.
    s.h.frames(75);
    const TrackEntry* klik = s.node->getCurrent(0);
    ASSERT_NE(klik, nullptr);
    EXPECT_TRUE(klik->isComplete());
    EXPECT_NEAR(klik->animationTime(), 0.75, 1e-6);
    EXPECT_NEAR(s.node->getCurrent(2)->animationTime(), 0.25, 1e-4);
    // A looped entry does not count as complete, even after a full round.
    EXPECT_FALSE(s.node->getCurrent(2)->isComplete());
    EXPECT_NEAR(s.node->getCurrent(3)->time, 0.75, 1e-4);
    EXPECT_TRUE(s.node->getCurrent(3)->isComplete());
}

TEST(SkeletonNode, TimeStartsInTheFrameAfterTheAnimationWasSet) {
    Stage s;
    // Setting the animation from an action places the call inside a frame. That frame must leave
    // the entry at time 0, so that its first pose is not passed over; the next one adds the first
    // 1/60 s.
    s.node->runAction(act::call([&] { s.node->setAnimation(0, "Idle", true); }));
    s.h.frames(1);   // set in the actions step of this frame
    ASSERT_NE(s.node->getCurrent(0), nullptr);
    EXPECT_EQ(s.node->getCurrent(0)->time, 0);
    s.h.frames(1);
    EXPECT_NEAR(s.node->getCurrent(0)->time, 1.0 / 60, 1e-6);

    // Not in a running scene: no time passes.
    RefPtr<SkeletonNode> loose = SkeletonNode::createWithData(s.data.get());
    // No parent holds this node, so the test keeps it in a RefPtr while the frames run.
    loose->setAnimation(0, "Idle", true);
    s.h.frames(3);
    EXPECT_EQ(loose->getCurrent(0)->time, 0);
}

TEST(SkeletonNode, SettingReplacesTheTrackAndClearingEmptiesIt) {
    Stage s;
    s.node->setAnimation(1, "Klik", false);
    s.node->addAnimation(1, "Idle", true);
    // Setting drops the queued "Idle" along with the current "Klik". The new entry has loop off,
    // which tells it apart from the one that was queued.
    s.node->setAnimation(1, "Idle", false);
    EXPECT_EQ(s.node->queuedCount(1), 0u);
    EXPECT_FALSE(s.node->getCurrent(1)->loop);

    s.node->setAnimation(0, "Idle", true);
    // Clearing one track must leave the animation on track 0 playing.
    s.node->clearTrack(1);
    EXPECT_EQ(s.node->getCurrent(1), nullptr);
    EXPECT_EQ(s.node->currentAnimation(0), "Idle");
    s.node->addAnimation(1, "Klik", false);
    s.node->clearTracks();
    s.node->setToSetupPose();
    EXPECT_EQ(s.node->getCurrent(0), nullptr);
    EXPECT_EQ(s.node->getCurrent(1), nullptr);
    // A full second goes by to show that nothing comes back by itself once the tracks are cleared.
    s.h.frames(60);
    EXPECT_EQ(s.node->getCurrent(0), nullptr);

    // The tap reaction of the menu characters: clear, play once, then idle.
    s.node->setAnimation(0, "Idle", true);
    // Each track plays on its own, so without this call "Idle" would go on in track 0 beside the
    // reaction in track 1.
    s.node->clearTracks();
    s.node->setAnimation(1, "Klik", false);
    s.node->addAnimation(1, "Idle", true, 0);
    s.h.frames(45);
    EXPECT_EQ(s.node->currentAnimation(1), "Idle");
    EXPECT_TRUE(s.node->getCurrent(1)->loop);
}

TEST(SkeletonNode, EveryChangeIsJournalled) {
    Stage s;
    s.node->setAnimation(1, "Klik", false);
    s.node->addAnimation(1, "Idle", true, 0);
    // The 45 frames bring the queued "Idle" to its turn, which makes the "start" record without
    // any call from the test.
    s.h.frames(45);
    s.node->clearTracks();
    // This track was never used, yet the request to clear it is recorded too.
    s.node->clearTrack(4);

    auto recs = s.h.journal("skeleton");
    ASSERT_EQ(recs.size(), 5u);
    const struct {
        const char* op;
        int64_t track;
        const char* name;
        bool loop;
    } want[] = {{"set", 1, "Klik", false}, {"add", 1, "Idle", true}, {"start", 1, "Idle", true}, {"clear", -1, "", false},
                {"clear", 4, "", false}};
    for (size_t i = 0; i < recs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(recs[i].str("op"), want[i].op);
        EXPECT_EQ(recs[i].str("skeleton"), "chara");
        // Clearing all tracks writes a record without a track field; it is read as -1 here to fit
        // the table.
        EXPECT_EQ(recs[i].has("track") ? int64_t(recs[i].num("track")) : -1, want[i].track);
        EXPECT_EQ(recs[i].str("name"), want[i].name);
        EXPECT_EQ(recs[i].flag("loop"), want[i].loop);
    }
    EXPECT_EQ(recs[2].frame, 45);
    EXPECT_TRUE(recs[1].has("delay"));
}

TEST(SkeletonNode, AnAskThatCannotBeMetLogsALineAndChangesNothing) {
    Stage s;
    s.node->setAnimation(0, "Idle", true);
    s.node->addAnimation(0, "Klik", false);
    // An unknown name for set and for add, a negative track, and a delay that is not a number.
    const std::function<bool()> asks[] = {
        [&] { return s.node->setAnimation(0, "Nope", true); },
        [&] { return s.node->addAnimation(0, "Nope", true); },
        [&] { return s.node->setAnimation(-1, "Klik", false); },
        [&] { return s.node->addAnimation(0, "Klik", false, std::numeric_limits<float>::quiet_NaN()); },
    };
    // Taken after the two valid calls above, so that any record made by a refused one would show
    // as a difference.
    size_t journalled = s.h.count("skeleton");
    for (size_t i = 0; i < std::size(asks); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(asks[i]());
        // Exactly one new line for each refusal, so the total grows in step with the index.
        EXPECT_EQ(s.h.logLines().size(), i + 1);
    }
    EXPECT_EQ(s.h.count("skeleton"), journalled);
    EXPECT_EQ(s.node->currentAnimation(0), "Idle");
    // The queued "Klik" is still waiting: a refused set must not empty the track before it finds
    // that the name is unknown.
    EXPECT_EQ(s.node->queuedCount(0), 1u);
    EXPECT_NE(s.h.logLines()[0].find("Nope"), std::string::npos);
}

TEST(SkeletonNode, MissingOrGarbledFilesGiveAnEmptyNodeAndOneLine) {
    struct Case {
        const char* what;
        std::function<void(skeltest::OnDisk&)> spoil;
    };
    const Case cases[] = {
        {"no skeleton file", [](skeltest::OnDisk& f) { std::remove(f.json.c_str()); }},
        {"no atlas", [](skeltest::OnDisk& f) { std::remove(f.atlas.c_str()); }},
        {"garbled skeleton", [](skeltest::OnDisk& f) { kvtest::writeFile(f.json, "{\"bones\": [{]"); }},
        {"garbled atlas", [](skeltest::OnDisk& f) { kvtest::writeFile(f.atlas, "\x89PNG\r\n\x1a\n"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new harness for each case starts the log afresh, and it must exist before the files
        // are loaded for the line to be caught.
        kvtest::Harness h;
        skeltest::OnDisk files;
        c.spoil(files);
        SkeletonNode* n = SkeletonNode::createWithFiles(files.json, files.atlas, 1);
        // A failed load still gives a node, so callers can place it and add it to a scene without
        // a null check.
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->getSkeletonData(), nullptr);
        EXPECT_EQ(h.logLines().size(), 1u);

        Scene* scene = Scene::create();
        h.run(scene);
        scene->addChild(n);
        n->setPosition(5, 6);
        n->setOpacity(0);
        // The second and last log line comes from this refusal. Clearing, running frames and
        // asking for bounds or the draw list must all work without data and add no line.
        EXPECT_FALSE(n->setAnimation(0, "Idle", true));
        n->clearTracks();
        h.frames(2);
        EXPECT_EQ(n->getBoundingBox(), Rect(5, 6, 0, 0));
        EXPECT_TRUE(n->drawList().empty());
        EXPECT_EQ(h.logLines().size(), 2u);
    }
}

TEST(SkeletonNode, TheDrawListPlacesTheSetupPoseInTheWorld) {
    kvtest::Harness h;
    skeltest::OnDisk files;
    Node* parent = Node::create();
    parent->setPosition(1000, 0);
    SkeletonNode* n = SkeletonNode::createWithFiles(files.json, files.atlas, 1);
    parent->addChild(n);
    n->setPosition(100, 50);
    n->setScale(2);
    n->setOpacity(128);

    // No scene is running here: the placement comes from the chain of parents alone.
    auto items = n->drawList();
    ASSERT_EQ(items.size(), 2u);
    const skeltest::Corners* setup[] = {&skeltest::kBody, &skeltest::kHead};
    for (size_t i = 0; i < 2; ++i) {
        skeltest::Corners world = *setup[i];
        // The parent's 1000 and the node's 100 add up to 1100, and the node's scale doubles the
        // setup pose. The body corner (-40, 30) lands at (1100 - 80, 50 + 60) = (1020, 110).
        for (Vec2& c : world) c = Vec2(1100, 50) + c * 2;
        skeltest::expectCorners(items[i].corners, world);
        EXPECT_EQ(items[i].texture->width, 256);
        EXPECT_EQ(items[i].pageCorners, items[i].region->pageCorners());
    }
    EXPECT_EQ(items[0].slot->name, "body");
    EXPECT_EQ(items[1].region->name, "head");
    // Opacity goes into alpha only. The head's slot already has alpha 128, so its result is 128 *
    // 128 / 255, about 64.
    EXPECT_EQ(items[0].color, Color4B(255, 255, 255, 128));
    EXPECT_EQ(items[1].color, Color4B(255, 0, 0, 64));   // the slot's colour, then the node's opacity
    EXPECT_TRUE(h.logLines().empty());
}
