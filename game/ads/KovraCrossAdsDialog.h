#pragma once
// The exit-ads state the main menu's Back key reads (show the exit dialog
// with the promotion picture, or the plain one, in turns), and an overlay
// that lays the exit unit's promotion over a layer, with exit and install
// buttons, with setters for its layout.
//
// Static members only.
#include <functional>
#include <string>

#include "eng/geometry.h"

namespace eng {
class ImageMenuItem;
class Layer;
class Ref;
class Sprite;
}

class KovraCrossAdsDialog {
public:
    // Receives the engine's running scene (or, as a close action, the button).
    using Callback = std::function<void(eng::Ref*)>;

    static constexpr const char* OVERLAY_NAME = "KOVRA_EXIT_ADS";
    static constexpr const char* USED_NAME = "LAYER_USED";
    static constexpr const char* MENU_NAME = "MENU";
    static constexpr const char* CLOSE_NAME = "CLOSE";
    static constexpr int BACKDROP_TAG = 5;
    static constexpr float FIT_PANEL = -100.0f;   // the panel scale that fits it to 723 x 547
    static constexpr float HIDE_TIME = 0.35f;

    static bool shouldShowExitAds;   // true at start
    static bool isExitAdsShown;      // an overlay is on screen
    static float _exitAdsPanelScale;
    static float _exitAdsImageScale;
    static eng::Vec2 _exitAdsPanelOffset;
    static eng::Vec2 _exitAdsImageOffset;
    static eng::Vec2 _exitAdsInstallBtnOffset;
    static eng::Vec2 _exitAdsExitBtnOffset;
    static eng::Vec2 _exitAdsCloseBtnOffset;
    static Callback _exitAdsClosedCallback;

    // The picture of the current language's exit unit is cached.
    static bool isExitAdsLoaded();
    static bool isShowingExitAds();

    static void setExitAdsPanelScale(float scale);
    static void setExitAdsImageScale(float scale);
    static void setExitAdsPanelOffset(eng::Vec2 offset);
    static void setExitAdsImageOffset(eng::Vec2 offset);
    static void setExitAdsInstallBtnOffset(eng::Vec2 offset);
    static void setExitAdsExitBtnOffset(eng::Vec2 offset);
    static void setExitAdsCloseBtnOffset(eng::Vec2 offset);

    // Lays the overlay over `layer` at `zOrder`; the close button's action
    // becomes `closeCallback`.
    static void showExitAds(eng::Layer* layer, eng::Sprite* panel, eng::ImageMenuItem* closeButton,
                            const Callback& closeCallback, int zOrder);
    // The panel from a sprite-frame name, the close button from an image name.
    static void showExitAds(eng::Layer* layer, const std::string& panelFrame, const std::string& closeImage,
                            const Callback& closeCallback, int zOrder);
    // Stores `closedCallback` (called once the overlay has been hidden); the
    // close button hides the overlay. Always at z-order 99.
    static void showExitAdsWithLocalCallback(eng::Layer* layer, eng::Sprite* panel, eng::ImageMenuItem* closeButton,
                                             const Callback& closedCallback, int zOrder);
    static void showExitAdsWithLocalCallback(eng::Layer* layer, const std::string& panelFrame,
                                             const std::string& closeImage, const Callback& closedCallback,
                                             int zOrder);
    // Runs the close action and takes the overlay away; nothing when `layer`
    // has none (a second hide included).
    static void hideExitAds(eng::Layer* layer);

    // The state of a fresh process (for tests).
    static void resetState();

    KovraCrossAdsDialog() = delete;
};
