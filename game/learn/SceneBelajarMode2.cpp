#include "learn/SceneBelajarMode2.h"

#include "ads/KovraAds.h"
#include "core/CustomVar.h"
#include "core/GlobalVar.h"
#include "core/KovraAudio.h"
#include "core/KovraRes.h"
#include "core/KovraScenes.h"
#include "eng/actions.h"
#include "eng/color_layer.h"
#include "eng/easing.h"
#include "eng/label.h"
#include "eng/layer.h"
#include "eng/menu.h"
#include "eng/menu_item.h"
#include "eng/sprite.h"
#include "eng/widgets.h"
#include "learn/CultureCatalog.h"

eng::Scene* SceneBelajarMode2::scene() { return sceneOf<SceneBelajarMode2>(); }

namespace {
const bool registered = KovraScenes::registerScene("SceneBelajarMode2", [] { return SceneBelajarMode2::scene(); });

constexpr float kGridLeft = 71;
constexpr float kGridTop = 1520;
constexpr float kGridStep = 180;

eng::Sprite* addSprite(eng::Node* parent, const std::string& frame, eng::Vec2 at, float scale = 1.0f) {
    eng::Sprite* s = KovraRes::createSprite(frame, false);
    s->setPosition(at);
    s->setScale(scale);
    parent->addChild(s);
    return s;
}

eng::Action* popIn(float pause, float scale) {
    using namespace eng;
    return act::sequence(act::delay(pause), act::backOut(act::scaleTo(0.25f, scale)));
}
} // namespace

bool SceneBelajarMode2::init() {
    if (!KovraScreen::init()) return false;
    KovraAds::showInterstitial(false);
    listenForInput(ACCELERATION);
    frozen = false;
    nextScene = 0;

    using learn::box;
    const int c = CustomVar::ID_LEARN;
    addSprite(this, "BGMenu.png", box(512, 384));
    addSprite(this, "PanelKonten.png", box(512, 342));
    addSprite(this, "SceneBelajar/PanelTitleBelajar.png", box(512, 722));
    title_ = learn::makeLabel(CultureCatalog::learnTitleText(c), 40, 500, 50, false);
    title_->setPosition(box(512, 724));
    addChild(title_);

    menu_ = eng::Menu::create();
    menu_->setPosition(0, 0);
    addChild(menu_, 100);

    const float topY = box(0, 724).y;
    mode_ = eng::ToggleMenuItem::create([this](eng::Node* s) { ButtonModeCallback(s); },
                                        {KovraRes::createButton("SceneBelajar/ButtonMode2.png", 0, 0),
                                         KovraRes::createButton("SceneBelajar/ButtonMode1.png", 0, 0)});
    mode_->setPosition(166, topY);
    mode_->setScale(0);
    menu_->addItem(mode_);

    auto_ = eng::ToggleMenuItem::create([this](eng::Node* s) { ButtonAutoCallback(s); },
                                        {KovraRes::createButton("SceneBelajar/ButtonAuto2.png", 0, 0),
                                         KovraRes::createButton("SceneBelajar/ButtonAuto1.png", 0, 0)});
    auto_->setPosition(GlobalVar::winSize.x - 94, topY);
    auto_->setScale(0);
    menu_->addItem(auto_);

    back_ = KovraRes::createButton("ButtonBack.png", [this](eng::Node* s) { ButtonBackCallback(s); }, 0, 0);
    back_->setPosition(44, box(0, 722).y);
    back_->setScale(0);
    menu_->addItem(back_);

    categories_.build(menu_, c, [this](int k) { chooseCategory(k); }, [this] { ButtonKatagoriCallback(nullptr); });

    playOpening();
    return true;
}

eng::MenuItem* SceneBelajarMode2::backButton() { return back_; }

bool SceneBelajarMode2::autoOn() const { return auto_->getSelectedIndex() == 1; }

void SceneBelajarMode2::playOpening() {
    onfreeze();
    KovraAudio::playVoice(CultureCatalog::titleVoiceName(CustomVar::ID_LEARN), false);
    learn::runCategorySplash(this, CustomVar::ID_LEARN, [this] { afterOpening(); });
}

