#include "harness.h"

#include "eng/event_dispatcher.h"
#include "eng/main_queue.h"
#include "eng/scene_tree.h"
#include "eng/touch.h"
#include "eng/transition.h"

namespace kvtest {

using namespace eng;

Harness::Harness(Size screenPixels, Size design, ResolutionPolicy policy) {
    Director::instance().reset();
    MainQueue::markMainThread();
    auto* view = new View("test", screenPixels);
    view->setDesignResolutionSize(design.width, design.height, policy);
    Director::instance().setView(view);
    // seconds() divides by this interval, so a changed interval also changes how many frames a
    // second takes.
    Director::instance().setAnimationInterval(1.0 / 60.0);
}

Harness::~Harness() { Director::instance().reset(); }

void Harness::run(Scene* scene) { director().runWithScene(scene); }

bool Harness::launch(Application& app) {
    // The attributes hook comes first, since the application opens its window and scene in the
    // launching hook.
    app.initGLContextAttrs();
    return app.applicationDidFinishLaunching();
}

void Harness::frames(int n) {
    // The end is checked before each tick, so a scene that ends the director stops the run early
    // and later calls do nothing.
    for (int i = 0; i < n && !director().isEnded(); ++i) director().tick();
}

void Harness::seconds(double t) {
    // Rounds to the nearest frame: at 1/60 s, 0.5 gives 30 frames, 0.01 gives one and 0.005 gives
    // none.
    frames(static_cast<int>(std::llround(t / director().getAnimationInterval())));
}

void Harness::tap(float x, float y, int id) {
    touchDown(id, x, y);
    touchUp(id, x, y);
}

void Harness::touchDown(int id, float x, float y) { EventDispatcher::instance().touchBegan(id, Vec2(x, y)); }
void Harness::touchMove(int id, float x, float y) { EventDispatcher::instance().touchMoved(id, Vec2(x, y)); }
void Harness::touchUp(int id, float x, float y) { EventDispatcher::instance().touchEnded(id, Vec2(x, y)); }
void Harness::touchCancel(int id, float x, float y) { EventDispatcher::instance().touchCancelled(id, Vec2(x, y)); }
void Harness::keyPress(int code) { EventDispatcher::instance().keyPressed(code); }
void Harness::keyRelease(int code) { EventDispatcher::instance().keyReleased(code); }

void Harness::back() {
    keyPress(key::Back);
    keyRelease(key::Back);
}

void Harness::accelerate(double x, double y, double z) {
    EventDispatcher::instance().acceleration(Acceleration{x, y, z, director().time()});
}

void Harness::background() {
    if (Application* app = Application::instance()) app->applicationDidEnterBackground();
}

void Harness::foreground() {
    if (Application* app = Application::instance()) app->applicationWillEnterForeground();
}

std::vector<Node*> Harness::roots() const {
    std::vector<Node*> out;
    Scene* s = scene();
    if (auto* t = dynamic_cast<TransitionScene*>(s)) {
        // The incoming scene comes first, so find() prefers its node when both scenes hold a
        // match.
        if (t->inScene()) out.push_back(t->inScene());
        if (t->outScene()) out.push_back(t->outScene());
    } else if (s) {
        out.push_back(s);
    }
    return out;
}

namespace {
// Visits a node before its children. The stop flag is shared by reference, so a hit ends the whole
// recursion and also the walks over the remaining roots.
void walk(Node* n, const std::function<bool(Node*)>& visit, bool& stop) {
    if (stop) return;
    if (visit(n)) {
        stop = true;
        return;
    }
    for (Node* c : n->getChildren()) walk(c, visit, stop);
}
} // namespace

Node* Harness::find(const std::function<bool(Node*)>& pred) const {
    Node* found = nullptr;
    bool stop = false;
    for (Node* r : roots())
        walk(r, [&](Node* n) { return pred(n) ? (found = n, true) : false; }, stop);
    return found;
}

std::vector<Node*> Harness::findAll(const std::function<bool(Node*)>& pred) const {
    std::vector<Node*> out;
    bool stop = false;
    for (Node* r : roots())
        walk(r, [&](Node* n) { if (pred(n)) out.push_back(n); return false; }, stop);
    return out;
}

Node* Harness::findByName(const std::string& name) const {
    return find([&](Node* n) { return n->getName() == name; });
}

Node* Harness::findByTag(int tag) const {
    return find([&](Node* n) { return n->getTag() == tag; });
}

Node* Harness::findByClassName(const std::string& className) const {
    return find([&](Node* n) { return n->className() == className; });
}

Node* Harness::findByText(const std::string& text) const {
    return find([&](Node* n) {
        // A node that shows no text gives an empty result and is passed over, even when the text
        // sought is "".
        auto t = n->shownText();
        return t && *t == text;
    });
}

// For null the loop does not run and the answer is true, so check that a node was found first.
bool Harness::shown(const Node* n) {
    for (; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

Rect Harness::worldBox(const Node* n) { return eng::worldBox(n); }

Record Harness::last(const std::string& ev) const {
    auto all = journal(ev);
    return all.empty() ? Record{} : all.back();
}

std::vector<std::string> Harness::logLines() const {
    std::vector<std::string> out;
    for (auto& r : journal("log")) out.push_back(r.str("text"));
    return out;
}

} // namespace kvtest
