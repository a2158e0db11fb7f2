#pragma once
// The application delegate: what the engine calls at the fixed moments of
// the app's life. Launching sets up the screen, starts the shared services
// in their fixed order and hands over to the splash; the background and
// foreground hooks stop and restart the frame loop and the sound.
//
// One delegate lives per process, held by the process-wide owner that the
// app-init entry fills.
#include <jni.h>

#include <string>

#include "eng/application.h"
#include "eng/geometry.h"

class AppDelegate : public eng::Application {
public:
    // The design resolution: the height is always 768; the width follows
    // the screen's aspect ratio up to 1366.
    static constexpr float DESIGN_WIDTH = 1366.0f;
    static constexpr float DESIGN_HEIGHT = 768.0f;
    // The title of the desktop window, made only when the engine has no view.
    static const char* const WINDOW_TITLE;

    AppDelegate() = default;
    ~AppDelegate() override = default;

    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // The delegate the process-wide owner holds (null before the app-init
    // entry ran), and the end of it (the desktop runner, after its run).
    static AppDelegate* current();
    static void destroy();

    // The cross-promotion client that launching starts lives on the ads
    // floor, which fills this in when the library loads (ads/CoreHooks.cpp);
    // unset, that step starts nothing.
    using CrossPromotionStart = void (*)(std::string packageName);
    static void setCrossPromotionStart(CrossPromotionStart start);
};

#define KV_APP_EXPORT __attribute__((visibility("default")))

extern "C" {
// The app-init entry, called once by the engine when the library is
// loaded, before any view exists: one debug line under the tag "main",
// then a new delegate for the process-wide owner (any earlier one goes).
KV_APP_EXPORT void eng_app_init(JNIEnv* env);
}
