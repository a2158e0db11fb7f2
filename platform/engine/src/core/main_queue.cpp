/*
 * Collects functions under a mutex and runs them in posting order when drain is called. The lock
 * is released before the batch runs, so a posted function can post again without a deadlock.
 */
#include "eng/main_queue.h"

#include <deque>
#include <mutex>
#include <thread>

namespace eng {

namespace {
std::mutex g_mutex;
std::deque<std::function<void()>> g_queue;
std::thread::id g_main = std::this_thread::get_id();
} // namespace

void MainQueue::post(std::function<void()> fn) {
    if (!fn) return;
    std::lock_guard<std::mutex> lock(g_mutex);
    g_queue.push_back(std::move(fn));
}

void MainQueue::drain() {
    // Take only what is queued now: work queued by this work waits a frame.
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        batch.swap(g_queue);
    }
    for (auto& fn : batch) fn();
}

size_t MainQueue::pending() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_queue.size();
}

void MainQueue::clear() {
    // Declared before the lock, so it is destroyed after the unlock: a captured object whose
    // destructor posts again then finds the mutex free.
    std::deque<std::function<void()>> dropped;
    std::lock_guard<std::mutex> lock(g_mutex);
    dropped.swap(g_queue);
}

void MainQueue::markMainThread() { g_main = std::this_thread::get_id(); }
bool MainQueue::isMainThread() { return std::this_thread::get_id() == g_main; }

} // namespace eng
