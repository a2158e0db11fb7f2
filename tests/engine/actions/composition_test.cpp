// How actions combine: together, repeat, instant steps per turn, relative
// moves that stack, jumps, "to" actions, blink, stopping, reversing.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "actions_fixture.h"

namespace kvtest {
namespace {

using namespace eng;

using ActionComposition = ActionsTest;

// An instant action of the kind the game derives (a sound effect step).
struct Beep : InstantAction {
    int* count;
    explicit Beep(int* c) : count(c) {}
    static Beep* make(int* c) {
        auto* b = new Beep(c);
        b->autorelease();
        return b;
    }
    void execute() override { ++*count; }
    Beep* clone() const override { return make(count); }
    Beep* reverse() const override { return make(count); }
};

TEST_F(ActionComposition, TogetherLastsAsLongAsItsLongestMember) {
    Node* n = addNode();
    int beeps = 0;
    int64_t after = 0;
    n->runAction(act::sequence(act::together(act::moveBy(0.25f, {100, 0}), act::fadeOut(1.f), Beep::make(&beeps)),
                               act::call([&] { after = frame(); })));
    h.frames(15);
    EXPECT_EQ(n->getPositionX(), 100.f);   // the short member is at its end ...
    h.frames(44);
    EXPECT_EQ(n->getPositionX(), 100.f);   // ... and stays there
    EXPECT_EQ(after, 0);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    h.frames(1);
    EXPECT_EQ(after, 60);
    EXPECT_EQ(n->getOpacity(), 0);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);   // dropped in the frame it ended
}

TEST_F(ActionComposition, RepeatRunsItsBodyExactlyNTimes) {
    struct Case {
        const char* name;
        std::function<Action*(int*)> make;
        int frames;
        int count;   // body runs seen after `frames`
    };
    const std::vector<Case> cases = {
        {"timed body", [](int* c) { return act::repeat(act::sequence(Beep::make(c), act::delay(0.1f)), 4); }, 30, 4},
        {"instant body", [](int* c) { return act::repeat(Beep::make(c), 4); }, 1, 4},
        {"instant last", [](int* c) { return act::repeat(act::sequence(act::delay(0.1f), Beep::make(c)), 4); }, 24, 4},
        {"nested", [](int* c) { return act::repeat(act::repeat(Beep::make(c), 3), 4); }, 1, 12},
        {"forever, 1 s", [](int* c) { return act::forever(act::sequence(act::delay(0.25f), Beep::make(c))); }, 60, 4},
        // Every frame one whole turn of instant steps.
        {"forever, instant steps", [](int* c) { return act::forever(act::sequence(Beep::make(c), Beep::make(c))); }, 5, 10},
        // Turns of 0.1 s; the 10th beep is due at 0.95 s, frame 57 exactly.
        {"forever, nested steps",
         [](int* c) { return act::forever(act::sequence(act::delay(0.05f), act::sequence(Beep::make(c), act::delay(0.05f)))); },
         57, 10},
        {"zero times", [](int* c) { return act::repeat(Beep::make(c), 0); }, 5, 0},
    };
    for (const Case& c : cases) {
        int count = 0;
        Node* n = addNode();
        n->runAction(c.make(&count));
        h.frames(c.frames);
        EXPECT_EQ(count, c.count) << c.name;
        n->stopAllActions();
    }
    // Distance covered by a repeated move is exact, and it ends on time.
    Node* n = addNode();
    n->runAction(act::repeat(act::moveBy(0.1f, {10, 0}), 4));
    h.frames(23);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    h.frames(1);
    EXPECT_EQ(n->getPositionX(), 40.f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionComposition, AForeverOfASequenceStopsFromInsideAndKeepsTheSequencesClock) {
    // A step that stops the forever itself: the rest of the turn and the
    // turns after it never run.
    Node* n = addNode();
    int turns = 0;
    bool restOfTurn = false;
    n->runAction(act::forever(act::sequence(act::delay(0.1f), act::call([n, &turns] {
                                                ++turns;
                                                n->stopActionByTag(4);
                                            }),
                                            act::call([&] { restOfTurn = true; }))))
        ->setTag(4);
    h.frames(30);
    EXPECT_EQ(turns, 1);
    EXPECT_FALSE(restOfTurn);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);

    // The sequence a forever runs tells the time within its turn.
    Sequence* turn = act::sequence(act::moveBy(0.5f, {10, 0}), act::moveBy(0.5f, {-10, 0}));
    addNode()->runAction(act::forever(turn));
    h.frames(75);   // 1.25 s: a quarter into the second turn
    EXPECT_NEAR(turn->getElapsed(), 0.25, 1e-6);
}

TEST_F(ActionComposition, InstantStepsRunOncePerTurnWhereverTheyStand) {
    int beeps = 0;
    Node* n = addNode();
    // At both ends of a sequence, inside a group inside a repeat.
    n->runAction(act::sequence({Beep::make(&beeps),
                                act::repeat(act::together(act::sequence(act::fadeIn(0.25f), Beep::make(&beeps)),
                                                          act::moveBy(0.3f, {1, 0})),
                                            3),
                                Beep::make(&beeps)}));
    h.frames(1);
    EXPECT_EQ(beeps, 1);
    h.frames(60);
    EXPECT_EQ(beeps, 5);
    EXPECT_EQ(n->getPositionX(), 3.f);
}

TEST_F(ActionComposition, RelativeMovesOnOneNodeAddUp) {
    // A bobbing button that also slides in by (-100, 0) rests 100 units left
    // of where the bob alone leaves an identical button.
    auto bob = [] {
        return act::forever(act::sequence(act::easeInOut(act::moveBy(2.25f, {0, 20}), 2),
                                          act::easeInOut(act::moveBy(1.75f, {0, -20}), 2)));
    };
    Node* alone = addNode({858, 332});
    Node* sliding = addNode({858, 332});
    alone->runAction(bob());
    sliding->runAction(bob());
    sliding->setOpacity(0);
    sliding->runAction(act::sequence(
        act::delay(0.35f), act::together(act::fadeIn(0.25f), act::backOut(act::moveBy(0.25f, {-100, 0})))));

    for (int second : {1, 3, 10}) {
        h.frames(second * 60 - static_cast<int>(h.frame()));
        EXPECT_NEAR(sliding->getPositionX(), 758.f, 1e-3f) << second << " s";
        EXPECT_NEAR(sliding->getPositionY(), alone->getPositionY(), 1e-3f) << second << " s";
        EXPECT_EQ(alone->getPositionX(), 858.f);
    }
    // A bob alone returns to its line after every full cycle (4 s).
    h.frames(12 * 60 - static_cast<int>(h.frame()));
    EXPECT_NEAR(alone->getPositionY(), 332.f, 1e-3f);
}

TEST_F(ActionComposition, JumpsFollowTheirArcAndStackWithOtherMoves) {
    // y offset = height x 4 x f x (1 - f), f the fraction within the jump.
    struct Check {
        int frame;
        Vec2 pos;
    };
    Node* one = addNode({0, 100});
    one->runAction(act::jumpBy(1.f, {100, 0}, 50, 1));
    Node* two = addNode({0, 100});
    two->runAction(act::jumpBy(1.f, {0, 40}, -30, 2));   // a negative height dips
    const std::vector<std::pair<Check, Check>> checks = {
        {{15, {25, 100 + 37.5f}}, {15, {0, 100 + 10 - 30}}},
        {{30, {50, 150}}, {30, {0, 120}}},
        {{60, {100, 100}}, {60, {0, 140}}},
    };
    for (const auto& [c1, c2] : checks) {
        h.frames(c1.frame - static_cast<int>(h.frame()));
        EXPECT_NEAR(one->getPositionX(), c1.pos.x, 1e-3f) << "frame " << c1.frame;
        EXPECT_NEAR(one->getPositionY(), c1.pos.y, 1e-3f) << "frame " << c1.frame;
        EXPECT_NEAR(two->getPositionX(), c2.pos.x, 1e-3f) << "frame " << c2.frame;
        EXPECT_NEAR(two->getPositionY(), c2.pos.y, 1e-3f) << "frame " << c2.frame;
    }

    // A jump to a point while a bob keeps adding its offset: the jump's
    // change and the bob's both land on the node.
    Node* panel = addNode({200, 200});
    panel->runAction(act::forever(act::sequence(act::moveBy(0.5f, {0, 6}), act::moveBy(0.5f, {0, -6}))));
    panel->runAction(act::jumpTo(1.f, {400, 100}, -100, 1));
    h.frames(60);
    EXPECT_NEAR(panel->getPositionX(), 400.f, 1e-3f);
    EXPECT_NEAR(panel->getPositionY(), 100.f, 1e-3f);   // the bob is back on its line after 1 s
}

TEST_F(ActionComposition, ToActionsReadTheirStartWhenTheirTurnComes) {
    // Each node is changed at 0.25 s, before its "to" action's turn at 0.5 s;
    // the action still ends exactly at its target.
    struct Case {
        const char* name;
        std::function<Action*()> to;
        std::function<void(Node*)> meddle;
        std::function<void(Node*)> expectEnd;
    };
    const std::vector<Case> cases = {
        {"moveTo", [] { return act::moveTo(0.5f, {300, 40}); }, [](Node* n) { n->setPosition(100, 0); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(300, 40)); }},
        {"jumpTo", [] { return act::jumpTo(0.5f, {300, 40}, 80, 2); }, [](Node* n) { n->setPosition(100, 0); },
         [](Node* n) { EXPECT_NEAR(n->getPositionX(), 300.f, 1e-3f); EXPECT_NEAR(n->getPositionY(), 40.f, 1e-3f); }},
        {"scaleTo", [] { return act::scaleTo(0.5f, 1.3f, 0.7f); }, [](Node* n) { n->setScale(3); },
         [](Node* n) { EXPECT_EQ(n->getScaleX(), 1.3f); EXPECT_EQ(n->getScaleY(), 0.7f); }},
        {"rotateTo", [] { return act::rotateTo(0.5f, -5); }, [](Node* n) { n->setRotation(170); },
         [](Node* n) { EXPECT_EQ(n->getRotation(), -5.f); }},
        {"fadeTo", [] { return act::fadeTo(0.5f, 155); }, [](Node* n) { n->setOpacity(20); },
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 155); }},
        {"tintTo", [] { return act::tintTo(0.5f, Color3B(255, 0, 0)); }, [](Node* n) { n->setColor(Color3B::black()); },
         [](Node* n) { EXPECT_EQ(n->getColor(), Color3B(255, 0, 0)); }},
    };
    std::vector<Node*> nodes;
    for (const Case& c : cases) {
        Node* n = addNode();
        n->runAction(act::sequence(act::delay(0.5f), c.to()));
        n->runAction(act::sequence(act::delay(0.25f), act::callWithSender(c.meddle)));
        nodes.push_back(n);
    }
    h.frames(60);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        cases[i].expectEnd(nodes[i]);
        EXPECT_EQ(nodes[i]->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(ActionComposition, BlinkEndsWithTheVisibilityItStartedWith) {
    Node* n = addNode();
    n->setVisible(false);
    std::vector<bool> seen;
    n->runAction(act::sequence(act::blink(0.5f, 3), act::show()));
    for (int i = 0; i < 29; ++i) {
        h.frames(1);
        seen.push_back(n->isVisible());
    }
    EXPECT_NE(std::count(seen.begin(), seen.end(), true), 0);
    EXPECT_NE(std::count(seen.begin(), seen.end(), false), 0);
    h.frames(1);
    EXPECT_TRUE(n->isVisible());   // blink put it back to hidden, then show

    // Stopped half way, it also gives the node back its visibility.
    Node* m = addNode();
    m->runAction(act::blink(1.f, 2));
    h.frames(10);   // in the hidden half of the first blink
    EXPECT_FALSE(m->isVisible());
    m->stopAllActions();
    EXPECT_TRUE(m->isVisible());
}

TEST_F(ActionComposition, StoppingCancelsStepsNotYetRun) {
    Node* n = addNode();
    bool fired = false;
    n->runAction(act::sequence(act::delay(0.5f), act::call([&] { fired = true; })));
    n->runAction(act::forever(act::rotateBy(1, 10)));
    Action* tagged = n->runAction(act::moveBy(2, {10, 0}));
    tagged->setTag(7);
    EXPECT_EQ(n->getNumberOfRunningActions(), 3u);
    EXPECT_EQ(n->getActionByTag(7), tagged);
    h.frames(15);
    n->stopActionByTag(7);
    EXPECT_EQ(n->getActionByTag(7), nullptr);
    EXPECT_EQ(n->getNumberOfRunningActions(), 2u);
    n->stopAllActions();
    h.frames(60);
    EXPECT_FALSE(fired);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionComposition, AChainFollowedByItsReverseReturnsToTheStart) {
    Node* n = addNode({10, 20});
    Sequence* there = act::sequence(act::moveBy(0.2f, {30, -5}), act::rotateBy(0.1f, 45),
                                    act::together(act::scaleBy(0.3f, 2), act::jumpBy(0.1f, {5, 5}, 20, 1)));
    n->runAction(act::sequence(there, there->reverse()));
    h.frames(73);   // 1.2 s
    EXPECT_NEAR(n->getPositionX(), 10.f, 1e-4f);
    EXPECT_NEAR(n->getPositionY(), 20.f, 1e-4f);
    EXPECT_NEAR(n->getRotation(), 0.f, 1e-4f);
    EXPECT_NEAR(n->getScale(), 1.f, 1e-6f);

    // A clone runs on its own, from its own start.
    Node* m = addNode();
    n->setPosition(0, 0);
    Action* move = act::moveBy(0.5f, {50, 0});
    n->runAction(move);
    m->runAction(move->clone());
    h.frames(15);
    EXPECT_NEAR(n->getPositionX(), 25.f, 1e-3f);
    EXPECT_NEAR(m->getPositionX(), 25.f, 1e-3f);
}

} // namespace
} // namespace kvtest
