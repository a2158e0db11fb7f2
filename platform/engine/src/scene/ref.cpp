/*
 * Counts references and deletes an object when its last one is released. Autorelease postpones a
 * release by listing the object in a shared pool until the next drain.
 */
#include "eng/ref.h"

#include <vector>

#include "eng/log.h"

namespace eng {

namespace {
// Built on first use, so it is ready even during static initialisation.
std::vector<Ref*>& pool() {
    static std::vector<Ref*> p;
    return p;
}
} // namespace

Ref::Ref() = default;
Ref::~Ref() = default;

void Ref::retain() { ++count_; }

void Ref::release() {
    if (count_ <= 0) {
        log("Ref: release of an object that is already freed");
        return;
    }
    if (--count_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::add(this);
    return this;
}

// Duplicates are kept: an object added twice is released twice.
void AutoreleasePool::add(Ref* r) {
    if (r) pool().push_back(r);
}

void AutoreleasePool::drain() {
    // Releasing may free objects whose destructors autorelease others; those
    // wait for the next drain.
    std::vector<Ref*> batch;
    batch.swap(pool());
    for (Ref* r : batch) r->release();
}

bool AutoreleasePool::contains(const Ref* r) {
    for (Ref* p : pool())
        if (p == r) return true;
    return false;
}

size_t AutoreleasePool::size() { return pool().size(); }

} // namespace eng
