#include "game/scene_fixture.h"

#include <cstdio>
#include <variant>

#include "core/CustomVar.h"
#include "core/GlobalVar.h"
#include "core/KovraGUI.h"
#include "core/KovraProcess.h"
#include "core/KovraRes.h"
#include "core/KovraUserData.h"
#include "eng/config.h"
#include "eng/director.h"
#include "eng/files.h"
#include "eng/journal.h"
#include "eng/layer.h"
#include "eng/scene.h"
#include "eng/settings.h"
#include "eng/view.h"
#include "content_marks.h"
#include "game/core_fixture.h"

namespace kvtest {

bool enterSplashState(Harness& h, const std::string& dataDir, eng::ResolutionPolicy policy) {
    eng::Config::reset();
    eng::Settings::close();
    eng::Files::setAssetsRoot(std::string(KV_BINARY_DIR) + "/assets/");
    eng::Files::setWritablePath(dataDir);
    eng::Settings::open();
    KovraProcess::reset();

    // The screen as the delegate sets it up.
    GlobalVar::setUpScreen(h.director().getView(), policy);

    KovraUserData::init();
    CustomVar::initData();

    // What the splash leaves behind: the unpacked tree, its packs and skeletons.
    KovraRes::respath = std::string(KV_BINARY_DIR) + "/content/Resources/";
    if (!eng::Files::exists(KovraRes::respath + "tpack/Pelvaroka-0.plist")) return false;
    for (int i = 0; i < 6; ++i) KovraRes::loadTexturePack("Pelvaroka-" + std::to_string(i));
    for (const char* s : {"CharaCowok", "CharaCewek"}) KovraRes::preloadSkeletonData(s, s, 1.0f);
    eng::Journal::instance().clear();
    return true;
}

void SceneFixture::prepare(eng::Size screen, eng::ResolutionPolicy policy) {
    harness_.reset();
    harness_ = std::make_unique<Harness>(screen);
    ASSERT_TRUE(enterSplashState(h(), dataDir(), policy))
        << "the content pack is missing; build the 'content' target first";
    // Screen tests open the mini result as for a right answer unless they say otherwise.
    KovraGUI::RESULT_MINI_WRONG = false;
}

void SceneFixture::TearDown() {
    harness_.reset();
    KovraGUI::resetState();
    eng::Settings::close();
}

void SceneFixture::start(eng::Scene* scene) {
    ASSERT_NE(scene, nullptr) << "the screen could not be made";
    h().run(scene);
    eng::Journal::instance().clear();
}

eng::Layer* SceneFixture::layer() const {
    eng::Scene* s = h().scene();
    return s ? dynamic_cast<eng::Layer*>(s->getChildByTag(1)) : nullptr;
}

std::string SceneFixture::layerClass() const {
    eng::Scene* s = h().scene();
    eng::Node* l = s ? s->mainLayer() : nullptr;
    return l ? l->className() : "";
}

void SceneFixture::tapNode(const eng::Node* n) const {
    const eng::Rect box = Harness::worldBox(n);
    h().tap(box.midX(), box.midY());
}

std::vector<std::pair<std::string, double>> SceneFixture::sounds() const {
    std::vector<std::pair<std::string, double>> out;
    for (const eng::Record& r : h().journal("effect")) {
        if (r.str("op") != "play") continue;
        std::string path = r.str("path");
        if (path.rfind(KovraRes::respath, 0) == 0) path = path.substr(KovraRes::respath.size());
        if (path.size() > 4 && path.compare(path.size() - 4, 4, ".ogg") == 0) path.resize(path.size() - 4);
        out.emplace_back(path, r.t);
    }
    return out;
}

std::vector<std::string> SceneFixture::soundNames() const {
    std::vector<std::string> out;
    for (const auto& s : sounds()) out.push_back(s.first);
    return out;
}

std::vector<double> SceneFixture::timesOf(const std::string& sound) const {
    std::vector<double> out;
    for (const auto& [name, t] : sounds())
        if (name == sound) out.push_back(t);
    return out;
}

void expectTimeline(const std::vector<std::pair<std::string, double>>& got,
                    const std::vector<std::pair<std::string, double>>& want, double tolerance) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].first, want[i].first) << i;
        EXPECT_NEAR(got[i].second, want[i].second, tolerance) << want[i].first;
    }
}

std::vector<eng::Record> SceneFixture::javaCalls(const std::vector<eng::Record>& records, const std::string& method) {
    std::vector<eng::Record> out;
    for (const eng::Record& r : records)
        if (r.ev == "java" && r.str("method") == method) out.push_back(r);
    return out;
}

std::vector<std::string> SceneFixture::javaArgs(const eng::Record& r) {
    const eng::JValue* v = r.get("args");
    const auto* list = v ? std::get_if<std::vector<std::string>>(v) : nullptr;
    return list ? *list : std::vector<std::string>{};
}

std::vector<std::string> SceneFixture::missingContentLines() const {
    // Also a Java method the desktop side lacks and a screen not built (a
    // run without a Java VM is not one: its calls say "JNI: no Java VM").
    std::vector<std::string> out;
    for (const std::string& line : h().logLines())
        if (namesMissingContent(line) || hasAnyOf(line, {"JNI: no static method", "not built yet"})) out.push_back(line);
    return out;
}

} // namespace kvtest
