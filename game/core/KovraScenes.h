#pragma once
// The game's scenes by class name. Each scene's source fills in its factory
// here (a static initialiser next to its scene()), so a screen can lead to
// another without including its header, and a screen whose target is not
// part of the game says so in one line instead of switching to nothing.
#include <functional>
#include <string>

namespace eng {
class Scene;
}

class KovraScenes {
public:
    // Makes a new engine scene holding the screen's layer, or null when its
    // creation failed.
    using SceneFactory = std::function<eng::Scene*()>;

    // A second registration of a name replaces the first. Returns whether
    // the factory was taken (a name and a factory are needed).
    static bool registerScene(const std::string& name, SceneFactory factory);
    static bool hasScene(const std::string& name);

    // The scene made by name's factory. A name nobody registered logs
    // "<name> is not built yet" and answers null.
    static eng::Scene* create(const std::string& name);
    // create(name), then KovraScreen::switchTo (the screens' 0.25 s fade,
    // or one of `seconds`). Answers whether a switch was asked for; a
    // missing scene logs its one line and switches nothing.
    static bool fadeTo(const std::string& name);
    static bool fadeTo(const std::string& name, float seconds);
    // create(name), then the running scene replaced at once, without a
    // transition. Answers as fadeTo does.
    static bool cutTo(const std::string& name);
};
