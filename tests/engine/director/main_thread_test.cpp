/*
 * Checks that work posted to the main queue runs on the main thread as part of a frame, in the
 * order it was posted.
 */
#include <gtest/gtest.h>

#include <thread>

#include "eng/main_queue.h"
#include "harness.h"

using namespace eng;

TEST(MainThread, WorkQueuedFromAnotherThreadRunsOnTheMainThreadInTheNextFrameInOrder) {
    kvtest::Harness h;
    const auto mainId = std::this_thread::get_id();
    std::vector<int> ran;
    std::vector<std::thread::id> where;
    std::vector<int64_t> frames;
    std::thread worker([&] {
        for (int i = 0; i < 5; ++i)
            MainQueue::post([&, i] {
                ran.push_back(i);
                where.push_back(std::this_thread::get_id());
                frames.push_back(h.frame());
            });
    });
    worker.join();
    // The worker has finished posting, yet nothing has run: posted work waits for a frame.
    EXPECT_TRUE(ran.empty());
    h.frames(1);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4}));
    for (auto id : where) EXPECT_EQ(id, mainId);
    for (auto f : frames) EXPECT_EQ(f, 1);
}

TEST(MainThread, WorkQueuedWhileTheQueueRunsWaitsForTheNextFrame) {
    kvtest::Harness h;
    std::vector<int64_t> at;
    MainQueue::post([&] {
        at.push_back(h.frame());
        // Posted while frame 1 is running the queue, so it sees frame 2.
        MainQueue::post([&] { at.push_back(h.frame()); });
    });
    h.frames(2);
    EXPECT_EQ(at, (std::vector<int64_t>{1, 2}));
}
