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

// --- Slots -------------------------------------------------------------------

ActionManager::Slots& ActionManager::Slots::operator=(Slots&& o) noexcept {
    if (this == &o) return *this;
    clear();
    size_ = o.size_;
    cap_ = o.cap_;
    if (cap_ > 1) many_ = o.many_; else one_ = o.one_;
    o.size_ = 0;
    o.cap_ = 1;
    o.one_ = nullptr;
    return *this;
}

void ActionManager::Slots::push_back(Action* a) {
    if (size_ == cap_) {
        const uint32_t cap = cap_ * 2;
        Action** grown = new Action*[cap];
        std::copy(begin(), end(), grown);
        if (cap_ > 1) delete[] many_;
        many_ = grown;
        cap_ = cap;
    }
    begin()[size_++] = a;
}

void ActionManager::Slots::eraseNulls() {
    Action** first = begin();
    size_ = static_cast<uint32_t>(std::remove(first, first + size_, nullptr) - first);
    if (cap_ > 1 && size_ <= 1) {
        Action* only = size_ == 1 ? many_[0] : nullptr;
        delete[] many_;
        cap_ = 1;
        one_ = only;
    }
}

void ActionManager::Slots::clear() {
    if (cap_ > 1) delete[] many_;
    cap_ = 1;
    size_ = 0;
    one_ = nullptr;
}

// --- entries -------------------------------------------------------------------

ActionManager::Entry* ActionManager::append(Node* target) {
    if (count_ == blocks_.size() * kBlock) blocks_.push_back(std::make_unique<Block>());
    Entry* e = &at(count_++);
    e->target = target;
    return e;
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
    if (isRunning(action)) {
        log("ActionManager: the action is already running; it is not added twice");
        return;
    }
    Entry* e = find(target);
    if (!e) {
        e = append(target);
        e->set(Entry::kPaused, paused);
        target->retain();
        index_.emplace(target, e);
    } else if (updating_) {
        // Sends the entry to the loop's long path, which skips the new
        // action, until its turn in this update is over. (A new entry is
        // behind the update's end: it waits for the next frame anyway.)
        e->set(Entry::kFresh, true);
        fresh_.insert(action);
    }
    action->retain();
    running_.emplace(action, target);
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
    running_.erase(a);
    a->stop();
    a->autorelease();
}

// The entry has no action left: it leaves the index at once (a new action
// on the node starts a new entry at the back). It is deleted by the next
// purge, so removing many nodes between frames stays linear.
void ActionManager::retire(Entry* e) {
    if (e->has(Entry::kDead)) return;
    e->set(Entry::kDead, true);
    ++deadCount_;
    index_.erase(e->target);
    e->target->autorelease();
}

void ActionManager::compact(Entry* e) {
    if (!e->has(Entry::kHoles)) return;
    e->actions.eraseNulls();
    e->set(Entry::kHoles, false);
    e->set(Entry::kMany, e->actions.size() > 1);
}

// Drops the dead entries, closing up the list in order. The loop skips dead
// entries, so a few may wait: closing up moves the entries behind them
// (and updates their index), so it waits until a quarter are dead, which
// keeps it at a few moves per retired entry.
void ActionManager::purge(bool all) {
    if (deadCount_ == 0 || updating_) return;
    if (!all && deadCount_ * 4 < count_) return;
    size_t kept = 0;
    for (size_t i = 0; i < count_; ++i) {
        Entry& e = at(i);
        if (e.has(Entry::kDead)) continue;
        if (kept != i) {
            Entry& to = at(kept);
            to = std::move(e);
            index_.find(to.target)->second = &to;
        }
        ++kept;
    }
    for (size_t i = kept; i < count_; ++i) at(i) = Entry();
    count_ = kept;
    deadCount_ = 0;
    blocks_.resize((count_ + kBlock - 1) / kBlock);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    const auto running = running_.find(action);
    if (running == running_.end()) return;
    Entry* e = find(running->second);
    if (!e) return;
    Action** it = std::find(e->actions.begin(), e->actions.end(), action);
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
    // By index: steps may append to the list (it may move) or null slots.
    for (size_t i = 0; i < e->actions.size(); ++i) {
        Action* a = e->actions[i];
        if (!a || (e->has(Entry::kFresh) && fresh_.count(a) != 0)) continue;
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

template <bool Forward, bool Far>
void ActionManager::run(double dt) {
    // Targets that arrive during the loop have only new actions, which
    // wait for the next frame anyway. Blocks keep their place while the
    // list grows.
    const size_t count = count_;
    for (size_t first = 0, b = 0; first < count; first += kBlock, ++b) {
        Entry* e = blocks_[b]->entries;
        Entry* const end = e + std::min(kBlock, count - first);
        for (; e != end; ++e) {
            if constexpr (Far) {
                // The running action and the node of a target further on,
                // which the heap may have put anywhere: asked for now, they
                // are in the cache when its turn comes. (Hints: no fault for
                // a null or stale pointer. Past the block's end: spare
                // entries with no action and no target.) One line of the
                // action: an eased move fills exactly one; asking for the
                // line after it fetched a neighbour's, and cost more than
                // it saved.
                const Entry& ahead = e[kAhead];
                __builtin_prefetch(ahead.actions.only());
                if (ahead.target) __builtin_prefetch(ahead.target->moveLine(), 1);
                // Not a hint: only an entry of one running action holds a
                // live action in that slot (steps so far may have emptied
                // it, which sets a flag).
                const Entry& near = e[kNear];
                if (near.flags == 0 && near.actions.only()) near.actions.only()->prefetchFrame();
            }
            // Only steps read current_ (removals wait with the tidying);
            // nothing runs between two targets, so it is cleared once, after
            // the loop.
            if (e->flags == 0) {
                // Most targets run one action: nothing can come after it.
                // While it steps, its slot can only be emptied (the entry
                // is not closed up before tidy()), so a slot still set
                // holds it.
                current_ = e;
                if (frameOf<Forward>(e->actions.only(), dt) && e->actions[0]) detach(e, 0);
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
}

void ActionManager::update(float dt) {
    if (updating_) {
        log("ActionManager: update called from inside an action step; ignored");
        return;
    }
    updating_ = true;
    const bool far = count_ >= kFarFrom;
    if (dt > 0)
        far ? run<true, true>(dt) : run<true, false>(dt);
    else
        far ? run<false, true>(dt) : run<false, false>(dt);
    current_ = nullptr;
    updating_ = false;
    // Entries that got actions after their turn keep kFresh into the next
    // update, where those actions run. (A cleared set still costs its
    // buckets: most frames add nothing.)
    if (!fresh_.empty()) fresh_.clear();
    purge(false);
}

void ActionManager::clear() {
    // By index: stopping an action may start others (new entries at the back).
    for (size_t i = 0; i < count_; ++i)
        if (!at(i).has(Entry::kDead)) removeAllActionsFromTarget(at(i).target);
    purge(true);
}

} // namespace eng
