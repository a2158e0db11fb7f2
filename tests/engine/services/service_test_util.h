#pragma once
// Small helpers shared by the service tests.
#include <string>
#include <vector>

#include "eng/journal.h"
#include "png_bytes.h"   // makePng, for the tests that include this

namespace kvtest {

inline std::vector<std::string> logLines() {
    std::vector<std::string> out;
    for (const auto& r : eng::Journal::instance().records("log")) out.push_back(r.str("text"));
    return out;
}

} // namespace kvtest
