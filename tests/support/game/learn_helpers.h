#pragma once
// Helpers for the tests of the category choices, the learn modes and the
// dance page: entering a screen so its opening sounds are recorded,
// finding buttons by their picture and reading what the screen played and
// where it went.
#include <string>
#include <utility>
#include <vector>

#include "core/KovraRes.h"
#include "eng/audio.h"
#include "eng/director.h"
#include "eng/menu.h"
#include "eng/menu_item.h"
#include "eng/scene.h"
#include "eng/sprite.h"
#include "eng/widgets.h"
#include "game/scene_fixture.h"

namespace kvtest::learn {

constexpr double kFrame = 1.0 / 60.0;

inline std::string frameOf(const eng::Node* n) {
    auto* s = dynamic_cast<const eng::Sprite*>(n);
    return s ? s->getSpriteFrame()->name : std::string();
}

// The three-image item (not a toggle's sub-item) whose normal picture is `frame`.
inline eng::ImageMenuItem* itemWith(const Harness& h, const std::string& frame) {
    return dynamic_cast<eng::ImageMenuItem*>(h.find([&](eng::Node* n) {
        auto* item = dynamic_cast<eng::ImageMenuItem*>(n);
        return item && dynamic_cast<eng::Menu*>(item->getParent()) && frameOf(item->getNormalImage()) == frame;
    }));
}

// The toggle whose first state shows `frame`.
inline eng::ToggleMenuItem* toggleWith(const Harness& h, const std::string& frame) {
    return dynamic_cast<eng::ToggleMenuItem*>(h.find([&](eng::Node* n) {
        auto* t = dynamic_cast<eng::ToggleMenuItem*>(n);
        if (!t || t->getSubItems().empty()) return false;
        auto* first = dynamic_cast<eng::ImageMenuItem*>(t->getSubItems().front());
        return first && frameOf(first->getNormalImage()) == frame;
    }));
}

// Replaces the running scene by `scene` without a transition, so that what
// the screen plays at creation is recorded; answers the time of creation.
inline double enter(const Harness& h, eng::Scene* scene) {
    const double t0 = h.time();
    h.director().replaceScene(scene);
    const_cast<Harness&>(h).frames(1);
    return t0;
}

// (sound, seconds after t0) of every sound started since the journal was cleared.
inline std::vector<std::pair<std::string, double>> soundsAfter(const std::vector<std::pair<std::string, double>>& all, double t0) {
    std::vector<std::pair<std::string, double>> out;
    for (const auto& s : all) out.emplace_back(s.first, s.second - t0);
    return out;
}

// The path under the resources path of the last music started, or "".
inline std::string lastMusic(const Harness& h) {
    std::string path;
    for (const eng::Record& r : h.journal("music"))
        if (r.str("op") == "play") path = r.str("path");
    if (path.rfind(KovraRes::respath, 0) == 0) path = path.substr(KovraRes::respath.size());
    return path;
}

// The layer class of the last scene a screen switched to (through a
// transition, so not the one `enter` put up), or "".
inline std::string lastSwitch(const Harness& h) {
    std::string layer;
    for (const eng::Record& r : h.journal("scene"))
        if (r.str("op") == "replace" && r.str("transition") != "none") layer = r.str("layer");
    return layer;
}

} // namespace kvtest::learn
