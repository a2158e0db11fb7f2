#pragma once
// The one way outside or stored JSON is read: iteratively, and never into a
// document nested deeper than a limit. A deeper text is refused before its
// tree exists, so neither the parse nor anything that later walks or frees
// the tree can run off the stack.
#include <rapidjson/document.h>

#include <cstddef>
#include <string>

namespace eng::json {

// Far above what any of our files needs (skeletons, the deepest, use about
// eight levels), far below what a walk over the tree could not take.
constexpr int kMaxDepth = 64;

struct Outcome {
    bool ok = false;
    bool tooDeep = false;   // refused for its nesting alone
    std::string error;      // for a log line; empty when ok
};

// Parses data (not necessarily zero-terminated) into doc, replacing what it
// held. On failure doc holds null and the outcome says why.
Outcome parse(rapidjson::Document& doc, const char* data, size_t size, int maxDepth = kMaxDepth);
inline Outcome parse(rapidjson::Document& doc, const std::string& text, int maxDepth = kMaxDepth) {
    return parse(doc, text.data(), text.size(), maxDepth);
}

} // namespace eng::json
