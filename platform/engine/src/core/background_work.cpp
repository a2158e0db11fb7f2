#include "eng/background_work.h"

#include <atomic>

namespace eng {

namespace {
std::atomic<int> g_inFlight{0};
}

BackgroundWork::Token BackgroundWork::hold() {
    begin();
    return Token(nullptr, [](void*) { end(); });
}

void BackgroundWork::begin() { g_inFlight.fetch_add(1, std::memory_order_acq_rel); }

void BackgroundWork::end() {
    // An end without a begin is ignored rather than taking the count below zero.
    int n = g_inFlight.load(std::memory_order_acquire);
    while (n > 0 && !g_inFlight.compare_exchange_weak(n, n - 1, std::memory_order_acq_rel)) {
    }
}

int BackgroundWork::inFlight() { return g_inFlight.load(std::memory_order_acquire); }

} // namespace eng
