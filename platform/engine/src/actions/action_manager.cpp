#include "eng/action_manager.h"

#include <algorithm>

#include "eng/action.h"
#include "eng/log.h"
#include "eng/node.h"

namespace eng {

ActionManager& ActionManager::instance() {
    // Never destroyed: nodes and actions still running at exit stay
    // reachable, and no static destructor runs into a freed manager.
    static ActionManager* manager = new ActionManager();
    return *manager;
}

ActionManager::Entry* ActionManager::find(const Node* target) const {
    auto it = index_.find(target);
    return it == index_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        log("ActionManager: an action needs both an action and a target; nothing added");
        return;
    }
    if (action->runsOn_) {
        log("ActionManager: the action is already running; it is not added twice");
        return;
    }
    Entry* e = find(target);
    if (!e) {
        e = new Entry();
        e->target = target;
        e->set(Entry::kPaused, paused);
        target->retain();
        targets_.push_back(e);
        index_.emplace(target, e);
    } else if (updating_) {
        // Sends the entry to the loop's long path, which skips the new
        // action, until its turn in this update is over.
        e->set(Entry::kFresh, true);
    }
    action->retain();
    action->runsOn_ = target;
    // Skipped by an update in progress: it first advances in the next frame.
    action->addedIn_ = serial_;
    e->actions.push_back(action);
    e->set(Entry::kMany, e->actions.size() > 1);
    ++e->live;
    action->startWithTarget(target);
}

// Takes slot `slot` out of e: the action is stopped and autoreleased, so an
// action removed while it runs its own step lives until the end of the frame.
void ActionManager::detach(Entry* e, size_t slot) {
    Action* a = e->actions[slot];
    e->actions[slot] = nullptr;
    e->set(Entry::kHoles, true);
    --e->live;
    a->runsOn_ = nullptr;
    a->stop();
    a->autorelease();
}

// The entry has no action left: it leaves the index at once (a new action
// on the node starts a new entry at the back). It is deleted by the next
// update (or clear), so removing many nodes between frames stays linear.
void ActionManager::retire(Entry* e) {
    if (e->has(Entry::kDead)) return;
    e->set(Entry::kDead, true);
    ++deadCount_;
    index_.erase(e->target);
    e->target->autorelease();
}

void ActionManager::compact(Entry* e) {
    if (!e->has(Entry::kHoles)) return;
    std::erase(e->actions, nullptr);
    e->set(Entry::kHoles, false);
    e->set(Entry::kMany, e->actions.size() > 1);
}

void ActionManager::purge() {
    if (deadCount_ == 0 || updating_) return;
    std::erase_if(targets_, [](Entry* e) {
        if (!e->has(Entry::kDead)) return false;
        delete e;
        return true;
    });
    deadCount_ = 0;
}

void ActionManager::removeAction(Action* action) {
    if (!action || !action->runsOn_) return;
    Entry* e = find(action->runsOn_);
    if (!e) return;
    auto it = std::find(e->actions.begin(), e->actions.end(), action);
    if (it == e->actions.end()) return;
    detach(e, static_cast<size_t>(it - e->actions.begin()));
    if (e == current_) return;   // the frame loop tidies it after the step
    compact(e);
    if (e->live == 0) retire(e);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Entry* e = find(target);
    if (!e) return;
    for (size_t i = 0; i < e->actions.size(); ++i)
        if (e->actions[i]) detach(e, i);
    if (e != current_) compact(e);
    retire(e);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Entry* e = find(target);
    if (!e) return;
    for (Action* a : e->actions)
        if (a && a->getTag() == tag) {
            removeAction(a);
            return;
        }
}

Action* ActionManager::getActionByTag(int tag, Node* target) const {
    if (Entry* e = find(target))
        for (Action* a : e->actions)
            if (a && a->getTag() == tag) return a;
    return nullptr;
}

size_t ActionManager::numberOfRunningActionsInTarget(Node* target) const {
    Entry* e = find(target);
    return e ? e->live : 0;
}

void ActionManager::pauseTarget(Node* target) {
    if (Entry* e = find(target)) e->set(Entry::kPaused, true);
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* e = find(target)) e->set(Entry::kPaused, false);
}

bool ActionManager::isTargetPaused(Node* target) const {
    Entry* e = find(target);
    return e && e->has(Entry::kPaused);
}

namespace {
// One frame of an action: stepFrame() for a frame that moves time on, the
// same through advance() for a frame of no (or negative) time, which
// stepFrame() need not handle.
template <bool Forward>
bool frameOf(Action* a, double dt) {
    if constexpr (Forward)
        return a->stepFrame(dt);
    else
        return a->advance(a->getElapsed() + dt);
}
} // namespace

// Steps the actions of one target (the general case: several actions, or
// a list changed by earlier steps). Kept out of the loop of run(), so the
// loop's short path keeps its values in registers.
template <bool Forward>
[[gnu::noinline]] void ActionManager::stepAll(Entry* e, double dt) {
    const uint64_t serial = serial_;
    // By index: steps may append to the list (it may move) or null slots.
    for (size_t i = 0; i < e->actions.size(); ++i) {
        Action* a = e->actions[i];
        if (!a || a->addedIn_ == serial) continue;
        // A removed action stays alive (autoreleased) until the frame ends.
        if (frameOf<Forward>(a, dt) && e->actions[i] == a) detach(e, i);
        if (e->has(Entry::kDead | Entry::kPaused)) break;
    }
}

// After the target's step: drops the holes its steps left and retires it
// when no action is left.
[[gnu::noinline]] void ActionManager::tidy(Entry* e) {
    if (e->has(Entry::kDead)) return;
    e->set(Entry::kFresh, false);   // its turn in this update is over
    compact(e);
    if (e->live == 0) retire(e);
}

template <bool Forward>
void ActionManager::run(double dt) {
    // Targets that arrive during the loop have only new actions, which
    // wait for the next frame anyway.
    const size_t count = targets_.size();
    for (size_t ti = 0; ti < count; ++ti) {
        Entry* e = targets_[ti];
        // Only steps read current_ (removals wait with the tidying); nothing
        // runs between two targets, so it is cleared once, after the loop.
        if (e->flags == 0) {
            // Most targets run one action: nothing can come after it.
            current_ = e;
            // (Through the list, not a copy of its first slot in the entry:
            // that measured slower at 100,000 nodes.)
            Action* a = e->actions[0];
            if (frameOf<Forward>(a, dt) && e->actions[0] == a) detach(e, 0);
        } else if (!e->has(Entry::kPaused | Entry::kDead)) {
            current_ = e;
            stepAll<Forward>(e, dt);
        } else {
            continue;
        }
        // A target left without actions has holes (detach marks them).
        if (e->flags != 0) tidy(e);
    }
}

void ActionManager::update(float dt) {
    if (updating_) {
        log("ActionManager: update called from inside an action step; ignored");
        return;
    }
    updating_ = true;
    // Nothing inside the loop changes the serial (a nested update is refused).
    ++serial_;
    if (dt > 0)
        run<true>(dt);
    else
        run<false>(dt);
    current_ = nullptr;
    updating_ = false;
    purge();
}

void ActionManager::clear() {
    // By index: stopping an action may start others (new entries at the back).
    for (size_t i = 0; i < targets_.size(); ++i)
        if (!targets_[i]->has(Entry::kDead)) removeAllActionsFromTarget(targets_[i]->target);
    purge();
}

} // namespace eng
