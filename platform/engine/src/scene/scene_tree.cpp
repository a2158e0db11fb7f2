#include "eng/scene_tree.h"

#include <algorithm>
#include <vector>

#include "eng/director.h"
#include "eng/journal.h"
#include "eng/menu_item.h"
#include "eng/node.h"
#include "eng/scene.h"
#include "eng/sprite.h"
#include "eng/texture.h"
#include "eng/transition.h"
#include "../widgets/hit_test.h"

namespace eng {

namespace {

// ,"key":value
void field(std::string& out, const char* key, const JValue& value) {
    out += ",\"";
    out += key;
    out += "\":";
    appendJson(out, value);
}

void describe(std::string& out, const Node* n, int depth) {
    if (out.size() > 1) out += ',';
    out += "{\"depth\":" + std::to_string(depth);
    field(out, "class", n->className());
    field(out, "tag", int64_t{n->getTag()});
    field(out, "name", n->getName());
    field(out, "z", int64_t{n->getLocalZOrder()});
    const Rect b = worldBox(n);
    const float box[] = {b.origin.x, b.origin.y, b.size.width, b.size.height};
    out += ",\"box\":[";
    for (size_t i = 0; i < 4; ++i) {
        if (i) out += ',';
        appendJson(out, double{box[i]});
    }
    out += ']';
    field(out, "visible", widgets_detail::visibleWithAncestors(n));
    field(out, "opacity", int64_t{n->getDisplayedOpacity()});
    if (auto t = n->shownText()) field(out, "text", *t);
    if (auto* s = dynamic_cast<const Sprite*>(n)) {
        if (!s->getFile().empty()) field(out, "file", s->getFile());
        else if (!s->getSpriteFrame()->name.empty()) field(out, "frame", s->getSpriteFrame()->name);
    }
    if (auto* item = dynamic_cast<const MenuItem*>(n)) field(out, "enabled", item->isEnabled());
    if (auto* toggle = dynamic_cast<const ToggleMenuItem*>(n)) field(out, "selected", int64_t{toggle->getSelectedIndex()});
    out += '}';
}

// The painter's order: children below zero, the node, then the rest.
void walk(std::string& out, const Node* n, int depth) {
    const auto& kids = n->getChildren();
    size_t i = 0;
    if (depth > 0) {
        for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) walk(out, kids[i], depth + 1);
        describe(out, n, depth);
    } else {
        describe(out, n, depth);   // a scene first, so its nodes read as its own
    }
    for (; i < kids.size(); ++i) walk(out, kids[i], depth + 1);
}

std::vector<const Scene*> scenes() {
    const Director& d = Director::instance();
    std::vector<const Scene*> out(d.sceneStack().begin(), d.sceneStack().end());
    if (const TransitionScene* t = d.getTransition()) {
        if (t->inScene() && std::find(out.begin(), out.end(), t->inScene()) == out.end()) out.push_back(t->inScene());
    }
    return out;
}

} // namespace

Rect worldBox(const Node* n) {
    if (!n) return {};
    Size s = n->getContentSize();
    if (s.width == 0 && s.height == 0) {
        Rect b = n->getBoundingBox();
        return n->getParent() ? n->getParent()->nodeToWorldTransform().apply(b) : b;
    }
    return n->nodeToWorldTransform().apply(Rect(0, 0, s.width, s.height));
}

std::string sceneTreeJson() {
    std::string out = "[";
    for (const Scene* s : scenes()) walk(out, s, 0);
    out += ']';
    return out;
}

Scene* shownScene() {
    Scene* running = Director::instance().getRunningScene();
    if (auto* t = dynamic_cast<TransitionScene*>(running)) running = t->inScene();
    return running;
}

void journalSceneTree() {
    const Scene* running = shownScene();
    Node* layer = running ? running->mainLayer() : nullptr;
    journal("tree", {{"scene", running ? running->className() : std::string()},
                     {"layer", layer ? layer->className() : std::string()},
                     {"nodes", JsonText{sceneTreeJson()}}});
}

} // namespace eng
