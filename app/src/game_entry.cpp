// The one place where the runner meets the application it runs: the game
// (its app-init entry makes the delegate), or the small built-in demo that
// shows the platform alone. Switch with the constant below.
#include <jni.h>

#include <memory>

#include "core/AppDelegate.h"
#include "demo_app.h"
#include "eng/java/jvm.h"
#include "game_entry.h"

namespace app {

namespace {
constexpr bool kRunTheGame = true;

std::unique_ptr<eng::Application> g_demo;

// The app-init entry gets the calling thread's Java environment, as on the
// device (null when the run has no Java side).
JNIEnv* javaEnv() {
    JNIEnv* env = nullptr;
    if (JavaVM* vm = eng::jni::Jvm::vm())
        if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) env = nullptr;
    return env;
}
} // namespace

eng::Application* createApplication() {
    if (kRunTheGame) {
        eng_app_init(javaEnv());
        return AppDelegate::current();
    }
    g_demo = std::make_unique<DemoApplication>();
    return g_demo.get();
}

void destroyApplication() {
    if (kRunTheGame) AppDelegate::destroy();
    g_demo.reset();
}

} // namespace app