void SceneBelajarMode2::afterOpening() {
    back_->runAction(popIn(0.25f, 0.75f));
    mode_->runAction(popIn(0.2f, 1.0f));
    auto_->runAction(popIn(0.2f, 1.0f));
    categories_.toggle->runAction(popIn(0.2f, 1.0f));
    showObjects();
    unfreeze();
}

void SceneBelajarMode2::showObjects() {
    using namespace eng;
    gridView = ui::ScrollView::create();
    gridView->setAnchorPoint(Vec2(0, 0));
    gridView->setContentSize(Size(720, 588));
    gridView->setPosition(learn::box(169, 47.5f));
    gridView->setDirection(ui::ScrollView::Direction::Vertical);
    gridView->setBounceEnabled(true);
    gridView->setInnerSize(Size(720, 1620));
    gridView->jumpToTop();
    gridView->setScrollBarEnabled(true);
    gridView->setScrollBarColor(Color3B(255, 255, 0));
    gridView->setScrollBarOpacity(200);
    gridView->setScrollBarInset(Vec2(2, 2));
    gridView->setScrollBarAutoHide(true);
    gridView->setScrollBarAutoHideTime(5.0f);
    addChild(gridView, 0);

    const int c = CustomVar::ID_LEARN;
    float x = kGridLeft;
    float y = kGridTop;
    for (int p = 0; p < CultureCatalog::kProvinceCount; ++p) {
        if (!CultureCatalog::learnShows(c, p)) continue;
        const size_t n = gridButtons.size();
        if (n > 0 && n % 4 == 0) {
            y -= kGridStep;
            x = kGridLeft;
        }
        const std::string frame = CultureCatalog::itemPicture(c, p);
        ui::Button* b = ui::Button::create(frame, frame, frame);
        b->setOnClick([this](Node* sender) { objEvent(sender); });
        b->setTag(p);
        b->setScale(0);
        b->setPosition(x, y);
        // The delay follows the province, not the place in the grid.
        b->runAction(act::sequence(act::delay(static_cast<float>(p) * 0.05f),
                                   act::backOut(act::scaleTo(0.2f, GRID_SCALE))));
        gridView->addChild(b, 1);
        gridButtons.push_back(b);
        x += kGridStep;
    }
}

void SceneBelajarMode2::objEvent(eng::Node* sender) {
    using namespace eng;
    if (popupBusy || !sender) return;
    const int p = sender->getTag();
    if (!CultureCatalog::validProvince(p)) return;

    if (++autoIndex >= static_cast<int>(gridButtons.size())) autoIndex = 0;
    popupBusy = true;
    autoCountdown = autoPeriod;

    std::vector<Action*> pulse;
    for (int i = 0; i < 8; ++i) pulse.push_back(act::scaleTo(0.45f, i % 2 == 0 ? 0.45f : GRID_SCALE));
    sender->runAction(act::sequence(pulse));

    gridView->setEnabled(false);
    if (!autoOn()) auto_->setEnabled(false);
    mode_->setEnabled(false);

    startVoices(p);
    showPopup(p);
}

void SceneBelajarMode2::startVoices(int p) {
    using namespace eng;
    const int c = CustomVar::ID_LEARN;
    KovraAudio::playVoice(CultureCatalog::categoryVoice(c), false);
    auto later = [this](float at, std::string voice) {
        runAction(act::sequence(act::delay(at), act::call([voice] { KovraAudio::playVoice(voice, false); })));
    };
    later(1.6f, CultureCatalog::provinceVoice(p));
    later(3.85f, CultureCatalog::kDisebutVoice);
    if (c == Rumah) {
        later(4.5f, CultureCatalog::kRumahVoice);
        later(5.2f, CultureCatalog::itemVoice(c, p));
    } else if (c == Tarian) {
        later(4.5f, CultureCatalog::kTariVoice);
        later(5.0f, CultureCatalog::itemVoice(c, p));
    } else {
        later(4.5f, CultureCatalog::itemVoice(c, p));
    }
}

