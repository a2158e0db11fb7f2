#pragma once
// The main-thread queue: any thread may post; the director drains it once
// a frame. Only what was posted before the drain began runs in that drain.
#include <functional>

namespace eng {

class MainQueue {
public:
    static void post(std::function<void()> fn);
    static void drain();          // main thread only
    static size_t pending();
    static void clear();          // drops queued work (engine end, test reset)

    static void markMainThread(); // the calling thread becomes the main thread
    static bool isMainThread();
};

inline void runOnMainThread(std::function<void()> fn) { MainQueue::post(std::move(fn)); }

} // namespace eng
