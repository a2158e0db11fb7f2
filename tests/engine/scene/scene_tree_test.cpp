// What the "tree" record says about the scenes on screen: order, classes,
// boxes, effective visibility and opacity, and the per-kind details.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "eng/fonts.h"
#include "eng/label.h"
#include "eng/layer.h"
#include "eng/menu.h"
#include "eng/menu_item.h"
#include "eng/scene.h"
#include "eng/scene_tree.h"
#include "eng/sprite.h"
#include "eng/transition.h"
#include "blank_frame.h"
#include "harness.h"

using namespace eng;

namespace {

class TitleLayer : public Layer {
public:
    std::string className() const override { return "TitleLayer"; }
};

struct Entry {
    int depth = 0;
    std::string cls, name, text, frame, file;
    int tag = 0, z = 0, opacity = 0;
    std::vector<double> box;
    bool visible = false;
    bool hasEnabled = false, enabled = false;
    int selected = -1;
};

std::vector<Entry> parse(const std::string& json) {
    rapidjson::Document d;
    d.Parse(json.c_str());
    EXPECT_FALSE(d.HasParseError()) << json;
    std::vector<Entry> out;
    if (d.HasParseError() || !d.IsArray()) return out;
    auto str = [](const rapidjson::Value& v, const char* k) {
        return v.HasMember(k) && v[k].IsString() ? std::string(v[k].GetString()) : std::string();
    };
    for (const auto& v : d.GetArray()) {
        Entry e;
        e.depth = v["depth"].GetInt();
        e.cls = str(v, "class");
        e.name = str(v, "name");
        e.text = str(v, "text");
        e.frame = str(v, "frame");
        e.file = str(v, "file");
        e.tag = v["tag"].GetInt();
        e.z = v["z"].GetInt();
        e.opacity = v["opacity"].GetInt();
        for (const auto& b : v["box"].GetArray()) e.box.push_back(b.GetDouble());
        e.visible = v["visible"].GetBool();
        e.hasEnabled = v.HasMember("enabled");
        if (e.hasEnabled) e.enabled = v["enabled"].GetBool();
        if (v.HasMember("selected")) e.selected = v["selected"].GetInt();
        out.push_back(e);
    }
    return out;
}

// Each node by its name, or by its class when it has none.
std::vector<std::string> order(const std::vector<Entry>& all) {
    std::vector<std::string> out;
    for (const Entry& e : all) out.push_back(e.name.empty() ? e.cls : e.name);
    return out;
}

const Entry* named(const std::vector<Entry>& all, const std::string& name) {
    for (const Entry& e : all)
        if (e.name == name) return &e;
    return nullptr;
}

} // namespace

