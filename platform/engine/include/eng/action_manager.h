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
#include <unordered_map>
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

private:
    struct Entry {
        // Flags in one byte, so the frame loop tests them together.
        static constexpr uint8_t kPaused = 1;
        static constexpr uint8_t kDead = 2;    // no longer in index_; purged after the frame
        static constexpr uint8_t kHoles = 4;   // actions holds nulls
        static constexpr uint8_t kMany = 8;    // actions holds more than one slot
        static constexpr uint8_t kFresh = 16;  // given an action during this update
        // flags == 0: one running action that may run in this frame, stepped
        // on the loop's short path.
        Node* target = nullptr;         // retained while the entry lives
        std::vector<Action*> actions;   // retained; null = removed during a step
        uint32_t live = 0;              // non-null actions
        uint8_t flags = 0;
        bool has(uint8_t f) const { return (flags & f) != 0; }
        void set(uint8_t f, bool on) { flags = static_cast<uint8_t>(on ? flags | f : flags & ~f); }
    };

    ActionManager() = default;
    Entry* find(const Node* target) const;
    void detach(Entry* e, size_t slot);
    void retire(Entry* e);
    void compact(Entry* e);
    void tidy(Entry* e);
    void purge();
    template <bool Forward>
    void stepAll(Entry* e, double dt);
    template <bool Forward>
    void run(double dt);   // the update's loop over the targets

    std::vector<Entry*> targets_;                  // in the order started
    std::unordered_map<const Node*, Entry*> index_;
    Entry* current_ = nullptr;                     // the entry being stepped
    uint64_t serial_ = 0;                          // counts update() calls
    size_t deadCount_ = 0;
    bool updating_ = false;
};

} // namespace eng
