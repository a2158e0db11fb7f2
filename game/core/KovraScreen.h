#pragma once
// The shape every scene layer and dialog of the game shares: the input lock
// (`frozen`), the exit code (`nextScene`), the life cycle playOpening ->
// afterOpening -> interaction -> playClosing -> afterClosing, the input
// rules for touches and the Back key, and the factories.
//
// A screen's creation step (its init()) runs, in this order: KovraScreen's
// init (the layer's own), its screen report and banner call, listenForInput,
// `frozen` = false and `nextScene` = its first code, its content, and then
// playOpening(). Everything a class does differently it overrides.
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
    };
    static constexpr float SCENE_FADE = 0.25f;

    ~KovraScreen() override;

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

    // Registers the swallowing touch listener and the keyboard listener (and
    // the acceleration listener when asked) on this layer.
    void listenForInput(unsigned rules = SCENE_INPUT);
    unsigned inputRules() const { return rules_; }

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
    static eng::Scene* newScene();
    static void holdLayer(eng::Scene* scene, eng::Layer* layer, bool tagged);

    unsigned rules_ = SCENE_INPUT;
};
