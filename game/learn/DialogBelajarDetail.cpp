#include "learn/DialogBelajarDetail.h"

#include "ads/KovraAds.h"
#include "ads/KovraAnalytics.h"
#include "core/CustomVar.h"
#include "core/GlobalVar.h"
#include "core/KovraAudio.h"
#include "core/KovraGUI.h"
#include "core/KovraRes.h"
#include "eng/actions.h"
#include "eng/color_layer.h"
#include "eng/easing.h"
#include "eng/label.h"
#include "eng/menu.h"
#include "eng/menu_item.h"
#include "eng/nine_slice.h"
#include "eng/sprite.h"
#include "eng/widgets.h"
#include "learn/CultureCatalog.h"
#include "learn/LearnShared.h"

namespace {
const bool registered = KovraGUI::registerDialog(KovraGUI::DIALOG_BELAJAR_DETAIL, [] {
    return static_cast<eng::Layer*>(KovraScreen::make<DialogBelajarDetail>());
});

constexpr float kFrameW = 131;
constexpr float kFrameH = 127;

void removeOld(eng::Node* old) {
    if (old) old->removeFromParent();
}
} // namespace

eng::Scene* DialogBelajarDetail::scene() { return sceneOf<DialogBelajarDetail>(); }

float DialogBelajarDetail::pictureFit(float w, float h) {
    // An empty frame has no size to fit; it keeps its own scale.
    if (w <= 0 || h <= 0) return 1.0f;
    float s = 123.0f / h;
    if (s > 127.0f / w) s = 129.0f / w;
    return s;
}

void DialogBelajarDetail::announce() {
    KovraAnalytics::logScreen("DialogBelajarDetail");
    KovraAds::showInterstitial(true);
}

bool DialogBelajarDetail::addContent() {
    provinceIndex = CustomVar::ID_VIEW;

    using learn::box;
    contentPanel_ = eng::NineSliceSprite::createWithSpriteFrameName("PanelKonten.png");
    static_cast<eng::NineSliceSprite*>(contentPanel_)->setPreferredSize(eng::Size(762, 540));
    contentPanel_->setPosition(box(512, 342));
    addChild(contentPanel_, 0);

    learn::addSprite(this, "SceneBelajar/PanelTitleBelajar.png", box(512, 722));
    learn::addSprite(this, "SceneBelajar/PanelKontenPeta.png", box(511, 578), 1.0f, 1);

    // A colour layer is placed by its lower-left corner.
    eng::ColorLayer* frame = eng::ColorLayer::create(eng::Color4B(255, 255, 255, 255), kFrameW, kFrameH);
    frame->setPosition(box(314 - kFrameW / 2, 578 - kFrameH / 2));
    addChild(frame, 1);
    picture_ = learn::addSprite(this, CultureCatalog::mapPicture(0), box(314, 578), 0.0f, 1);

    menu_ = eng::Menu::create();
    menu_->setPosition(0, 0);
    addChild(menu_, 100);
    back_ = KovraRes::createButton("ButtonBack.png", [this](eng::Node* s) { ButtonBackCallback(s); }, 0, 0);
    back_->setPosition(44, box(0, 722).y);
    back_->setScale(0);
    menu_->addItem(back_);

    return true;
}

eng::MenuItem* DialogBelajarDetail::backButton() { return back_; }

void DialogBelajarDetail::playOpening() {
    using namespace eng;
    onfreeze();
    updateView(false);
    back_->runAction(act::sequence(act::delay(0.25f), act::backOut(act::scaleTo(0.25f, 0.75f))));
    finishOpeningAfter(OPENING_TIME);
}

void DialogBelajarDetail::updateView(bool) {
    using namespace eng;
    using learn::box;
    const int p = provinceIndex;

    KovraRes::initSprite(picture_, CultureCatalog::itemPicture(CustomVar::ID_LEARN, p), false);
    const Size size = picture_->getContentSize();
    picture_->setScale(0);
    picture_->runAction(act::sineOut(act::scaleTo(0.25f, pictureFit(size.width, size.height))));

    if (descriptionView) descriptionView->removeFromParent();
    const Size panel = contentPanel_->getContentSize();
    descriptionView = ui::ScrollView::create();
    const Size viewSize(panel.width * 0.92f, panel.height * 0.9f);
    descriptionView->setContentSize(viewSize);
    // A scroll view is placed by its lower-left corner.
    descriptionView->setPosition(contentPanel_->getPosition() - Vec2(viewSize.width / 2, viewSize.height / 2));
    descriptionView->setDirection(ui::ScrollView::Direction::Vertical);
    descriptionView->setBounceEnabled(true);
    descriptionView->setScrollBarEnabled(false);
    addChild(descriptionView, 0);

    removeOld(description_);
    description_ = KovraRes::createLabelTTF(danceDescription(p), learn::kFont, 25);
    description_->setMaxLineWidth(viewSize.width);
    description_->setTextColor(Color4B(51, 22, 22, 255));
    description_->setAnchorPoint(Vec2(0, 1));
    const float innerHeight = description_->getContentSize().height + TEXT_TOP_MARGIN;
    descriptionView->setInnerSize(Size(viewSize.width, innerHeight));
    descriptionView->jumpToTop();
    // The scroll view keeps its content at least as tall as itself.
    description_->setPosition(0, descriptionView->getInnerSize().height - TEXT_TOP_MARGIN);
    description_->setOpacity(0);
    descriptionView->addChild(description_);
    description_->runAction(act::fadeIn(0.25f));

    removeOld(title_);
    title_ = learn::makeLabel(CultureCatalog::provinceName(p), 66, 466, 66, true);
    title_->setPosition(box(512, 724));
    title_->setOpacity(0);
    addChild(title_, 1);
    title_->runAction(act::fadeIn(0.25f));

    removeOld(name_);
    name_ = learn::makeLabel(CultureCatalog::itemName(nameCategory, p), 50, 376, 50, true);
    name_->setPosition(box(587, 578));
    name_->setScale(0);
    name_->setOpacity(0);
    addChild(name_, 1);
    name_->runAction(act::together(act::fadeIn(0.25f), act::backOut(act::scaleTo(0.25f, 1.0f))));
}

void DialogBelajarDetail::ButtonBackCallback(eng::Node*) { buttonPressed(0); }

void DialogBelajarDetail::afterClosing() {
    KovraScreen::afterClosing();
    KovraGUI::closeDialog(this);
}
