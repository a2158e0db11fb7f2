#include "eng/application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

#include "eng/config.h"
#include "eng/journal.h"
#include "eng/log.h"

extern char** environ;

namespace eng {

namespace {
Application* g_app = nullptr;

// Hands the address to the desktop's browser without a shell; a waiter
// thread reaps the child so no zombie is left.
void spawnBrowser(const std::string& url) {
    std::string prog = "xdg-open";
    std::string arg = url;
    char* argv[] = {prog.data(), arg.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        log("Application::openURL: the browser could not be started");
        return;
    }
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
}
} // namespace

Application::Application() {
    if (g_app) log("Application: a second application replaces the first");
    g_app = this;
}

Application::~Application() {
    if (g_app == this) g_app = nullptr;
}

Application* Application::instance() { return g_app; }

bool Application::openURL(const std::string& url) {
    journal("browser", {{"url", url}});
    if (Config::get("app.open_browser", "0") != "1") return true;
    if (url.empty() || url[0] == '-') {
        // A leading dash would be read as an option by the opener.
        log("Application::openURL: not an address; not opened");
        return false;
    }
    spawnBrowser(url);
    return true;
}

std::string Application::getVersion() const {
    std::string v = Config::get("app.version", "");
    return v.empty() ? "1.0.0" : v;
}

} // namespace eng
