#pragma once
// The engine-level test harness: boots the director headless on a screen
// of the given pixel size with a design resolution, runs scenes, steps
// frames of 1/60 s, sends input in design units and finds nodes.
//
// Input is delivered at once (between frames), as on the device where it
// arrives before the next frame; a tap is a touch down and up at one point
// with no frame in between.
//
// The constructor resets the engine's process state (scenes, actions,
// timers, listeners, main queue, autorelease pool, journal, frame clock)
// and makes the calling thread the main thread; the destructor resets it
// again so every object is freed.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "eng/application.h"
#include "eng/director.h"
#include "eng/journal.h"
#include "eng/node.h"
#include "eng/scene.h"
#include "eng/view.h"

namespace kvtest {

// A sanitizer build: frames run several times slower and freed memory is
// kept aside, so wall-time and resident-size bounds do not apply.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kSanitizedBuild = true;
#else
inline constexpr bool kSanitizedBuild = false;
#endif

class Harness {
public:
    explicit Harness(eng::Size screenPixels = {1024, 768}, eng::Size design = {1366, 768},
                     eng::ResolutionPolicy policy = eng::ResolutionPolicy::FixedHeight);
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    eng::Director& director() const { return eng::Director::instance(); }
    eng::Size winSize() const { return director().getWinSize(); }

    // The first scene, without a transition.
    void run(eng::Scene* scene);
    // Calls the application's GL-attributes and finish-launching hooks.
    bool launch(eng::Application& app);

    // --- time ---
    void frames(int n = 1);
    void seconds(double t);   // whole frames: round(t / frame interval), 60 a second by default
    int64_t frame() const { return director().frame(); }
    double time() const { return director().time(); }

    // --- input (design units) ---
    void tap(float x, float y, int id = 0);
    void touchDown(int id, float x, float y);
    void touchMove(int id, float x, float y);
    void touchUp(int id, float x, float y);
    void touchCancel(int id, float x, float y);
    void keyPress(int code);
    void keyRelease(int code);
    void back();   // press and release of the Back key (code 6)
    void accelerate(double x, double y, double z);
    // The application's life-cycle hooks (nothing without an application).
    void background();
    void foreground();

    // --- the tree ---
    // The running scene (the transition while one runs).
    eng::Scene* scene() const { return director().getRunningScene(); }
    // Trees searched by the finders: the running scene, or while a
    // transition runs its incoming and outgoing scenes.
    std::vector<eng::Node*> roots() const;
    eng::Node* find(const std::function<bool(eng::Node*)>& pred) const;   // depth first, child order
    std::vector<eng::Node*> findAll(const std::function<bool(eng::Node*)>& pred) const;
    eng::Node* findByName(const std::string& name) const;
    eng::Node* findByTag(int tag) const;
    eng::Node* findByClassName(const std::string& className) const;
    eng::Node* findByText(const std::string& text) const;   // through Node::shownText
    template <class T> T* findByClass() const {
        return dynamic_cast<T*>(find([](eng::Node* n) { return dynamic_cast<T*>(n) != nullptr; }));
    }
    template <class T> std::vector<T*> findAllByClass() const {
        std::vector<T*> out;
        for (eng::Node* n : findAll([](eng::Node* n) { return dynamic_cast<T*>(n) != nullptr; }))
            out.push_back(dynamic_cast<T*>(n));
        return out;
    }
    // Whether a node and all its ancestors are visible.
    static bool shown(const eng::Node* n);
    // A node's bounding box in world (design) space.
    static eng::Rect worldBox(const eng::Node* n);

    // --- the journal ---
    std::vector<eng::Record> journal() const { return eng::Journal::instance().records(); }
    std::vector<eng::Record> journal(const std::string& ev) const { return eng::Journal::instance().records(ev); }
    size_t count(const std::string& ev) const { return journal(ev).size(); }
    // The last record of a kind; an empty record (ev "") when there is none.
    eng::Record last(const std::string& ev) const;
    // Text of every "log" record.
    std::vector<std::string> logLines() const;
};

} // namespace kvtest
