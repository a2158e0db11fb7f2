#pragma once
// Intrusive reference counting for engine objects (nodes, actions, user
// objects). A new object starts at count 1; create() functions hand it out
// autoreleased, so it goes at the end of the frame unless someone kept it.
// Adding a child, running an action and scheduling a callback retain;
// removing releases.
#include <cstddef>
#include <utility>

namespace eng {

class Ref {
public:
    void retain();
    void release();          // deletes the object when the count reaches 0
    Ref* autorelease();      // one release when the pool drains (frame step 7)
    int refCount() const { return count_; }
    virtual ~Ref();

protected:
    Ref();

private:
    int count_ = 1;
};

// Objects autoreleased since the last drain. The director drains it at the
// end of every frame; a release that an object gets this way is the one its
// create() owed.
class AutoreleasePool {
public:
    static void add(Ref* r);
    static void drain();
    static bool contains(const Ref* r);
    static size_t size();
};

// An owning pointer for members that keep an engine object alive.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) { if (p_) p_->retain(); }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    ~RefPtr() { if (p_) p_->release(); }
    RefPtr& operator=(RefPtr o) noexcept { std::swap(p_, o.p_); return *this; }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    void reset(T* p = nullptr) { *this = RefPtr(p); }

private:
    T* p_ = nullptr;
};

} // namespace eng
