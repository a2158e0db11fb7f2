#include "core/KovraScenes.h"

#include <map>

#include "core/KovraScreen.h"
#include "eng/director.h"
#include "eng/log.h"

namespace {

std::map<std::string, KovraScenes::SceneFactory>& table() {
    static std::map<std::string, KovraScenes::SceneFactory> t;
    return t;
}

} // namespace

bool KovraScenes::registerScene(const std::string& name, SceneFactory factory) {
    if (name.empty() || !factory) {
        eng::log("KovraScenes: a scene needs a name and a factory; not registered");
        return false;
    }
    table()[name] = std::move(factory);
    return true;
}

bool KovraScenes::hasScene(const std::string& name) { return table().count(name) != 0; }

eng::Scene* KovraScenes::create(const std::string& name) {
    auto it = table().find(name);
    if (it == table().end()) {
        eng::logf("%s is not built yet", name.c_str());
        return nullptr;
    }
    return it->second();
}

bool KovraScenes::fadeTo(const std::string& name) { return fadeTo(name, KovraScreen::SCENE_FADE); }

bool KovraScenes::fadeTo(const std::string& name, float seconds) {
    eng::Scene* next = create(name);
    if (!next) return false;
    KovraScreen::switchTo(next, seconds);
    return true;
}

bool KovraScenes::cutTo(const std::string& name) {
    eng::Scene* next = create(name);
    if (!next) return false;
    eng::Director::instance().replaceScene(next);
    return true;
}
