// When steps run: due times against frames of 1/60 s, actions started
// inside a frame, the loader's rate, and big steps against small ones.
#include <cstdio>
#include <string>
#include <vector>

#include "actions_fixture.h"
#include "eng/log.h"

namespace kvtest {
namespace {

using namespace eng;

using ActionTiming = ActionsTest;

TEST_F(ActionTiming, StepDueAtTimeTRunsInTheFirstFrameThatReachesIt) {
    struct Case {
        float wait;
        int64_t frame;
    };
    // 0.075 s is 4.5 frames; 0.15 s is exactly 9 frames and 1.6 s exactly 96,
    // which must not slip to the frame after through rounding.
    const std::vector<Case> cases = {{0.f, 1}, {1 / 60.f, 1}, {0.075f, 5}, {0.15f, 9}, {1.6f, 96}};
    std::vector<int64_t> fired(cases.size(), 0);
    Node* n = addNode();
    for (size_t i = 0; i < cases.size(); ++i)
        n->runAction(act::sequence(act::delay(cases[i].wait), act::call([&fired, i] { fired[i] = frame(); })));

    h.frames(95);
    EXPECT_EQ(fired.back(), 0) << "the 1.6 s call ran before frame 96";
    h.frames(5);
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(fired[i], cases[i].frame) << "wait " << cases[i].wait;
}

TEST_F(ActionTiming, ActionsStartedDuringOrBetweenFramesCountFromTheNextFrame) {
    // b comes after a in the frame's order, so a chain that a's step gives it
    // would run in the same frame if new actions were not held back.
    Node* a = addNode();
    Node* b = addNode();
    b->runAction(act::forever(act::delay(1)));
    int64_t onA = 0, onB = 0, between = 0;
    a->runAction(act::sequence(act::delay(10 / 60.f), act::call([&] {
                                   a->runAction(act::sequence(act::delay(0.1f), act::call([&] { onA = frame(); })));
                                   b->runAction(act::sequence(act::delay(0.1f), act::call([&] { onB = frame(); })));
                               })));
    h.frames(10);
    a->runAction(act::sequence(act::delay(0.1f), act::call([&] { between = frame(); })));
    h.frames(10);
    EXPECT_EQ(onA, 16);
    EXPECT_EQ(onB, 16);
    EXPECT_EQ(between, 16);
}

TEST_F(ActionTiming, LoaderTurnsThirtyDegreesEveryStepWithoutDrift) {
    // The loader: forever wait 0.075 s, then turn by 30 degrees at once.
    // 400 degrees a second; whole turns only, so 133 by 10 s (the 134th is
    // due at 10.05 s), and 12,000 after 30 s.
    Node* loader = addNode();
    loader->runAction(act::forever(act::sequence(act::delay(0.075f), act::rotateBy(0, 30))));
    // The same rate as a turn spread over each 0.075 s reads 4,000 at 10 s.
    Node* smooth = addNode();
    smooth->runAction(act::forever(act::rotateBy(0.075f, 30)));

    struct Check {
        int64_t frame;
        float loader;
    };
    const std::vector<Check> checks = {{4, 0}, {5, 30}, {9, 60}, {599, 3990}, {600, 3990}, {602, 3990}, {603, 4020}, {1800, 12000}};
    for (const Check& c : checks) {
        h.frames(static_cast<int>(c.frame - h.frame()));
        EXPECT_EQ(loader->getRotation(), c.loader) << "frame " << c.frame;
        if (c.frame == 600) {
            EXPECT_NEAR(smooth->getRotation(), 4000.f, 0.01f);
        }
    }
    EXPECT_NEAR(smooth->getRotation(), 12000.f, 0.01f);
}

// A chain with every kind of composition, logging what it sees at its calls.
// The calls stand between steps: inside a group, a member sees the others
// as they are in that frame, which a single long step cannot reproduce.
void buildTour(Node* n, Node* loader) {
    auto note = [n](const char* what) {
        return act::call([n, what] {
            char buf[128];
            std::snprintf(buf, sizeof buf, "%s pos=(%.3f,%.3f) rot=%.3f scale=%.3f", what, n->getPositionX(),
                          n->getPositionY(), n->getRotation(), n->getScale());
            eng::log(buf);
        });
    };
    n->runAction(act::sequence({
        act::moveBy(0.5f, {50, 0}),
        note("moved"),
        act::jumpBy(0.4f, {0, 20}, 30, 2),
        note("jumped"),
        act::together(act::rotateBy(0.3f, 90), act::scaleTo(0.2f, 2)),
        note("together"),
        act::repeat(act::sequence(note("turn"), act::delay(0.1f)), 3),
        note("end"),
    }));
    loader->runAction(act::forever(act::sequence(act::delay(0.075f), act::rotateBy(0, 30))));
}

struct TourResult {
    std::vector<Record> journal;
    Vec2 pos;
    float rotation, scale, loader;
};

TourResult runTour(int mode) {
    Harness h;
    Scene* scene = Scene::create();
    h.run(scene);
    Node* n = Node::create();
    n->setPosition(100, 100);
    Node* loader = Node::create();
    scene->addChild(n);
    scene->addChild(loader);
    buildTour(n, loader);
    switch (mode) {
    case 0:
        for (int i = 0; i < 96; ++i) h.frames(1);
        break;
    case 1: h.frames(96); break;
    default: ActionManager::instance().update(96 / 60.f); break;   // one step over the same time
    }
    return {h.journal("log"), n->getPosition(), n->getRotation(), n->getScale(), loader->getRotation()};
}

TEST(ActionSteps, ManyFramesAtOnceOneByOneOrInOneStepGiveTheSameResult) {
    const TourResult byOne = runTour(0);
    const TourResult atOnce = runTour(1);
    const TourResult oneStep = runTour(2);

    ASSERT_EQ(byOne.journal.size(), 7u);   // moved, jumped, together, 3 turns, end
    ASSERT_EQ(atOnce.journal.size(), byOne.journal.size());
    ASSERT_EQ(oneStep.journal.size(), byOne.journal.size());
    for (size_t i = 0; i < byOne.journal.size(); ++i) {
        EXPECT_EQ(atOnce.journal[i].toJson(), byOne.journal[i].toJson());
        EXPECT_EQ(oneStep.journal[i].str("text"), byOne.journal[i].str("text"));
    }
    EXPECT_EQ(byOne.journal.back().str("text"), "end pos=(150.000,120.000) rot=90.000 scale=2.000");
    for (const TourResult* r : {&atOnce, &oneStep}) {
        EXPECT_EQ(r->pos, byOne.pos);
        EXPECT_EQ(r->rotation, byOne.rotation);
        EXPECT_EQ(r->scale, byOne.scale);
        EXPECT_EQ(r->loader, byOne.loader);
    }
    EXPECT_EQ(byOne.loader, 21 * 30.f);   // 21 whole turns in 1.6 s
}

} // namespace
} // namespace kvtest
