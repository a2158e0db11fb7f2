// The desktop runner: the game in a window or headless.
#include "eng/director.h"
#include "eng/sdl/runner.h"
#include "game_entry.h"
#include "java_hooks.h"

#ifndef KV_DEFAULT_ASSETS
#define KV_DEFAULT_ASSETS "assets"
#endif

int main(int argc, char** argv) {
    eng::sdl::RunnerHooks hooks;
    hooks.program = "tobrel-sawerna";
    hooks.defaultAssets = KV_DEFAULT_ASSETS;
    hooks.createApplication = app::createApplication;
    hooks.destroyApplication = app::destroyApplication;
    hooks.startJava = app::startJava;
    hooks.disableJava = app::disableJava;
    hooks.entry = app::reportEntry;
    return eng::sdl::runMain(argc, argv, hooks);
}
