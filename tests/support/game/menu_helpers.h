#pragma once
// Screen tests around the main menu: the menu started as the opening leaves
// it (its creation's records kept apart) and the log lines the menu's
// checks read.
#include <algorithm>
#include <string>
#include <vector>

#include "eng/journal.h"
#include "eng/layer.h"
#include "eng/node.h"
#include "eng/scene.h"
#include "game/scene_fixture.h"
#include "menus/SceneMenu.h"

namespace kvtest {

class MenuFixture : public SceneFixture {
protected:
    // Starts a new menu; the records of its creation step go to `created`.
    SceneMenu* openMenu() {
        eng::Scene* scene = SceneMenu::scene();
        created = h().journal();
        start(scene);
        return menu();
    }
    // The running menu layer (null when another screen runs).
    SceneMenu* menu() const { return dynamic_cast<SceneMenu*>(layer()); }

    size_t linesWith(const std::string& text) const {
        const auto lines = h().logLines();
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }

    std::vector<eng::Record> created;
};

} // namespace kvtest
