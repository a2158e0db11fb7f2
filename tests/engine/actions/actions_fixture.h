#pragma once
// A running scene to put nodes in, frames of 1/60 s through the director.
#include <gtest/gtest.h>

#include "eng/action_manager.h"
#include "eng/actions.h"
#include "eng/journal.h"
#include "eng/node.h"
#include "eng/scene.h"
#include "harness.h"

namespace kvtest {

class ActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = eng::Scene::create();
        h.run(scene);
    }

    eng::Node* addNode(eng::Vec2 at = {}) {
        eng::Node* n = eng::Node::create();
        n->setPosition(at);
        scene->addChild(n);
        return n;
    }

    static int64_t frame() { return eng::FrameClock::frame(); }

    Harness h;
    eng::Scene* scene = nullptr;
};

} // namespace kvtest
