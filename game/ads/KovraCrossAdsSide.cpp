#include "ads/KovraCrossAdsSide.h"

#include "ads/KovraCrossAds.h"
#include "core/GlobalVar.h"
#include "core/KovraAudio.h"
#include "core/KovraRes.h"
#include "core/KovraScenes.h"
#include "eng/actions.h"
#include "eng/director.h"
#include "eng/gradient_layer.h"
#include "eng/layer.h"
#include "eng/menu.h"
#include "eng/menu_item.h"
#include "eng/sprite.h"
#include "eng/view.h"

const char* const KovraCrossAdsSide::ICON_UNITS[ICON_COUNT] = {"icon_ads1", "icon_ads2", "icon_ads3", "icon_ads4"};

KovraCrossAdsSide::UnitName* KovraCrossAdsSide::UnitName::create(const std::string& name) {
    auto* o = new UnitName(name);
    o->autorelease();
    return o;
}

namespace {

const char* const kBadge = "internal/data/AdColor.png";
const char* const kIconPanel = "internal/PanelIconAds.png";
const char* const kMoreIcons[] = {"internal/MoreButton/IconMore1.png", "internal/MoreButton/IconMore2.png",
                                  "internal/MoreButton/IconMore3.png"};
const eng::Color3B kStripColour(102, 51, 51);
constexpr float kGradientWidth = 130.0f;
constexpr float kSlide = 130.0f;
constexpr uint8_t kShownOpacity = 155;

// The badge is made straight from its file: it is packaged with the app,
// not part of the unpacked resources.
eng::Sprite* badge(float scale) {
    eng::Sprite* s = eng::Sprite::create(kBadge);
    s->setScale(scale);
    return s;
}

eng::Size scaledSize(const eng::Node* node) { return node->getBoundingBox().size; }

void pressMoreGames(eng::Layer* layer) {
    KovraAudio::stopAllEffects();
    playEffect("sfx/touch");
    GlobalVar::layerCleanup(layer);
    KovraAudio::playMainTheme();
    KovraScenes::fadeTo("SceneMore");
}

void pressIcon(eng::Node* sender) {
    playEffect("sfx/touch");
    if (auto* unit = dynamic_cast<KovraCrossAdsSide::UnitName*>(sender ? sender->getUserObject() : nullptr))
        KovraCrossAds::open(unit->value());
}

eng::Node* strip(eng::Layer* layer) { return layer ? layer->getChildByName(KovraCrossAdsSide::LAYER_NAME) : nullptr; }

} // namespace

