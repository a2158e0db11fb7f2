#pragma once
// A small application for the runner while it is not running the game: a
// colour layer, a picture and a label on the game's screen rules (design
// height 768, show-all beyond 1366 units of width). A tap moves the
// picture there and plays a sound; Back ends the run.
#include "eng/application.h"

namespace app {

class DemoApplication : public eng::Application {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

} // namespace app
