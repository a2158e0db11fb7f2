/*
 * Checks when per-frame updates and interval timers fire. The fixture runs a scene with one
 * Counting layer, which notes the frame number of each update; tests advance the harness in steps
 * of 1/60 s and compare frames, call counts and elapsed time.
 */
#include <gtest/gtest.h>

#include "eng/director.h"
#include "eng/layer.h"
#include "eng/scene.h"
#include "eng/scheduler.h"
#include "harness.h"

using namespace eng;

namespace {

struct Counting : Layer {
    std::vector<int64_t> updates;
    std::function<void()> onUpdate;
    static Counting* make() {
        auto* c = new Counting();
        c->init();
        c->autorelease();
        return c;
    }
    void update(float) override {
        updates.push_back(Director::instance().frame());
        // Runs after the frame is noted and lets a test change schedules from inside an update.
        if (onUpdate) onUpdate();
    }
};

struct Fixture : ::testing::Test {
    // Members are built in the order declared, so the harness is up before the scene and layer
    // below are created.
    kvtest::Harness h;
    Scene* scene = Scene::create();
    Counting* layer = Counting::make();
    void SetUp() override {
        scene->addChild(layer, 0, 1);
        h.run(scene);
    }
};

} // namespace

using SchedulerTest = Fixture;

TEST_F(SchedulerTest, UpdateRunsOnceAFrameFromTheFrameAfterItWasScheduled) {
    Counting* late = Counting::make();
    scene->addChild(late);
    layer->onUpdate = [&] {
        // Scheduled while frame 2 is handing out updates, so its first update comes in frame 3.
        if (Director::instance().frame() == 2) late->scheduleUpdate();
    };
    layer->scheduleUpdate();
    layer->scheduleUpdate();   // twice is once
    h.frames(4);
    EXPECT_EQ(layer->updates, (std::vector<int64_t>{1, 2, 3, 4}));
    EXPECT_EQ(late->updates, (std::vector<int64_t>{3, 4}));
    layer->unscheduleUpdate();
    h.frames(2);
    EXPECT_EQ(layer->updates.size(), 4u);
}

TEST_F(SchedulerTest, TimersFireOneIntervalAfterSchedulingWithTheElapsedTime) {
    std::vector<std::pair<int64_t, float>> calls;
    layer->schedule([&](float dt) { calls.emplace_back(Director::instance().frame(), dt); }, 1.0f, "updateTimer");
    // 59 frames are 59/60 s, just short of the interval; the 60th completes it.
    h.frames(59);
    EXPECT_TRUE(calls.empty());
    h.frames(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, 60);
    EXPECT_NEAR(calls[0].second, 1.0f, 1e-4);
    h.frames(60);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].first, 120);
}

TEST_F(SchedulerTest, AShortIntervalKeepsItsRateOverTime) {
    int calls = 0;
    float total = 0;
    layer->schedule([&](float dt) { ++calls; total += dt; }, 0.075f, "loader");
    h.seconds(10);
    // The interval is 4.5 frames, so calls must come by turns 4 and 5 frames apart, with the time
    // left over carried into the next interval.
    EXPECT_EQ(calls, 133);   // 10 / 0.075, not one call every 5 frames (120)
    EXPECT_NEAR(total, 133 * 0.075f, 1.0f / 60);
}

TEST_F(SchedulerTest, UnschedulingFromInsideTheCallbackIsFinal) {
    int a = 0, b = 0;
    layer->schedule([&](float) {
        if (++a == 2) layer->unschedule("a");
    }, 0.1f, "a");
    layer->schedule([&](float) {
        ++b;
        // Clears timer b from within its own call as well. Timer a has stopped itself at its
        // second call by then, so no entry is left in the scheduler.
        layer->unscheduleAllCallbacks();
    }, 0.5f, "b");
    h.seconds(3);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
    EXPECT_FALSE(layer->isScheduled("a"));
    EXPECT_EQ(Scheduler::instance().entryCount(), 0u);
}

TEST_F(SchedulerTest, ANodeRemovedByItsOwnTimerLivesUntilTheCallbackReturns) {
    Counting* doomed = Counting::make();
    scene->addChild(doomed);
    bool after = false;
    // The function reads doomed again after removing it, so both the node and the function must
    // outlast the removal.
    doomed->schedule([&](float) {
        doomed->removeFromParent();   // cleanup unschedules; the scheduler holds it for now
        after = doomed->getParent() == nullptr && !doomed->isScheduled("t");
    }, 0.1f, "t");
    h.seconds(1);
    EXPECT_TRUE(after);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
}

TEST_F(SchedulerTest, PausedNodesNeitherRunNorAccumulateTime) {
    int fired = 0;
    layer->scheduleUpdate();
    layer->schedule([&](float) { ++fired; }, 0.5f, "t");
    h.frames(20);
    layer->pause();
    h.seconds(5);
    EXPECT_EQ(layer->updates.size(), 20u);
    EXPECT_EQ(fired, 0);
    layer->resume();
    h.frames(10);
    EXPECT_EQ(fired, 1);   // 20 + 10 frames = 0.5 s of running time
    EXPECT_EQ(layer->updates.size(), 30u);
}

TEST_F(SchedulerTest, NodesOutsideARunningSceneWaitUntilTheyEnter) {
    Counting* loose = Counting::make();
    int fired = 0;
    // Scheduling is accepted outside a running scene but stays on hold, so the three frames below
    // bring no calls and no stored-up time.
    loose->scheduleUpdate();
    loose->schedule([&](float) { ++fired; }, 0.0f, "every");
    h.frames(3);
    EXPECT_TRUE(loose->updates.empty());
    // Entering the running scene starts both, and the next two frames give two calls each.
    scene->addChild(loose);
    h.frames(2);
    EXPECT_EQ(loose->updates.size(), 2u);
    EXPECT_EQ(fired, 2);   // interval 0: once a frame
}
