// The count of background work in flight that headless runs pace by.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "eng/background_work.h"

using namespace eng;

// Tokens from many threads, copied and dropped in any order: the count is
// back at zero only when the last copy of the last token is gone, and an
// end without a begin never takes it below zero.
TEST(BackgroundWork, CountsTokensAcrossThreadsUntilTheLastCopyGoes) {
    ASSERT_EQ(BackgroundWork::inFlight(), 0);
    BackgroundWork::Token held = BackgroundWork::hold();
    BackgroundWork::Token copy = held;
    EXPECT_EQ(BackgroundWork::inFlight(), 1);
    held.reset();
    EXPECT_EQ(BackgroundWork::inFlight(), 1) << "a copy still holds it";

    std::vector<std::thread> workers;
    for (int w = 0; w < 8; ++w)
        workers.emplace_back([] {
            for (int i = 0; i < 2000; ++i) {
                BackgroundWork::Token t = BackgroundWork::hold();
                EXPECT_GE(BackgroundWork::inFlight(), 2);
                BackgroundWork::begin();
                BackgroundWork::end();
            }
        });
    for (auto& t : workers) t.join();
    EXPECT_EQ(BackgroundWork::inFlight(), 1);
    copy.reset();
    EXPECT_EQ(BackgroundWork::inFlight(), 0);

    BackgroundWork::end();
    EXPECT_EQ(BackgroundWork::inFlight(), 0);
    BackgroundWork::begin();
    EXPECT_EQ(BackgroundWork::inFlight(), 1);
    BackgroundWork::end();
}
