#pragma once
// The shape every scene layer and dialog of the game shares: the input lock
// (`frozen`), the exit code (`nextScene`), the life cycle playOpening ->
// afterOpening -> interaction -> playClosing -> afterClosing, the input
// rules for touches and the Back key, and the factories.
//
// A screen's creation step (init(), run here for every screen) goes, in this
// order: the layer's own init, announce() (the screen report and the banner
// call), the listeners of inputRules(), `frozen` = false and `nextScene` =
// firstNextScene(), addContent(), and then playOpening(). A screen fills in
// those steps; the order itself is not its to change.
#include "eng/layer.h"

namespace eng {
class MenuItem;
class Scene;
}

class KovraScreen : public eng::Layer {
public:
    // Input rules, combined with |.
    enum InputRules : unsigned {
        SCENE_INPUT = 0,        // touches only while not frozen; Back on release
        OPENS_DIALOGS = 1u << 0,  // also only while no dialog is open (STATE_DIALOG 0)
        DIALOG_INPUT = 1u << 1,   // every touch is claimed, so none reaches the scene below
        BACK_ON_PRESS = 1u << 2,  // the Back key acts on its press, not its release
        ACCELERATION = 1u << 3,   // an acceleration listener that does nothing
        KEYS_ONLY = 1u << 4,      // the keyboard listener alone (the web pages)
        NO_INPUT = 1u << 5,       // no listener at all (the splash)
    };
    static constexpr float SCENE_FADE = 0.25f;

    ~KovraScreen() override;

    // The creation step, in the order above; false when the layer's own
    // init or the content failed (the screen is then discarded).
    bool init() final;

    bool frozen = false;
    int nextScene = 0;

    // Default opening: frozen, then afterOpening as the last step of a chain
    // on the layer (in the next frame). Classes with entry animations
    // override it and end their chain with finishOpeningAfter.
    virtual void playOpening();
    virtual void afterOpening();   // clears frozen
    // Default closing: frozen, then afterClosing at once.
    virtual void playClosing();
    // Stops every action of the layer; classes then act on nextScene.
    virtual void afterClosing();
    void onfreeze() { frozen = true; }
    void unfreeze() { frozen = false; }

    // A rewarded video's outcome, handed to the running screen 0.15 s after
    // the report. Only a screen that shows it (the main menu) answers true;
    // for any other the report ends with the reward.
    virtual bool showsVideoOutcome() const { return false; }
    virtual void getXpListener(bool ok) {}

    // What a screen's arrival tells the ads floor above core: the screen
    // report and the banner. The ads floor fills these in when the library
    // loads (ads/CoreHooks.cpp), so core reaches it without including it;
    // unset, they do nothing.
    struct AdsCalls {
        void (*logScreen)(const char* screen) = nullptr;
        void (*hideBanner)() = nullptr;
    };
    static void setAdsCalls(const AdsCalls& calls);

    bool onTouchBegan(eng::Touch* touch) override;
    void onKeyPressed(int keyCode) override;
    void onKeyReleased(int keyCode) override;

    // --- factories ---
    // A layer of class T whose creation step ran (autoreleased), or null
    // when it failed.
    template <class T> static T* make() {
        T* layer = new T();
        if (!layer->init()) {
            layer->release();
            return nullptr;
        }
        layer->autorelease();
        return layer;
    }
    // A new engine scene holding a new layer of class T with tag 1 (pass
    // tagged false for the screens that leave the tag off), or null when the
    // layer's creation step failed; the caller then switches nothing.
    template <class T> static eng::Scene* sceneOf(bool tagged = true) {
        eng::Scene* scene = newScene();
        T* layer = make<T>();
        if (!layer) return nullptr;
        holdLayer(scene, layer, tagged);
        return scene;
    }
    // Replaces the running scene by `next` inside a fade (0.25 s unless
    // said otherwise); no scene, no switch (one log line).
    static void switchTo(eng::Scene* next, float seconds = SCENE_FADE);

protected:
    KovraScreen() = default;

    // --- the steps of the creation, in their order ---
    // The screen report and the banner (or interstitial) calls; none by default.
    virtual void announce() {}
    // The rules of the input listeners (see InputRules).
    virtual unsigned inputRules() const { return SCENE_INPUT; }
    // The exit code the screen starts with.
    virtual int firstNextScene() const { return 0; }
    // The screen's nodes and whatever else it sets up before its opening;
    // false fails the creation.
    virtual bool addContent() { return true; }
    // ... and then playOpening().

    // The report and the banner through the ads floor's calls, for the
    // screens of core (the floors above call the ads floor themselves).
    static void reportScreen(const char* name);
    static void hideBanner();

    // The common button handler: nothing while frozen; otherwise sets
    // nextScene, calls playClosing and only then plays "sfx/touch", so a
    // closing that stops every effect does not cut the touch sound.
    // Answers whether the press was taken.
    bool buttonPressed(int code);
    // The button the Back key activates (null: the key is ignored).
    virtual eng::MenuItem* backButton() { return nullptr; }
    // The Back key's rule: not frozen (and no dialog open for screens that
    // open dialogs), then the back button as if pressed.
    virtual void onBackKey();
    // Ends an opening: afterOpening after `seconds`, as an action of the layer.
    void finishOpeningAfter(float seconds);

private:
    // The swallowing touch listener and the keyboard listener (and the
    // acceleration listener when asked) on this layer, by inputRules().
    void listenForInput();

    static eng::Scene* newScene();
    static void holdLayer(eng::Scene* scene, eng::Layer* layer, bool tagged);

};
