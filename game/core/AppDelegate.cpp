#include "core/AppDelegate.h"

#include <memory>

#include "core/CustomVar.h"
#include "core/GlobalVar.h"
#include "core/KovraAudio.h"
#include "core/KovraUserData.h"
#include "core/SceneSplash.h"
#include "eng/director.h"
#include "eng/log.h"
#include "eng/scene.h"
#include "eng/view.h"

const char* const AppDelegate::WINDOW_TITLE = "Tobrel Sawerna";

namespace {

std::unique_ptr<AppDelegate> g_delegate;
constinit AppDelegate::CrossPromotionStart g_startCrossPromotion = nullptr;

} // namespace

AppDelegate* AppDelegate::current() { return g_delegate.get(); }

// After this current() gives null again.
void AppDelegate::destroy() { g_delegate.reset(); }

void AppDelegate::setCrossPromotionStart(CrossPromotionStart start) { g_startCrossPromotion = start; }

void AppDelegate::initGLContextAttrs() {
    eng::GLContextAttrs attrs;
    attrs.red = attrs.green = attrs.blue = attrs.alpha = 8;
    attrs.depth = 24;
    attrs.stencil = 8;
    eng::View::setGLContextAttrs(attrs);
}

bool AppDelegate::applicationDidFinishLaunching() {
    eng::Director& director = eng::Director::instance();
    if (!director.getView()) director.setView(eng::View::create(WINDOW_TITLE));
    director.setDisplayStats(false);
    director.setAnimationInterval(1.0 / 60.0);

    GlobalVar::setUpScreen(director.getView(), eng::ResolutionPolicy::FixedHeight);

    const std::string packageName = GlobalVar::jniGetPackageName();
    if (g_startCrossPromotion) g_startCrossPromotion(packageName);
    // Nothing may load or save user data before the key is set.
    KovraUserData::init();
    // Once, before any screen: the exit dialog, the menu's cached check and
    // the promotion page all read GlobalVar::language and must agree.
    GlobalVar::getLanguage();
    KovraAudio::setMaxStream(12);
    CustomVar::initData();

    eng::Scene* splash = SceneSplash::scene();
    if (!splash) {
        eng::log("AppDelegate: the splash could not be made; nothing runs");
        return true;
    }
    director.runWithScene(splash);
    return true;
}

// The two switches are asked separately, effects first.
void AppDelegate::applicationDidEnterBackground() {
    eng::Director::instance().stopAnimation();
    if (KovraAudio::isEffectEnabled()) KovraAudio::pauseAllEffects();
    if (KovraAudio::isMusicEnabled()) KovraAudio::pauseBackgroundMusic();
}

void AppDelegate::applicationWillEnterForeground() {
    eng::Director::instance().startAnimation();
    // The switches are read afresh, not remembered from the pause.
    if (KovraAudio::isEffectEnabled()) KovraAudio::resumeAllEffects();
    if (KovraAudio::isMusicEnabled()) KovraAudio::resumeBackgroundMusic();
}

extern "C" void eng_app_init(JNIEnv* /*env*/) {
    eng::androidLog(eng::LogLevel::Debug, "main", "eng_app_init");
    g_delegate.reset(new AppDelegate());
}
