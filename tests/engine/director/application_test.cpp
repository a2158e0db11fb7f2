/*
 * Runs an application through launch, background and foreground and checks that its hooks are
 * called in that order. The harness drives the changes, App logs each hook, and the Director's
 * animation state follows from what the hooks do.
 */
#include <gtest/gtest.h>

#include "eng/application.h"
#include "eng/config.h"
#include "eng/director.h"
#include "eng/view.h"
#include "harness.h"

using namespace eng;

namespace {
struct App : Application {
    std::vector<std::string> calls;
    void initGLContextAttrs() override {
        calls.push_back("gl");
        View::setGLContextAttrs({8, 8, 8, 8, 24, 8});
    }
    bool applicationDidFinishLaunching() override {
        calls.push_back("launch");
        return true;
    }
    void applicationDidEnterBackground() override {
        calls.push_back("background");
        // The hook itself stops the loop here; the isAnimating check after background() depends on
        // this call.
        Director::instance().stopAnimation();
    }
    void applicationWillEnterForeground() override {
        calls.push_back("foreground");
        Director::instance().startAnimation();
    }
};
} // namespace

TEST(Application, HooksRunInLifeCycleOrderThroughTheHarness) {
    kvtest::Harness h;
    App app;
    EXPECT_EQ(Application::instance(), &app);
    EXPECT_TRUE(h.launch(app));
    h.background();
    EXPECT_FALSE(Director::instance().isAnimating());
    h.foreground();
    EXPECT_EQ(app.calls, (std::vector<std::string>{"gl", "launch", "background", "foreground"}));
    EXPECT_EQ(View::glContextAttrs(), (GLContextAttrs{8, 8, 8, 8, 24, 8}));
}

TEST(Application, OpenUrlIsJournalledAndVersionComesFromTheConfiguration) {
    kvtest::Harness h;
    Config::reset();
    App app;
    EXPECT_TRUE(app.openURL("https://example.org/page?x=1"));
    EXPECT_EQ(h.last("browser").str("url"), "https://example.org/page?x=1");
    // After the reset no version is configured, so 1.0.0 is the fallback. The later set shows at
    // once, so the value is looked up on each call.
    EXPECT_EQ(app.getVersion(), "1.0.0");
    Config::set("app.version", "2.3.1");
    EXPECT_EQ(app.getVersion(), "2.3.1");
    EXPECT_EQ(Application::instance(), &app);
}
