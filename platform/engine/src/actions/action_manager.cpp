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
        e->paused = paused;
        target->retain();
        targets_.push_back(e);
        index_.emplace(target, e);
    }
    action->retain();
    action->runsOn_ = target;
    // Skipped by an update in progress: it first advances in the next frame.
    action->addedIn_ = serial_;
    e->actions.push_back(action);
    ++e->live;
    action->startWithTarget(target);
}

// Takes slot `slot` out of e: the action is stopped and autoreleased, so an
// action removed while it runs its own step lives until the end of the frame.
void ActionManager::detach(Entry* e, size_t slot) {
    Action* a = e->actions[slot];
    e->actions[slot] = nullptr;
    e->holes = true;
    --e->live;
    a->runsOn_ = nullptr;
    a->stop();
    a->autorelease();
}

// The entry has no action left: it leaves the index at once (a new action
// on the node starts a new entry at the back). It is deleted by the next
// update (or clear), so removing many nodes between frames stays linear.
void ActionManager::retire(Entry* e) {
    if (e->dead) return;
    e->dead = true;
    ++deadCount_;
    index_.erase(e->target);
    e->target->autorelease();
}

void ActionManager::compact(Entry* e) {
    if (!e->holes) return;
    std::erase(e->actions, nullptr);
    e->holes = false;
}

void ActionManager::purge() {
    if (deadCount_ == 0 || updating_) return;
    std::erase_if(targets_, [](Entry* e) {
        if (!e->dead) return false;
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
    if (Entry* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* e = find(target)) e->paused = false;
}

bool ActionManager::isTargetPaused(Node* target) const {
    Entry* e = find(target);
    return e && e->paused;
}

// With many targets a frame is bound by memory latency: each target is a
// chain of pointers (entry, its action list, the action, the node). Asking
// for the links of later targets early lets those loads overlap.
void ActionManager::prefetchAhead(size_t ti, size_t count) const {
    constexpr size_t kEntryAhead = 16, kListAhead = 8, kActionAhead = 4;
    if (ti + kEntryAhead < count) __builtin_prefetch(targets_[ti + kEntryAhead]);
    if (ti + kListAhead < count) {
        const Entry* e = targets_[ti + kListAhead];
        if (!e->actions.empty()) __builtin_prefetch(e->actions.data());
    }
    if (ti + kActionAhead < count) {
        const Entry* e = targets_[ti + kActionAhead];
        __builtin_prefetch(e->target);
        if (!e->actions.empty() && e->actions[0]) __builtin_prefetch(e->actions[0]);
    }
}

void ActionManager::update(float dt) {
    if (updating_) {
        log("ActionManager: update called from inside an action step; ignored");
        return;
    }
    updating_ = true;
    ++serial_;
    // Targets that arrive during the loop have only new actions, which
    // wait for the next frame anyway.
    const size_t count = targets_.size();
    for (size_t ti = 0; ti < count; ++ti) {
        prefetchAhead(ti, count);
        Entry* e = targets_[ti];
        if (e->paused || e->dead) continue;
        current_ = e;
        // By index: steps may append to the list (it may move) or null slots.
        for (size_t i = 0; i < e->actions.size(); ++i) {
            Action* a = e->actions[i];
            if (!a || a->addedIn_ == serial_) continue;
            a->step(dt);
            if (e->actions[i] == a && a->isDone()) detach(e, i);
            if (e->dead || e->paused) break;
        }
        current_ = nullptr;
        if (e->dead) continue;
        compact(e);
        if (e->live == 0) retire(e);
    }
    updating_ = false;
    purge();
}

void ActionManager::clear() {
    // By index: stopping an action may start others (new entries at the back).
    for (size_t i = 0; i < targets_.size(); ++i)
        if (!targets_[i]->dead) removeAllActionsFromTarget(targets_[i]->target);
    purge();
}

} // namespace eng
