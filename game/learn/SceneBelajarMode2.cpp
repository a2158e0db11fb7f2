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


} // namespace

void SceneBelajarMode2::announce() {
    KovraAds::showInterstitial(false);
}

bool SceneBelajarMode2::addContent() {
    buildFrame({1.0f, "SceneBelajar/ButtonMode2.png", "SceneBelajar/ButtonMode1.png", false});
    addCategoryMenu();

    return true;
}

void SceneBelajarMode2::afterOpening() {
    popInTopRow();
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
    popupHoldsAuto_ = !autoOn();
    if (popupHoldsAuto_) auto_->setEnabled(false);
    mode_->setEnabled(false);

    // The busy state ends with the pop-up, not with a voice.
    playVoiceSequence(p, CustomVar::ID_LEARN == Rumah ? 5.2f : 5.0f, {}, {});
    showPopup(p);
}

void SceneBelajarMode2::showPopup(int p) {
    using namespace eng;
    using learn::box;
    const int c = CustomVar::ID_LEARN;

    ColorLayer* dim = ColorLayer::create(Color4B(0, 0, 0, 0));
    addChild(dim, 8);

    Layer* panel = Layer::create();
    addChild(panel, 9);
    learn::addSprite(panel, "PanelKonten.png", box(512, 342), 0.68f);
    learn::addSprite(panel, "SceneBelajar/PanelKontenPeta.png", box(511, 578));
    learn::addSprite(panel, "PanelKontenBawah.png", box(512, 106), 0.66f);
    learn::addSprite(panel, CultureCatalog::mapPicture(p), box(314, 578));
    learn::addSprite(panel, CultureCatalog::itemPicture(c, p), box(512, 330));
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
        act::call([this] { releasePopup(); }),
        act::removeSelf(true),
    }));
}

void SceneBelajarMode2::releasePopup() {
    popupBusy = false;
    popupHoldsAuto_ = false;
    gridView->setEnabled(true);
    auto_->setEnabled(true);
    mode_->setEnabled(true);
}

// Off: a pop-up on screen runs to its end and no other starts.
void SceneBelajarMode2::autoChanged(bool on) {
    if (!on) return;
    stopAllActions();
    KovraAudio::stopAllEffects();
    autoIndex = 0;
    if (!gridButtons.empty()) objEvent(gridButtons[0]);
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

void SceneBelajarMode2::ButtonModeCallback(eng::Node*) { switchMode("SceneBelajar"); }
