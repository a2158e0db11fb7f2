#pragma once
// Helpers for the rewarded-video tests: a plain host scene whose tag-1
// layer the dialogs open over, a fixture that adds a real VM with the
// desktop Java side to the screen fixture, and small readers of the
// journal.
#include <string>
#include <vector>

// For the sanitizer options every process that starts the VM needs.
#include "../../java/jvm_fixture.h"
#include "core/KovraGUI.h"
#include "eng/java/java_side.h"
#include "eng/java/jvm.h"
#include "eng/journal.h"
#include "eng/layer.h"
#include "eng/main_queue.h"
#include "eng/scene.h"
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

// The open dialog as its class, or null.
template <class T> T* openDialog() { return dynamic_cast<T*>(KovraGUI::_currDialog); }

// "open"/"close" and the dialog class of every dialog record, in order.
inline std::vector<std::string> dialogEvents() {
    std::vector<std::string> out;
    for (const eng::Record& r : eng::Journal::instance().records("dialog"))
        out.push_back(r.str("op") + " " + r.str("class"));
    return out;
}

// The screen fixture with a VM started under -Xcheck:jni: in test mode the
// Java side records and answers what the test sets; otherwise its desktop
// stand-ins answer from their settings, and their reports come from Java
// threads (with java.delay 0 a report is queued before the asking call
// returns, so it runs at the next frame).
class JvmSceneFixture : public SceneFixture {
protected:
    virtual bool javaTestMode() const { return true; }

    void SetUp() override {
        SceneFixture::SetUp();
        if (HasFatalFailure()) return;
        eng::jni::JvmOptions options;
        options.options = {"-Xcheck:jni"};
        options.testMode = true;
        ASSERT_TRUE(eng::jni::Jvm::start(options)) << "the Java VM did not start";
        eng::jni::side::setTestMode(javaTestMode());
        eng::jni::side::clearAnswers();
        eng::jni::side::clearRecorded();
        eng::jni::side::configure("java.delay", "0");
        eng::MainQueue::clear();
        eng::Journal::instance().clear();
        outputBefore_ = eng::jni::Jvm::output().size();
    }

    void TearDown() override {
        const std::string out = eng::jni::Jvm::output().substr(outputBefore_);
        EXPECT_EQ(out.find("WARNING"), std::string::npos) << out;
        EXPECT_EQ(out.find("FATAL"), std::string::npos) << out;
        SceneFixture::TearDown();
    }

private:
    size_t outputBefore_ = 0;
};

} // namespace kvtest
