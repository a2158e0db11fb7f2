#pragma once
// A plain scene layer to open the quiz's dialogs over, counting the
// touches that reach it.
#include "eng/layer.h"
#include "eng/scene.h"

namespace quiztest {

class Host : public eng::Layer {
public:
    static Host* make() {
        auto* l = new Host();
        l->init();
        l->listenForTouches(true);
        l->autorelease();
        return l;
    }
    // A scene holding a new host as its tag-1 layer.
    static eng::Scene* scene(Host** host) {
        eng::Scene* s = eng::Scene::create();
        *host = make();
        (*host)->setTag(1);
        s->addChild(*host);
        return s;
    }
    bool onTouchBegan(eng::Touch*) override {
        ++touches;
        return true;
    }
    int touches = 0;
};

} // namespace quiztest