TEST(SceneTree, ListsTheNodesInDrawingOrderWithWhatTheyShow) {
    kvtest::Harness h({1366, 768});
    Scene* s = Scene::create();
    auto* layer = new TitleLayer();
    layer->init();
    layer->autorelease();
    s->addChild(layer, 0, 5);

    Sprite* title = Sprite::createWithSpriteFrame(kvtest::blankFrame(200, 100, "Title.png"));
    title->setName("title");
    title->setPosition(683, 384);
    title->setScale(2.0f);
    layer->addChild(title, 1);

    // Below its parent: drawn first, listed first.
    Sprite* shadow = Sprite::createWithSpriteFrame(kvtest::blankFrame(10, 10, "Shadow.png"));
    shadow->setName("shadow");
    title->addChild(shadow, -1);

    Node* faded = Node::create();
    faded->setName("faded");
    faded->setCascadeOpacityEnabled(true);
    faded->setOpacity(128);
    faded->setVisible(false);
    layer->addChild(faded, 2);
    Label* label = Label::createTtf("Halo", kFallbackFontPath, 30);
    label->setName("label");
    faded->addChild(label);

    MenuItem* off = MenuItem::create();
    off->setName("off");
    off->setEnabled(false);
    ToggleMenuItem* toggle = ToggleMenuItem::create({}, {MenuItem::create(), MenuItem::create()});
    toggle->setName("toggle");
    toggle->setSelectedIndex(1);
    Menu* menu = Menu::create({off, toggle});
    menu->setName("menu");
    layer->addChild(menu, 3);
    h.run(s);
    h.frames(1);

    const std::vector<Entry> all = parse(sceneTreeJson());
    const std::vector<std::string> listed = order(all);
    ASSERT_GE(listed.size(), 9u);
    EXPECT_EQ(std::vector<std::string>(listed.begin(), listed.begin() + 7),
              (std::vector<std::string>{"eng::Scene", "TitleLayer", "shadow", "title", "faded", "label", "menu"}));

    EXPECT_EQ(all[1].tag, 5);
    EXPECT_EQ(all[0].depth, 0);
    const Entry* t = named(all, "title");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->cls, "eng::Sprite");
    EXPECT_EQ(t->depth, 2);
    EXPECT_EQ(t->z, 1);
    EXPECT_EQ(t->frame, "Title.png");
    EXPECT_EQ(t->box, (std::vector<double>{483, 284, 400, 200}));
    EXPECT_TRUE(t->visible);
    EXPECT_EQ(named(all, "shadow")->depth, 3);

    const Entry* l = named(all, "label");
    EXPECT_EQ(l->text, "Halo");
    EXPECT_FALSE(l->visible) << "its parent is hidden";
    EXPECT_EQ(l->opacity, 128);
    EXPECT_FALSE(l->hasEnabled);

    EXPECT_TRUE(named(all, "off")->hasEnabled);
    EXPECT_FALSE(named(all, "off")->enabled);
    EXPECT_EQ(named(all, "off")->selected, -1);
    EXPECT_TRUE(named(all, "toggle")->enabled);
    EXPECT_EQ(named(all, "toggle")->selected, 1);
}

// A pushed scene is listed above the one it covers; the record names the
// running scene's layer.
TEST(SceneTree, RecordCoversPushedScenes) {
    kvtest::Harness h({1366, 768});
    Scene* below = Scene::create();
    Node* a = Node::create();
    a->setName("below");
    below->addChild(a);
    h.run(below);
    h.frames(1);
    Scene* above = Scene::create();
    auto* layer = new TitleLayer();
    layer->init();
    layer->autorelease();
    above->addChild(layer);
    Sprite* file = Sprite::createWithTexture(std::make_shared<Texture>());
    file->setName("plain");
    layer->addChild(file);
    h.director().pushScene(above);
    h.frames(1);

    journalSceneTree();
    const Record r = h.last("tree");
    EXPECT_EQ(r.str("layer"), "TitleLayer");
    const JValue* nodes = r.get("nodes");
    ASSERT_TRUE(nodes && std::holds_alternative<JsonText>(*nodes));
    const std::vector<Entry> all = parse(std::get<JsonText>(*nodes).json);
    EXPECT_EQ(order(all), (std::vector<std::string>{"eng::Scene", "below", "eng::Scene", "TitleLayer", "plain"}));
    EXPECT_EQ(named(all, "plain")->frame, "") << "a sprite without a frame name or file names neither";
    EXPECT_NE(r.toJson().find("\"nodes\":[{\"depth\":0"), std::string::npos) << "nodes go into the trace as JSON, not as text";
}

// While a transition runs, the scene on screen is the one coming in: the
// record names its layer from the transition's first frame.
TEST(SceneTree, ShownSceneIsTheIncomingOneDuringATransition) {
    kvtest::Harness h({1366, 768});
    Scene* first = Scene::create();
    h.run(first);
    h.frames(1);
    EXPECT_EQ(shownScene(), first);

    Scene* next = Scene::create();
    auto* layer = new TitleLayer();
    layer->init();
    layer->autorelease();
    next->addChild(layer);
    h.director().replaceScene(FadeTransition::create(0.5f, next));
    h.frames(1);
    ASSERT_TRUE(h.director().isInTransition());
    EXPECT_EQ(shownScene(), next);
    journalSceneTree();
    EXPECT_EQ(h.last("tree").str("layer"), "TitleLayer");

    h.seconds(1);
    ASSERT_FALSE(h.director().isInTransition());
    EXPECT_EQ(shownScene(), next);
}
