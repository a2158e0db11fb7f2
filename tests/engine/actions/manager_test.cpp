// The action manager: order of targets, pausing, and what a step may do to
// the manager while it runs (these also run under the address sanitizer).
#include <string>
#include <vector>

#include "actions_fixture.h"
#include "eng/director.h"

namespace kvtest {
namespace {

using namespace eng;

// A node that reports its destruction.
struct Watched : Node {
    bool* gone;
    explicit Watched(bool* g) : gone(g) {}
    ~Watched() override { *gone = true; }
    static Watched* make(bool* g) {
        auto* n = new Watched(g);
        n->autorelease();
        return n;
    }
};

using ActionManagerTest = ActionsTest;

TEST_F(ActionManagerTest, TargetsRunInTheOrderTheirFirstActionWasAdded) {
    std::string order;
    auto mark = [&order](char c) { return act::call([&order, c] { order += c; }); };
    Node* a = addNode();
    Node* b = addNode();
    Node* c = addNode();
    b->runAction(act::sequence(mark('b'), act::delay(0.05f), mark('b')));
    a->runAction(act::forever(act::sequence(mark('a'), act::delay(0.05f))));
    c->runAction(act::forever(act::sequence(mark('c'), act::delay(0.05f))));
    b->runAction(mark('B'));   // b's second chain: still b's place in the order
    h.frames(1);
    EXPECT_EQ(order, "bBac");
    h.frames(5);   // b ends in frame 3 ...
    order.clear();
    b->runAction(act::sequence(act::delay(0.05f), mark('b')));   // ... so it now comes last
    h.frames(3);
    EXPECT_EQ(order, "acb");
}

TEST_F(ActionManagerTest, AnActionAnEarlierStepGivesANodeWaitsForTheNextFrame) {
    // b already runs one action; a's step gives it a move and stops the old
    // one, in either order, so b's list holds only the new move when its
    // turn comes in the same frame. The move must not advance before the
    // next frame (nor twice in the next one).
    // Both ways round: b stepped before a in the frame, and after it.
    for (bool bSteppedFirst : {true, false})
    for (bool stopFirst : {false, true}) {
        SCOPED_TRACE(stopFirst ? "stop, then start" : "start, then stop");
        SCOPED_TRACE(bSteppedFirst ? "b stepped first" : "a stepped first");
        Node* a = addNode();
        Node* b = addNode({0, 0});
        if (!bSteppedFirst) a->runAction(act::delay(1));
        Action* old = b->runAction(act::forever(act::delay(1)));
        a->runAction(act::sequence(act::delay(1 / 60.f), act::call([&] {
                                       if (stopFirst) b->stopAction(old);
                                       b->runAction(act::moveBy(10 / 60.f, {60, 0}));
                                       if (!stopFirst) b->stopAction(old);
                                   })));
        h.frames(1);
        EXPECT_EQ(b->getPosition(), Vec2(0, 0));
        h.frames(1);
        EXPECT_NEAR(b->getPositionX(), 6.f, 1e-4f);
        h.frames(9);
        EXPECT_EQ(b->getPosition(), Vec2(60, 0));
        EXPECT_EQ(b->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(ActionManagerTest, AnActionIsScheduledFromItsStartUntilItEndsOrIsStopped) {
    Node* n = addNode();
    Node* other = addNode();
    Action* move = act::moveBy(2 / 60.f, {2, 0});
    move->retain();
    EXPECT_FALSE(move->isScheduled());
    n->runAction(move);
    EXPECT_TRUE(move->isScheduled());
    other->runAction(move);   // refused: it runs on n already
    EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
    h.frames(2);
    EXPECT_FALSE(move->isScheduled());
    EXPECT_EQ(n->getPosition(), Vec2(2, 0));

    // Ended, it may run again (here on the other node), and a stop ends it.
    other->runAction(move);
    EXPECT_TRUE(move->isScheduled());
    other->stopAction(move);
    EXPECT_FALSE(move->isScheduled());
    h.frames(2);
    EXPECT_EQ(other->getPosition(), Vec2(0, 0));
    move->release();
}

TEST_F(ActionManagerTest, AFrameOfNoTimeRunsDueStepsAndMovesNothing) {
    // The director's frames always take time; a manager stepped by 0 still
    // runs what is due at the current time and leaves every move where it is.
    Node* n = addNode({5, 5});
    int calls = 0;
    n->runAction(act::sineInOut(act::moveBy(0.5f, {100, 0})));
    n->runAction(act::sequence(act::call([&] { ++calls; }), act::delay(1)));
    ActionManager::instance().update(0.f);
    EXPECT_EQ(n->getPosition(), Vec2(5, 5));
    EXPECT_EQ(calls, 1);
    h.frames(30);
    EXPECT_EQ(n->getPosition(), Vec2(105, 5));
    EXPECT_EQ(calls, 1);
}

TEST_F(ActionManagerTest, ActionsOfNodesNotRunningWaitUntilTheyEnter) {
    Node* outside = Node::create();
    int64_t fired = 0;
    outside->runAction(act::sequence(act::delay(0.1f), act::call([&] { fired = frame(); })));
    h.frames(30);
    EXPECT_EQ(fired, 0);
    scene->addChild(outside);
    h.frames(10);
    EXPECT_EQ(fired, 36);

    // Paused and resumed by hand: no time passes meanwhile.
    Node* n = addNode();
    n->runAction(act::moveBy(1.f, {60, 0}));
    h.frames(15);
    n->pause();
    h.frames(30);
    EXPECT_NEAR(n->getPositionX(), 15.f, 1e-3f);
    n->resume();
    h.frames(15);
    EXPECT_NEAR(n->getPositionX(), 30.f, 1e-3f);
}

TEST_F(ActionManagerTest, AStepMayRemoveItsOwnNode) {
    // By a call (the node is used again after its removal, inside the same
    // call) and by the remove-self step; nothing after the removal runs and
    // the node is freed at the end of the frame.
    for (bool bySelfStep : {false, true}) {
        SCOPED_TRACE(bySelfStep ? "remove-self step" : "call");
        bool gone = false, after = false, otherChain = false;
        Watched* n = Watched::make(&gone);
        scene->addChild(n);
        Action* removal = bySelfStep ? static_cast<Action*>(act::removeSelf())
                                     : act::callWithSender([](Node* self) {
                                           self->removeFromParent();
                                           self->setPosition(5, 5);
                                           EXPECT_EQ(self->getNumberOfRunningActions(), 0u);
                                       });
        n->runAction(act::sequence(act::delay(0.1f), removal, act::call([&] { after = true; })));
        n->runAction(act::sequence(act::delay(0.2f), act::call([&] { otherChain = true; })));
        h.frames(5);
        EXPECT_FALSE(gone);
        h.frames(1);
        EXPECT_TRUE(gone);
        h.frames(10);
        EXPECT_FALSE(after);
        EXPECT_FALSE(otherChain);
    }
}

TEST_F(ActionManagerTest, AStepMayStopItsOwnNodesActionsAndStartNewOnes) {
    Node* n = addNode();
    bool later = false, sibling = false;
    int64_t restarted = 0;
    n->runAction(act::sequence(act::delay(0.1f), act::call([&] {
                                   n->stopAllActions();
                                   n->runAction(act::sequence(act::delay(1 / 60.f), act::call([&] { restarted = frame(); })));
                               }),
                               act::call([&] { later = true; })));
    n->runAction(act::forever(act::sequence(act::delay(0.5f), act::call([&] { sibling = true; }))));

    // A repeat whose body stops the repeat itself.
    Node* m = addNode();
    int turns = 0;
    bool restOfTurn = false;
    m->runAction(act::repeat(act::sequence(act::delay(0.1f), act::call([m, &turns] {
                                               ++turns;
                                               m->stopAction(m->getActionByTag(3));
                                           }),
                                           act::call([&] { restOfTurn = true; })),
                             2))
        ->setTag(3);

    h.frames(60);
    EXPECT_FALSE(later);
    EXPECT_FALSE(sibling);
    EXPECT_EQ(restarted, 7);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(turns, 1);
    EXPECT_FALSE(restOfTurn);
}

TEST_F(ActionManagerTest, AStepMayRemoveOtherNodesAndClearEverything) {
    // The first node's step removes one node stepped before it and one after.
    Node* before = addNode();
    Node* self = addNode();
    Node* after = addNode();
    int beforeSteps = 0, afterSteps = 0;
    before->runAction(act::forever(act::call([&] { ++beforeSteps; })));
    self->runAction(act::sequence(act::delay(0.1f), act::call([&] {
                                      before->removeFromParent();
                                      after->removeFromParent();
                                  })));
    after->runAction(act::forever(act::call([&] { ++afterSteps; })));
    h.frames(10);
    EXPECT_EQ(beforeSteps, 6);
    EXPECT_EQ(afterSteps, 5);   // not stepped in the frame it was removed in
    EXPECT_EQ(ActionManager::instance().targetCount(), 0u);

    // A step that clears the manager: nothing more runs in that frame.
    Node* a = addNode();
    Node* b = addNode();
    bool bRan = false;
    a->runAction(act::sequence(act::delay(0.05f), act::call([] { ActionManager::instance().clear(); })));
    b->runAction(act::sequence(act::delay(0.05f), act::call([&] { bRan = true; })));
    h.frames(5);
    EXPECT_FALSE(bRan);
    EXPECT_EQ(ActionManager::instance().targetCount(), 0u);
}

TEST_F(ActionManagerTest, ManyTargetsKeepTheirOrderAndLookupsWhileTargetsEndAndComeBack) {
    // Enough targets for several blocks of the manager's list; ending some
    // closes the list up (moving the others) once enough have ended, and a
    // few ended ones may wait in it before that. Either way the order, the
    // lookups by node and the return of an ended target hold.
    constexpr int kCount = 2600;
    std::vector<int> order;
    std::vector<Node*> nodes;
    for (int i = 0; i < kCount; ++i) {
        Node* n = addNode();
        nodes.push_back(n);
        Action* a = n->runAction(act::forever(act::call([&order, i] { order.push_back(i); })));
        a->setTag(i);
        // Some get a second action (out of the entry) that ends again.
        if (i % 7 == 0) n->runAction(act::delay(0.05f));
    }
    auto expectOrder = [&](const std::vector<int>& want) {
        order.clear();
        h.frames(1);
        ASSERT_EQ(order, want);
    };
    std::vector<int> all;
    for (int i = 0; i < kCount; ++i) all.push_back(i);
    expectOrder(all);
    h.frames(4);   // the second actions end

    // cut ends the actions of every node i with i % k == 0 (k = 40: too few
    // to close up at once; k = 3: enough).
    std::vector<int> running = all;
    for (int k : {40, 3}) {
        SCOPED_TRACE(k);
        for (int i = 0; i < kCount; i += k) nodes[static_cast<size_t>(i)]->stopAllActions();
        std::erase_if(running, [k](int i) { return i % k == 0; });
        expectOrder(running);
        expectOrder(running);
        for (int i : {1, 1025, 2050, kCount - 1}) {
            Node* n = nodes[static_cast<size_t>(i)];
            EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
            ASSERT_NE(n->getActionByTag(i), nullptr);
            EXPECT_EQ(n->getActionByTag(i)->getTarget(), n);
        }
    }
    EXPECT_EQ(ActionManager::instance().targetCount(), running.size());

    // A paused target among the moved ones sits out; an ended one comes
    // back at the end of the order.
    nodes[2050]->pause();
    nodes[120]->runAction(act::forever(act::call([&order] { order.push_back(120); })));
    std::vector<int> want = running;
    std::erase(want, 2050);
    want.push_back(120);
    expectOrder(want);
    nodes[2050]->resume();
    nodes[1]->stopAllActions();
    std::erase(running, 1);
    running.push_back(120);
    expectOrder(running);
}

TEST_F(ActionManagerTest, OnALongListStepsMayStillEndOrAddOtherTargetsActions) {
    // Enough targets for the loop's long-list way, which looks at targets
    // ahead of the one it steps (their composites included). Every 100th
    // target's step stops the actions of a target 8 places on (before its
    // turn) and gives one 3 places on a second action, in the same frame.
    constexpr int kCount = 40000;
    std::vector<int> steps(kCount, 0);
    std::vector<Node*> nodes;
    for (int i = 0; i < kCount; ++i) nodes.push_back(addNode());
    for (int i = 0; i < kCount; ++i) {
        nodes[static_cast<size_t>(i)]->runAction(act::forever(act::sequence(act::call([&, i] {
                                                                               ++steps[static_cast<size_t>(i)];
                                                                               if (i % 100 != 0 || i + 8 >= kCount) return;
                                                                               nodes[static_cast<size_t>(i) + 8]->stopAllActions();
                                                                               nodes[static_cast<size_t>(i) + 3]->runAction(act::delay(1));
                                                                           }),
                                                                           act::delay(1 / 60.f))));
    }
    h.frames(3);
    const int perTarget = steps[1];   // a target nobody touches
    EXPECT_GE(perTarget, 3);
    for (int i = 0; i < kCount; ++i) {
        const int want = i % 100 == 8 ? 0 : perTarget;
        ASSERT_EQ(steps[static_cast<size_t>(i)], want) << i;
    }
    EXPECT_EQ(nodes[3]->getNumberOfRunningActions(), 1u + static_cast<size_t>(perTarget)) << "its own and one a step";
    EXPECT_EQ(nodes[8]->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionManagerTest, AStepMayReplaceTheScene) {
    bool gone = false, after = false;
    Watched* n = Watched::make(&gone);
    scene->addChild(n);
    Scene* next = nullptr;
    int64_t nextRan = 0;
    n->runAction(act::sequence(act::delay(0.1f), act::call([&] {
                                   next = Scene::create();
                                   Node* inNext = Node::create();
                                   next->addChild(inNext);
                                   inNext->runAction(act::call([&] { nextRan = frame(); }));
                                   h.director().replaceScene(next);
                                   EXPECT_EQ(h.scene(), scene);   // not inside the call
                               }),
                               act::delay(1 / 60.f), act::call([&] { after = true; })));
    h.frames(6);
    EXPECT_EQ(h.scene(), next);
    EXPECT_TRUE(gone);
    h.frames(5);
    EXPECT_FALSE(after);
    EXPECT_EQ(nextRan, 7);   // its actions start once it has entered
}

} // namespace
} // namespace kvtest
