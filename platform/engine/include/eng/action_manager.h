#pragma once
// The action manager: every running action, per target node. update() is
// frame step (2).
//
// - Targets are stepped in the order their first running action was added
//   (a target whose actions all ended goes to the back when it gets new
//   ones); a target's actions in the order they were added.
// - An action added during a frame (or between frames) first advances in
//   the next frame.
// - Paused targets neither run nor accumulate time. A node's actions are
//   paused while it is not running and resume when it enters.
// - Anything may happen inside a step: adding actions, stopping the
//   running action or any other, removing the node, clearing everything.
//   A stopped action's pending steps never run. Removed actions and
//   targets are autoreleased, so a node removed by its own callback lives
//   until the end of the frame.
// - A running target is retained; it is released when its last action
//   ends or is removed.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace eng {

class Action;
class Node;

class ActionManager {
public:
    static ActionManager& instance();

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, Node* target) const;
    size_t numberOfRunningActionsInTarget(Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(Node* target) const;

    void update(float dt);
    // Removes every action of every target (engine reset).
    void clear();

    size_t targetCount() const { return index_.size(); }
    // Whether the manager runs the action (from addAction until it ends or
    // is removed).
    bool isRunning(const Action* action) const { return running_.count(action) != 0; }

private:
    // A target's actions: the first one inline (most targets run one), more
    // in a heap block. Back inline whenever at most one slot is left.
    class Slots {
    public:
        Slots() = default;
        Slots(Slots&& o) noexcept { *this = std::move(o); }
        Slots& operator=(Slots&& o) noexcept;
        Slots(const Slots&) = delete;
        Slots& operator=(const Slots&) = delete;
        ~Slots() { if (cap_ > 1) delete[] many_; }

        Action** begin() { return cap_ > 1 ? many_ : &one_; }
        Action** end() { return begin() + size_; }
        Action* const* begin() const { return cap_ > 1 ? many_ : &one_; }
        Action* const* end() const { return begin() + size_; }
        size_t size() const { return size_; }
        Action*& operator[](size_t i) { return begin()[i]; }
        // The one action of a list of exactly one slot (whatever the list
        // holds, only a hint for a prefetch).
        Action* only() const { return one_; }
        void push_back(Action* a);
        void eraseNulls();
        void clear();

    private:
        union {
            Action* one_ = nullptr;   // cap_ == 1
            Action** many_;           // cap_ > 1
        };
        uint32_t size_ = 0;
        uint32_t cap_ = 1;
    };

    struct Entry {
        // Flags in one byte, so the frame loop tests them together.
        static constexpr uint8_t kPaused = 1;
        static constexpr uint8_t kDead = 2;    // no longer in index_; dropped by a later purge
        static constexpr uint8_t kHoles = 4;   // actions holds nulls
        static constexpr uint8_t kMany = 8;    // actions holds more than one slot
        static constexpr uint8_t kFresh = 16;  // given an action during an update (see fresh_)
        // flags == 0: one running action that may run in this frame (inline
        // in actions), stepped on the loop's short path.
        Node* target = nullptr;   // retained while the entry lives
        Slots actions;            // retained; null = removed during a step
        uint32_t live = 0;        // non-null actions
        uint8_t flags = 0;
        bool has(uint8_t f) const { return (flags & f) != 0; }
        void set(uint8_t f, bool on) { flags = static_cast<uint8_t>(on ? flags | f : flags & ~f); }
    };

    // The entries by value, in the order started, in fixed blocks: the
    // frame loop reads them one after the other, and an entry keeps its
    // address while the list grows (steps add targets; the loop and
    // index_ hold entries). Only purge() moves entries, between updates.
    static constexpr size_t kBlock = 1024;
    // Entries past a block's end that the loop may read ahead (to prefetch).
    static constexpr size_t kAhead = 32;
    // From this many targets on, what a frame touches no longer stays in
    // the caches between frames, and the loop asks for each target's action
    // and node kAhead targets before their turn, and kNear targets before
    // it for what that action reads beyond (a composite's running member,
    // found in the action's line fetched meanwhile). Below it the asking
    // would only cost instructions.
    static constexpr size_t kNear = 16;
    static constexpr size_t kFarFrom = 32768;
    struct Block {
        Entry entries[kBlock + kAhead];
    };

    ActionManager() = default;
    Entry& at(size_t i) { return blocks_[i / kBlock]->entries[i % kBlock]; }
    Entry* append(Node* target);
    Entry* find(const Node* target) const;
    void detach(Entry* e, size_t slot);
    void retire(Entry* e);
    void compact(Entry* e);
    void tidy(Entry* e);
    void purge(bool all);
    template <bool Forward>
    void stepAll(Entry* e, double dt);
    template <bool Forward, bool Far>
    void run(double dt);   // the update's loop over the targets

    std::vector<std::unique_ptr<Block>> blocks_;
    size_t count_ = 0;                             // entries in blocks_, dead ones included
    std::unordered_map<const Node*, Entry*> index_;
    // Every action the manager runs, and its node. Kept here rather than in
    // the actions, so that a small action's frame reads one cache line.
    std::unordered_map<const Action*, Node*> running_;
    // Actions given to entries that already existed, during this update:
    // they first advance in the next one (only entries with kFresh look).
    std::unordered_set<const Action*> fresh_;
    Entry* current_ = nullptr;                     // the entry being stepped
    size_t deadCount_ = 0;
    bool updating_ = false;
};

} // namespace eng
