#pragma once
// Screen tests around the main menu: the menu started as the opening leaves
// it (its creation's records kept apart), taps on nodes, and the records
// the menu's checks read.
#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include "core/KovraGUI.h"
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
    // The open dialog layer, when it is of class D.
    template <class D> D* dialog() const { return dynamic_cast<D*>(KovraGUI::_currDialog); }

    // Java calls of one method, in `records` (the whole journal by default).
    static std::vector<eng::Record> javaCalls(const std::vector<eng::Record>& records, const std::string& method) {
        std::vector<eng::Record> out;
        for (const eng::Record& r : records)
            if (r.ev == "java" && r.str("method") == method) out.push_back(r);
        return out;
    }
    std::vector<eng::Record> javaCalls(const std::string& method) const { return javaCalls(h().journal(), method); }
    static std::vector<std::string> args(const eng::Record& r) {
        const eng::JValue* v = r.get("args");
        const auto* list = v ? std::get_if<std::vector<std::string>>(v) : nullptr;
        return list ? *list : std::vector<std::string>{};
    }

    // Game times at which `sound` started.
    std::vector<double> timesOf(const std::string& sound) const {
        std::vector<double> out;
        for (const auto& [name, t] : sounds())
            if (name == sound) out.push_back(t);
        return out;
    }
    size_t linesWith(const std::string& text) const {
        const auto lines = h().logLines();
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }

    std::vector<eng::Record> created;
};

} // namespace kvtest
