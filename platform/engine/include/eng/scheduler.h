#pragma once
// Per-frame updates and interval timers of nodes. The director runs
// runUpdates() in frame step (3) and runTimers() in step (4).
//
// - An update or timer scheduled during a frame (or between frames) first
//   runs in the next frame.
// - A timer fires in the first frame whose time accumulated since it was
//   scheduled (or last fired) reaches its interval (1e-6 s tolerance); the
//   remainder carries over, so a 0.075 s timer keeps its rate at 60 fps.
//   The callback receives the time since its previous call.
// - Entries of a target that is paused or not running (not in a running
//   scene) neither run nor accumulate time.
// - Unscheduling (even from inside the callback) is immediate and final.
// - Scheduling retains the target; unscheduling releases it; the target is
//   also kept alive while its own callback runs.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Node;

class Scheduler {
public:
    static Scheduler& instance();

    void scheduleUpdate(Node* target);
    void unscheduleUpdate(Node* target);
    bool isUpdateScheduled(const Node* target) const;

    void schedule(Node* target, std::function<void(float)> callback, float interval, const std::string& key);
    void unschedule(Node* target, const std::string& key);
    bool isScheduled(const Node* target, const std::string& key) const;
    void unscheduleAll(Node* target);

    // Frame steps, with the number of the frame being run.
    void runUpdates(double dt, int64_t frame);
    void runTimers(double dt, int64_t frame);

    // The frame number new entries count from (the director keeps it).
    void setCurrentFrame(int64_t frame) { currentFrame_ = frame; }

    size_t entryCount() const;
    void clear();   // drops every entry (engine reset), releasing the targets

private:
    struct Entry;
    Entry* find(const Node* target, bool update, const std::string& key) const;
    void remove(Entry* e);
    void prune();

    std::vector<std::shared_ptr<Entry>> entries_;
    int64_t currentFrame_ = 0;
    int running_ = 0;   // nesting depth of runUpdates / runTimers
    bool dirty_ = false;
};

} // namespace eng
