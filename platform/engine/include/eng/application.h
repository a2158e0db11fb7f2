#pragma once
// The application: the life-cycle hooks the platform calls, and the
// services tied to the app itself. One per process: constructing one makes
// it the instance; destroying it clears the instance.
#include <string>

namespace eng {

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* instance();

    virtual void initGLContextAttrs() {}
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}

    // Journals ev "browser" with the url; hands it to the desktop's browser
    // (xdg-open, no shell) only when the setting app.open_browser is "1".
    virtual bool openURL(const std::string& url);
    // The setting app.version, "1.0.0" when unset.
    virtual std::string getVersion() const;
};

} // namespace eng