void KovraCrossAdsSide::add(eng::Layer* layer, Position position, int zOrder) {
    if (!layer) return;
    using namespace eng;
    Director& director = Director::instance();
    const Size win = director.getWinSize();
    const bool fixedWidth = director.getView() &&
                            director.getView()->getResolutionPolicy() == ResolutionPolicy::FixedWidth;

    // strip height
    float g = win.height;
    if (fixedWidth) g = win.height - 2 * GlobalVar::relativeSize.y;
    // scale factor; the tablet question only where the answer matters
    const bool bar = position == TOP || position == BOTTOM;
    const bool tablet = (fixedWidth || bar) && GlobalVar::jniIsTablet();
    const float d = tablet ? 0.7f : 1.0f;
    // every unit is asked
    bool allFour = true;
    for (const char* unit : ICON_UNITS) allFour = KovraCrossAds::isLoaded(unit) && allFour;

    // the strip layer at the screen's edge whatever the caller's offset
    Layer* side = Layer::create();
    side->setName(LAYER_NAME);
    side->setPosition(-layer->getPositionX(), GlobalVar::relativeSize.y);
    layer->addChild(side, zOrder);

    // gradient, invisible without the icons
    GradientLayer* gradient = GradientLayer::create(Color4B(0, 0, 0, 255), Color4B(kStripColour, 255), Vec2(1, 0));
    gradient->setContentSize(Size(kGradientWidth, g));
    gradient->setOpacity(0);
    gradient->runAction(act::sequence(act::delay(0.15f), act::fadeTo(0.26f, allFour ? kShownOpacity : 0)));
    side->addChild(gradient);

    // the touchable items
    Menu* menu = Menu::create();
    menu->setPosition(0, 0);
    side->addChild(menu);

    // more-games button, its top-left corner at the strip's
    MenuItem::Callback onMore = [layer](Node*) { pressMoreGames(layer); };
    ImageMenuItem* more = KovraRes::createButton("internal/MoreButton/PanelMoreGamesA.png", onMore, 8, 1);
    const float wb = more->getContentSize().width;
    const float hb = more->getContentSize().height;
    more->setPosition(d * wb / 2, g - d * hb / 2);
    if (position == BOTTOM) {
        more->setPosition(d * wb / 2, d * hb / 2);
        KovraRes::initButton(more, "internal/MoreButton/PanelMoreGamesB.png", onMore, 6, 1);
    }
    menu->addChild(more);

    // more-games icon, cycling through its three pictures
    Sprite* icon = KovraRes::createSprite(kMoreIcons[0], true);
    const float iconWidth = icon->getContentSize().width;
    icon->setScale(iconWidth > 0 ? 100.0f / iconWidth : 1.0f);   // a missing picture has no width
    GlobalVar::addChildNodeToButton(icon, more, false, -2, 23);
    auto show = [icon](const char* file) { return act::call([icon, file] { KovraRes::initSprite(icon, file, true); }); };
    icon->runAction(act::forever(act::sequence(act::delay(1), show(kMoreIcons[1]), act::delay(1), show(kMoreIcons[2]),
                                               act::delay(1), show(kMoreIcons[0]))));

    // badge in the button's top-left corner
    Sprite* moreBadge = badge(0.75f);
    const Size bs = scaledSize(moreBadge);
    GlobalVar::addChildNodeToButton(moreBadge, more, false, -wb / 2 + bs.width / 2, hb / 2 - bs.height / 2);

    // no icons unless all four are there
    if (!allFour) return;

    // the icons: in a column one gap H above each, in a bar a row 20 apart
    const float hp = KovraRes::createSprite(kIconPanel, true)->getContentSize().height;
    const float gap = bar ? 20.0f : (g - (0.5f * (kGradientWidth - 120) + 38) - d * hb - 4 * d * hp) / 5;
    const float barHeight = kGradientWidth * d;
    const bool doubleRes = GlobalVar::jniGetDeviceCapabilityCode() == 1 && KovraRes::USING_DOUBLE_RESOURCES;
    float wi = 0;
    for (int i = 0; i < ICON_COUNT; ++i) {
        ImageMenuItem* button = KovraRes::createButton(kIconPanel, pressIcon, 0, 1);
        wi = button->getContentSize().width;
        const float hi = button->getContentSize().height;
        if (bar)
            button->setPosition(more->getPositionX() + d * (wb / 2 + wi / 2 + 20) + (wi + 20) * d * i,
                                position == TOP ? g - barHeight / 2 : barHeight / 2);
        else
            button->setPosition(kGradientWidth / 2,
                                more->getPositionY() - d * hb / 2 - d * hi / 2 - gap - i * (gap + d * hi));
        button->setScale(0);
        button->setUserObject(UnitName::create(ICON_UNITS[i]));
        menu->addChild(button);
        button->runAction(act::sequence(act::delay(0.4f + 0.05f * i), act::backOut(act::scaleTo(0.5f, d))));
        Sprite* picture = KovraCrossAds::getSprite(ICON_UNITS[i]);
        if (doubleRes) picture->setScale(0.5f);
        picture->setPosition(wi / 2, hi / 2);
        button->addChild(picture, 1);
        Sprite* iconBadge = badge(0.65f);
        const Size ibs = scaledSize(iconBadge);
        // the button's top-left corner, pushed 3 further out
        iconBadge->setPosition(ibs.width / 2 - 3, hi - ibs.height / 2 + 3);
        button->addChild(iconBadge, 2);
    }

    // slide-in and extras
    if (bar) {
        gradient->setContentSize(Size((wb + (wi + 20) * 4) * d, barHeight));
        const Size gs = gradient->getContentSize();
        GradientLayer* tail = GradientLayer::create(Color4B(kStripColour, kShownOpacity), Color4B(kStripColour, 0),
                                                    Vec2(1, 0));
        tail->setContentSize(Size(2 * gap * d, gs.height));
        tail->setPosition(gs.width, 0);
        gradient->addChild(tail);
        const float dir = position == TOP ? 1.0f : -1.0f;
        if (position == TOP) gradient->setPositionY(g - gs.height);
        side->setPositionY(side->getPositionY() + dir * kSlide);
        side->runAction(act::sequence(act::delay(0.25f), act::sineOut(act::moveBy(0.15f, Vec2(0, -dir * kSlide)))));
        return;
    }
    side->setPositionX(side->getPositionX() - kSlide);
    side->runAction(act::sequence(act::delay(0.25f), act::sineOut(act::moveBy(0.15f, Vec2(kSlide, 0)))));
    // Drawn over the strip, never touchable: its margin to the bottom equals
    // its margin to the sides.
    ImageMenuItem* panel = KovraRes::createButton("internal/PanelGameAd.png", MenuItem::Callback{}, 0, 1);
    const Size ps = scaledSize(panel);
    panel->setPosition(kGradientWidth / 2, ps.height / 2 + (kGradientWidth - ps.width) / 2);
    side->addChild(panel);
}

void KovraCrossAdsSide::setZOrder(eng::Layer* layer, int zOrder) {
    if (eng::Node* s = strip(layer)) s->setLocalZOrder(zOrder);
}

void KovraCrossAdsSide::setVisible(eng::Layer* layer, bool visible) {
    if (eng::Node* s = strip(layer)) s->setVisible(visible);
}

int KovraCrossAdsSide::getZOrder(eng::Layer* layer) {
    eng::Node* s = strip(layer);
    return s ? s->getLocalZOrder() : 0;
}

bool KovraCrossAdsSide::isVisible(eng::Layer* layer) {
    eng::Node* s = strip(layer);
    return s ? s->isVisible() : false;
}