void SceneBelajarMode2::showPopup(int p) {
    using namespace eng;
    using learn::box;
    const int c = CustomVar::ID_LEARN;

    ColorLayer* dim = ColorLayer::create(Color4B(0, 0, 0, 0));
    addChild(dim, 8);

    Layer* panel = Layer::create();
    addChild(panel, 9);
    addSprite(panel, "PanelKonten.png", box(512, 342), 0.68f);
    addSprite(panel, "SceneBelajar/PanelKontenPeta.png", box(511, 578));
    addSprite(panel, "PanelKontenBawah.png", box(512, 106), 0.66f);
    addSprite(panel, CultureCatalog::mapPicture(p), box(314, 578));
    addSprite(panel, CultureCatalog::itemPicture(c, p), box(512, 330));
    Label* province = learn::makeLabel(CultureCatalog::provinceName(p), 25, 380, 30, false);
    province->setPosition(box(587, 578));
    panel->addChild(province);
    Label* name = learn::makeLabel(CultureCatalog::itemName(c, p), 30, 500, 40, false);
    name->setPosition(box(512, 105));
    panel->addChild(name);

    panel->setScale(0);
    panel->runAction(act::sequence({
        act::backOut(act::scaleTo(0.75f, 1.0f)),
        act::delay(4.25f),
        act::backIn(act::scaleTo(0.5f, 0.0f)),
        act::removeSelf(true),
    }));
    // The dim layer goes with its release step, so an endless auto play
    // leaves no layers behind.
    dim->runAction(act::sequence({
        act::fadeTo(0.5f, 120),
        act::delay(4.5f),
        act::fadeOut(0.5f),
        act::call([this] { release(); }),
        act::removeSelf(true),
    }));
}

void SceneBelajarMode2::release() {
    popupBusy = false;
    gridView->setEnabled(true);
    auto_->setEnabled(true);
    mode_->setEnabled(true);
}

void SceneBelajarMode2::ButtonAutoCallback(eng::Node*) {
    using namespace eng;
    if (autoOn()) {
        stopAllActions();
        KovraAudio::stopAllEffects();
        autoIndex = 0;
        if (!gridButtons.empty()) objEvent(gridButtons[0]);
        scheduleUpdate();
    } else {
        unscheduleUpdate();
    }
    auto_->setEnabled(false);
    auto_->runAction(act::sequence(act::delay(0.25f), act::call([this] { auto_->setEnabled(true); })));
    playEffect("sfx/touch", false, false);
}

void SceneBelajarMode2::update(float) {
    if (autoCountdown > AUTO_STEP) {
        autoCountdown -= AUTO_STEP;
        return;
    }
    // Nothing to show before the grid exists.
    if (gridButtons.empty()) return;
    if (autoIndex < 0 || autoIndex >= static_cast<int>(gridButtons.size())) autoIndex = 0;
    objEvent(gridButtons[static_cast<size_t>(autoIndex)]);
}

void SceneBelajarMode2::ButtonKatagoriCallback(eng::Node*) {
    categories_.flip(title_);
    playEffect("sfx/touch", false, false);
}

// A voice that plays goes on into the new grid.
void SceneBelajarMode2::chooseCategory(int category) {
    CustomVar::ID_LEARN = category;
    GlobalVar::layerCleanup(this);
    KovraScenes::fadeTo("SceneBelajarMode2");
    playEffect("sfx/touch", false, false);
}

void SceneBelajarMode2::ButtonModeCallback(eng::Node*) {
    GlobalVar::layerCleanup(this);
    KovraAudio::stopAllEffects();
    KovraScenes::fadeTo("SceneBelajar");
    playEffect("sfx/touch", false, false);
}

void SceneBelajarMode2::ButtonBackCallback(eng::Node*) { buttonPressed(0); }

void SceneBelajarMode2::playClosing() {
    unscheduleUpdate();
    onfreeze();
    afterClosing();
}

void SceneBelajarMode2::afterClosing() {
    KovraScreen::afterClosing();
    KovraAudio::stopAllEffects();
    KovraAudio::stopBackgroundMusic();
    KovraAudio::playMainTheme();
    KovraScenes::fadeTo("ScenePilihBelajar");
}
