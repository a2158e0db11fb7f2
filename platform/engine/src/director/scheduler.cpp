/*
 * Runs per-frame updates and keyed timers for nodes, each as an entry that keeps its node
 * retained. Both runs walk a copy of the list, so callbacks may schedule and unschedule while it
 * is walked; an entry removed then is marked dead and erased once the outermost run is over. A new
 * entry waits for the next frame. Entries whose node is paused or not running are skipped and
 * gather no time.
 */
#include "eng/scheduler.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "eng/log.h"
#include "eng/node.h"

namespace eng {

namespace {
// Repeated addition falls slightly short: ten steps of 0.1 sum to just under 1, and without this
// slack a one-second timer would fire a frame late.
constexpr double kTolerance = 1e-6;
constexpr int kMaxFiresPerFrame = 1000;   // a tiny interval must not stall the frame

// Intervals come as float (0.075f is 0.07500000298); take the decimal value
// meant, so a long-running timer does not drift by a frame.
double meant(float seconds) {
    // Zero, negative and NaN intervals become 0, which runTimers takes as once a frame.
    if (!(seconds > 0)) return 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(seconds));
    return std::strtod(buf, nullptr);
}
} // namespace

struct Scheduler::Entry {
    Node* target = nullptr;   // retained while alive
    bool update = false;
    std::string key;
    std::function<void(float)> callback;
    double interval = 0;
    double accumulated = 0;   // towards the next call
    double sinceLast = 0;     // passed to the callback
    int64_t readyFrame = 0;   // first frame it may run in
    bool dead = false;
};

Scheduler& Scheduler::instance() {
    static Scheduler s;
    return s;
}

// A node has at most one live update entry, so the key counts for timers alone. Dead entries are
// passed over, which lets a key be scheduled anew in the same run that removed it.
Scheduler::Entry* Scheduler::find(const Node* target, bool update, const std::string& key) const {
    for (auto& e : entries_)
        if (!e->dead && e->target == target && e->update == update && (update || e->key == key)) return e.get();
    return nullptr;
}

void Scheduler::remove(Entry* e) {
    if (!e || e->dead) return;
    e->dead = true;
    e->callback = nullptr;
    dirty_ = true;
    // Read before prune, which may destroy the entry. The release comes last because it may free
    // the node, whose destructor could call back into the scheduler.
    Node* t = e->target;
    if (running_ == 0) prune();
    t->release();
}

void Scheduler::prune() {
    if (!dirty_) return;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](auto& e) { return e->dead; }), entries_.end());
    dirty_ = false;
}

void Scheduler::scheduleUpdate(Node* target) {
    if (!target || find(target, true, {})) return;
    auto e = std::make_shared<Entry>();
    e->target = target;
    e->update = true;
    e->readyFrame = currentFrame_ + 1;
    target->retain();
    entries_.push_back(std::move(e));
}

void Scheduler::unscheduleUpdate(Node* target) { remove(find(target, true, {})); }

bool Scheduler::isUpdateScheduled(const Node* target) const { return find(target, true, {}) != nullptr; }

void Scheduler::schedule(Node* target, std::function<void(float)> callback, float interval, const std::string& key) {
    if (!target || !callback) {
        log("Scheduler::schedule: no target or no callback; nothing scheduled");
        return;
    }
    // A known key keeps its entry and the time gathered so far. If 0.8 s has built up towards 1 s
    // and the interval becomes 0.5, the timer fires on its next run.
    if (Entry* e = find(target, false, key)) {
        e->callback = std::move(callback);
        e->interval = meant(interval);
        return;
    }
    auto e = std::make_shared<Entry>();
    e->target = target;
    e->key = key;
    e->callback = std::move(callback);
    e->interval = meant(interval);
    e->readyFrame = currentFrame_ + 1;
    target->retain();
    entries_.push_back(std::move(e));
}

void Scheduler::unschedule(Node* target, const std::string& key) { remove(find(target, false, key)); }

bool Scheduler::isScheduled(const Node* target, const std::string& key) const { return find(target, false, key) != nullptr; }

void Scheduler::unscheduleAll(Node* target) {
    if (!target) return;
    // Gathered first, because remove may prune entries_ and so break a loop over it.
    std::vector<Entry*> mine;
    for (auto& e : entries_)
        if (!e->dead && e->target == target) mine.push_back(e.get());
    // The last release may free the target; keep it until all are gone.
    target->retain();
    for (Entry* e : mine) remove(e);
    target->release();
}

namespace {
bool runnable(const Node* n) { return n->isRunning() && !n->isPaused(); }
} // namespace

void Scheduler::runUpdates(double dt, int64_t frame) {
    currentFrame_ = frame;
    ++running_;
    // The copy shares the entries, so one removed by an earlier callback still exists here and
    // shows as dead.
    auto snapshot = entries_;
    for (auto& e : snapshot) {
        if (e->dead || !e->update || e->readyFrame > frame || !runnable(e->target)) continue;
        Node* t = e->target;
        // The update may unschedule its own node and give up the entry's reference; this one keeps
        // the node alive until the call returns.
        t->retain();
        t->update(static_cast<float>(dt));
        t->release();
    }
    --running_;
    if (running_ == 0) prune();
}

void Scheduler::runTimers(double dt, int64_t frame) {
    currentFrame_ = frame;
    ++running_;
    auto snapshot = entries_;
    for (auto& e : snapshot) {
        if (e->dead || e->update || e->readyFrame > frame || !runnable(e->target)) continue;
        e->accumulated += dt;
        e->sinceLast += dt;
        Node* t = e->target;
        t->retain();
        // Catches up on missed calls. With interval 0.1 and a dt of 0.25 the callback fires twice
        // and 0.05 is carried over; the first call receives 0.25 and the second 0, as sinceLast
        // restarts at each call. Calls beyond the cap stay in accumulated for later frames.
        for (int fired = 0; !e->dead && fired < kMaxFiresPerFrame; ++fired) {
            if (e->interval > 0) {
                if (e->accumulated + kTolerance < e->interval) break;
                e->accumulated -= e->interval;
            } else if (fired > 0) {
                break;   // interval 0: once a frame
            } else {
                e->accumulated = 0;
            }
            float elapsed = static_cast<float>(e->sinceLast);
            e->sinceLast = 0;
            auto cb = e->callback;   // the callback may re-schedule its own key
            cb(elapsed);
            // The callback may have paused or stopped the node; calls still due then wait in
            // accumulated.
            if (!runnable(t)) break;
        }
        t->release();
    }
    --running_;
    if (running_ == 0) prune();
}

size_t Scheduler::entryCount() const {
    size_t n = 0;
    for (auto& e : entries_)
        if (!e->dead) ++n;
    return n;
}

void Scheduler::clear() {
    // Moved out first, so a node freed by the releases below finds an empty list if it calls back.
    auto all = std::move(entries_);
    entries_.clear();
    dirty_ = false;
    for (auto& e : all)
        if (!e->dead) {
            e->dead = true;
            e->callback = nullptr;
            e->target->release();
        }
    currentFrame_ = 0;
}

} // namespace eng
