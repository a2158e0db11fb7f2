// Easing curves and eased actions.
#include <cmath>
#include <vector>

#include "actions_fixture.h"

namespace kvtest {
namespace {

using namespace eng;

// Checks easing curves first as plain functions of a fraction from 0 to 1, then wrapped around
// actions that nodes run frame by frame. One table of curve and parameter pairs feeds both the
// function test and the end-position test, so a new row is covered by both. The action tests count
// in frames of 1/60 s, which makes a 0.5 s action end in frame 30.
struct Curve {
    Easing e;
    float param;
};

// A curve may have several rows: ElasticOut and InOut are tried with different parameters, 0 among
// them.
const std::vector<Curve> kCurves = {
    {Easing::Linear, 0},      {Easing::SineIn, 0},       {Easing::SineOut, 0},    {Easing::SineInOut, 0},
    {Easing::BackIn, 0},      {Easing::BackOut, 0},      {Easing::BackInOut, 0},  {Easing::BounceIn, 0},
    {Easing::BounceOut, 0},   {Easing::BounceInOut, 0},  {Easing::ElasticIn, 0.3f}, {Easing::ElasticOut, 0.3f},
    {Easing::ElasticOut, 0.45f}, {Easing::ElasticOut, 0}, {Easing::ElasticInOut, 0.3f}, {Easing::In, 2},
    {Easing::Out, 3},         {Easing::InOut, 2},        {Easing::InOut, 0.5f},   {Easing::InOut, 0},
};

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (const Curve& c : kCurves) {
        SCOPED_TRACE(ease::name(c.e));
        // Both ends are compared exactly, because a curve ending at 0.999 would leave an eased
        // action short of its target.
        EXPECT_EQ(ease::apply(c.e, 0.f, c.param), 0.f);
        EXPECT_EQ(ease::apply(c.e, 1.f, c.param), 1.f);
        // No curve breaks down in between (not-a-number, runaway values).
        for (int i = 1; i < 100; ++i) {
            const float v = ease::apply(c.e, i / 100.f, c.param);
            EXPECT_TRUE(std::isfinite(v));
            // Wider than 0 to 1, since some curves overshoot at either end.
            EXPECT_GT(v, -1.f);
            EXPECT_LT(v, 2.f);
        }
        EXPECT_EQ(ease::reversed(ease::reversed(c.e)), c.e);
    }
    // The overshooting curves do overshoot; the bounce stays inside.
    EXPECT_GT(ease::backOut(0.7f), 1.f);
    EXPECT_LT(ease::backIn(0.3f), 0.f);
    EXPECT_GT(ease::elasticOut(0.15f, 0.3f), 1.f);
    for (int i = 0; i <= 100; ++i) {
        EXPECT_GE(ease::bounceOut(i / 100.f), 0.f);
        EXPECT_LE(ease::bounceOut(i / 100.f), 1.f);
    }
}

using EasedActions = ActionsTest;

TEST_F(EasedActions, EndExactlyWhereTheUneasedActionEnds) {
    std::vector<Node*> nodes;
    for (const Curve& c : kCurves) {
        Node* n = addNode({10, 10});
        n->runAction(act::ease(c.e, act::moveBy(0.5f, {100, -40}), c.param));
        nodes.push_back(n);
    }
    // One frame short of 0.5 s, so no curve may finish its action early.
    h.frames(29);
    for (Node* n : nodes) EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    h.frames(1);
    for (size_t i = 0; i < nodes.size(); ++i) {
        SCOPED_TRACE(ease::name(kCurves[i].e));
        // Start (10, 10) plus the move (100, -40), whichever curve was used.
        EXPECT_EQ(nodes[i]->getPosition(), Vec2(110, -30));
        EXPECT_EQ(nodes[i]->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(EasedActions, AnEasedGroupOrSequenceRunsEveryMemberToItsEnd) {
    // A panel turning, growing and jumping under one sine in-out.
    Node* panel = addNode({100, 100});
    int calls = 0;
    panel->runAction(act::sineInOut(act::together(act::rotateBy(0.5f, 720), act::scaleTo(0.25f, 1.5f),
                                                  act::jumpTo(0.5f, {300, 100}, -100, 1),
                                                  act::call([&] { ++calls; }))));
    Node* chain = addNode();
    chain->runAction(act::bounceOut(
        act::sequence(act::moveBy(0.2f, {10, 0}), act::call([&] { ++calls; }), act::moveBy(0.3f, {0, 10}))));
    h.frames(30);
    EXPECT_NEAR(panel->getRotation(), 720.f, 1e-3f);
    EXPECT_EQ(panel->getScale(), 1.5f);
    EXPECT_NEAR(panel->getPositionX(), 300.f, 1e-3f);
    EXPECT_NEAR(panel->getPositionY(), 100.f, 1e-3f);
    EXPECT_EQ(chain->getPosition(), Vec2(10, 10));
    // One call from the group and one from the chain: easing neither skips nor repeats an instant
    // step.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(panel->getNumberOfRunningActions() + chain->getNumberOfRunningActions(), 0u);
}

TEST_F(EasedActions, AnEasedMoveFollowsItsCurveWhereverItRuns) {
    // The same eased move run by itself, as a later step of a sequence, in a
    // group, as a move to a point, and beside a bob that moves the node too:
    // every frame each stands at start + offset x curve(t / duration).
    Node* alone = addNode({0, 0});
    Node* stepped = addNode({0, 100});
    Node* grouped = addNode({0, 200});
    Node* toPoint = addNode({0, 300});
    Node* bobbed = addNode({0, 400});
    alone->runAction(act::sineInOut(act::moveBy(0.5f, {90, 30})));
    stepped->runAction(act::sequence(act::call([] {}), act::sineInOut(act::moveBy(0.5f, {90, 30}))));
    grouped->runAction(act::together(act::sineInOut(act::moveBy(0.5f, {90, 30})), act::delay(0.75f)));
    toPoint->runAction(act::sineInOut(act::moveTo(0.5f, {90, 330})));
    bobbed->runAction(act::sineInOut(act::moveBy(0.5f, {90, 30})));
    bobbed->runAction(act::moveBy(0.5f, {0, 60}));
    for (int f = 1; f <= 30; ++f) {
        h.frames(1);
        SCOPED_TRACE(f);
        const float e = ease::sineInOut(f / 30.f);
        const Vec2 off(90 * e, 30 * e);
        EXPECT_NEAR(alone->getPositionX(), off.x, 1e-4f);
        EXPECT_NEAR(alone->getPositionY(), off.y, 1e-4f);
        for (Node* n : {stepped, grouped, toPoint}) {
            EXPECT_NEAR(n->getPositionX(), alone->getPositionX(), 1e-4f);
            EXPECT_NEAR(n->getPositionY() - alone->getPositionY(), n == stepped ? 100.f : n == grouped ? 200.f : 300.f,
                        1e-3f);
        }
        EXPECT_NEAR(bobbed->getPositionX(), off.x, 1e-4f);
        EXPECT_NEAR(bobbed->getPositionY(), 400 + off.y + 2.f * f, 1e-3f);
    }
    for (Node* n : {alone, stepped, grouped, toPoint}) EXPECT_EQ(n->getPositionX(), 90.f);
    EXPECT_EQ(alone->getPosition(), Vec2(90, 30));
    EXPECT_EQ(toPoint->getPosition(), Vec2(90, 330));
}

TEST_F(EasedActions, ReverseSwapsTheCurveAndPlaysBack) {
    Node* n = addNode();
    Eased* out = act::backOut(act::moveBy(0.25f, {100, 0}));
    Eased* back = out->reverse();
    EXPECT_EQ(back->curve(), Easing::BackIn);
    // Two halves of 0.25 s fill the 30 frames: out adds 100, back takes it away.
    n->runAction(act::sequence(out, back));
    h.frames(30);
    EXPECT_NEAR(n->getPositionX(), 0.f, 1e-4f);

    // An endless action cannot be eased: it runs as it is, with a log line.
    Node* spinner = addNode();
    // The endless action sits inside a group, so it has to be noticed there too. At 60 degrees a
    // second, 30 frames give 30; a sine-in over that second would read about 17.6.
    spinner->runAction(act::sineIn(act::together(act::forever(act::rotateBy(1, 60)))));
    h.frames(30);
    EXPECT_NEAR(spinner->getRotation(), 30.f, 1e-3f);
    EXPECT_EQ(spinner->getNumberOfRunningActions(), 1u);
    bool logged = false;
    for (const std::string& line : h.logLines()) logged |= line.find("cannot be eased") != std::string::npos;
    EXPECT_TRUE(logged);
}

} // namespace
} // namespace kvtest
