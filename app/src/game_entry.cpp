// The one place where the runner meets the application it runs: the game,
// made as the phone makes it, through its app-init entry (the delegate's
// own owner keeps it).
#include "core/AppDelegate.h"
#include "game_entry.h"

namespace app {

eng::Application* createApplication() {
    eng_app_init(nullptr);
    return AppDelegate::current();
}

void destroyApplication() { AppDelegate::destroy(); }

} // namespace app
