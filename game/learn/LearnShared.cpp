#include "learn/LearnShared.h"

#include "core/GlobalVar.h"
#include "core/KovraRes.h"
#include "eng/actions.h"
#include "eng/easing.h"
#include "eng/label.h"
#include "eng/layer.h"
#include "eng/menu.h"
#include "eng/sprite.h"
#include "learn/CultureCatalog.h"

namespace learn {

eng::Vec2 box(float x, float y) { return {GlobalVar::relativeSize.x + x, GlobalVar::relativeSize.y + y}; }

eng::Sprite* addSprite(eng::Node* parent, const std::string& frame, eng::Vec2 at, float scale, int z) {
    eng::Sprite* s = KovraRes::createSprite(frame, false);
    s->setPosition(at);
    s->setScale(scale);
    parent->addChild(s, z);
    return s;
}

eng::Label* makeLabel(const std::string& text, float fontSize, float w, float h, bool shrink) {
    eng::Label* label = KovraRes::createLabelTTF(text, kFont, fontSize, eng::Size(w, h), eng::TextHAlign::Center,
                                                 eng::TextVAlign::Center);
    label->setTextColor(eng::Color4B(51, 22, 22, 255));
    if (shrink) label->setOverflow(eng::TextOverflow::Shrink);
    return label;
}

eng::Sprite* runCategorySplash(eng::Layer* layer, int category, eng::Vec2 at, float hold,
                               std::function<void()> done) {
    using namespace eng;
    Sprite* splash = KovraRes::createSprite(CultureCatalog::categoryButtonImage(category), false);
    splash->setPosition(at);
    splash->setCascadeOpacityEnabled(true);
    splash->setOpacity(0);
    splash->setScale(1.3f);
    layer->addChild(splash, 1);
    splash->runAction(act::sequence({
        act::delay(0.15f),
        act::together(act::backOut(act::scaleTo(0.35f, 1.0f)), act::fadeIn(0.35f)),
        act::delay(hold),
        act::together(act::backIn(act::scaleTo(0.25f, 1.3f)), act::fadeOut(0.25f)),
        act::call(std::move(done)),
    }));
    return splash;
}

void CategoryMenu::build(eng::Menu* menu, int current, const std::function<void(int)>& chosen,
                         const std::function<void()>& toggled) {
    static constexpr float kX[6] = {324, 399, 472, 547, 621, 695};
    static constexpr int kOrder[6] = {Rumah, AlatMusik, Pakaian, Tarian, Senjata, Makanan};
    for (int c : kOrder) {
        eng::ImageMenuItem* b = KovraRes::createButton(
            CultureCatalog::categoryButtonImage(c), [chosen, c](eng::Node*) { chosen(c); }, 0, 0);
        b->setPosition(box(kX[c], 723));
        b->setScale(0.3f);
        b->setVisible(false);
        b->setEnabled(c != current);
        menu->addItem(b);
        buttons[static_cast<size_t>(c)] = b;
    }
    toggle = KovraRes::createButton("SceneBelajar/ButtonKatagori.png", [toggled](eng::Node*) { toggled(); }, 0, 0);
    toggle->setPosition(GlobalVar::winSize.x - 223, box(0, 723).y);
    toggle->setTag(0);
    toggle->setRotation(90);
    toggle->setScale(0);
    menu->addItem(toggle);
}

void CategoryMenu::flip(eng::Node* title) {
    const bool open = toggle->getTag() == 0;
    toggle->setTag(open ? 1 : 0);
    toggle->setRotation(open ? 0.0f : 90.0f);
    if (title) title->setVisible(!open);
    for (eng::ImageMenuItem* b : buttons) b->setVisible(open);
}

} // namespace learn
