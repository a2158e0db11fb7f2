#pragma once
// Helpers for the rewarded-video tests: a plain host scene whose tag-1
// layer the dialogs open over, a fixture that adds a real VM with the
// desktop Java side to the screen fixture, and small readers of the
// journal.
#include <string>
#include <vector>

#include "eng/journal.h"
#include "eng/layer.h"
#include "eng/scene.h"
#include "game/jvm_on.h"
#include "game/scene_fixture.h"

namespace kvtest {

// A scene holding an empty layer under tag 1, as every game scene does.
inline eng::Scene* hostScene() {
    eng::Scene* scene = eng::Scene::create();
    eng::Layer* layer = eng::Layer::create();
    layer->setTag(1);
    scene->addChild(layer);
    return scene;
}

// "open"/"close" and the dialog class of every dialog record, in order.
inline std::vector<std::string> dialogEvents() {
    std::vector<std::string> out;
    for (const eng::Record& r : eng::Journal::instance().records("dialog"))
        out.push_back(r.str("op") + " " + r.str("class"));
    return out;
}

// The screen fixture with a VM and the desktop Java side.
using JvmSceneFixture = JvmOn<SceneFixture>;

} // namespace kvtest
