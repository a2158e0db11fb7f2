#pragma once
// The full-screen promotion of the exit unit ("exit_ads_en" for the English
// interface, else "exit_ads_id"): a scene pushed over the running one with
// a slide-in from the top, with a pulsing install button and a close
// button. Closing (close, install or the Back key) pops it once and calls
// the callback its caller gave, once.
#include <functional>

#include "eng/scene.h"

namespace eng {
class ImageMenuItem;
class Node;
class Ref;
}

class KovraCrossAdsInterstitial : public eng::Scene {
public:
    // Receives the engine's running scene.
    using Callback = std::function<void(eng::Ref*)>;

    static constexpr float SLIDE_IN = 0.25f;

    // The callback of the last showInterstitial; empty at start.
    static Callback _closeAdsCallback;

    // The picture of the current language's unit is cached.
    static bool isLoaded();
    // Stores the callback, then pushes a new interstitial when the picture
    // is cached; otherwise (or when the scene cannot be made) calls the
    // callback at once with the running scene.
    static void showInterstitial(Callback callback);
    // A new interstitial (autoreleased), or null when its creation failed.
    static KovraCrossAdsInterstitial* scene();
    static Callback getEmptyCallback();
    // The unit of the current language.
    static const char* unitName();

    bool init() override;
    ~KovraCrossAdsInterstitial() override;

    // Pops the scene and calls the stored callback; only the first close of
    // a scene does anything.
    void ButtonCloseCallback(eng::Node* sender);
    // Opens the unit's click address, then closes as above.
    void ButtonInstallCallback(eng::Node* sender);
    // Back on its press closes.
    void onKeyPressed(int keyCode);

    bool isClosing() const { return closing_; }

    eng::ImageMenuItem* _installButton = nullptr;   // owned by the scene graph
    eng::ImageMenuItem* _closeButton = nullptr;

protected:
    KovraCrossAdsInterstitial() = default;

private:
    bool closing_ = false;
};
