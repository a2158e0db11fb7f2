#include "menus/SceneInfo.h"

#include <initializer_list>

#include "ads/KovraAds.h"
#include "ads/KovraAnalytics.h"
#include "core/GlobalVar.h"
#include "core/KovraAudio.h"
#include "core/KovraRes.h"
#include "core/KovraScenes.h"
#include "eng/actions.h"
#include "eng/config.h"
#include "eng/menu.h"
#include "eng/menu_item.h"
#include "eng/scene.h"
#include "eng/sprite.h"

eng::Scene* SceneInfo::scene() { return sceneOf<SceneInfo>(); }

namespace {
const bool registered = KovraScenes::registerScene("SceneInfo", [] { return SceneInfo::scene(); });

// The shipped values of the three addresses; the configuration holds them.
const char* const kPortal = "https://portal.example.invalid/";
const char* const kChannel = "https://video.example.invalid/kovralabs";
const char* const kWebsite = "https://www.kovralabs.example.invalid/";

void openAndReport(const std::string& url) {
    GlobalVar::jniShowUrl(url.c_str());
    KovraAnalytics::logAction("Button", ("Web:" + url).c_str());
}
} // namespace

std::string SceneInfo::portalAddress() { return eng::Config::get("page.portal", kPortal); }
std::string SceneInfo::channelAddress() { return eng::Config::get("page.channel", kChannel); }
std::string SceneInfo::websiteAddress() { return eng::Config::get("page.website", kWebsite); }

void SceneInfo::announce() {
    KovraAnalytics::logScreen("SceneInfo");
    KovraAds::hideBanner();
}

bool SceneInfo::addContent() {
    using eng::Vec2;
    constexpr auto box = &GlobalVar::boxPoint;
    auto sprite = [](const char* name, Vec2 at) {
        eng::Sprite* s = KovraRes::createSprite(name, false);
        s->setPosition(at);
        return s;
    };
    auto button = [](const char* name, void (SceneInfo::*handler)(eng::Node*), SceneInfo* self, Vec2 at) {
        eng::ImageMenuItem* b = KovraRes::createButton(name, [self, handler](eng::Node* s) { (self->*handler)(s); }, 0, 0);
        b->setPosition(at);
        return b;
    };

    background = sprite("BGSetting.png", box(512, 384));
    title = sprite("TitleHaloAyahBunda.png", box(512, 1209));   // above the screen, drops in
    infoText = sprite("SceneInfo/TextDialogInfo.png", box(512, 464));
    infoText->setScale(1.3f);
    infoText->setOpacity(0);
    const float panelX[4] = {242, 422, 602, 782};
    for (int i = 0; i < 4; ++i) {
        panel[i] = sprite("PanelButton.png", box(panelX[i], 228));
        panel[i]->setScale(0);
    }
    mailText = sprite("SceneInfo/TextMail.png", {225, -399});   // below the screen, rises in
    mailIcon = sprite("SceneInfo/IconMail.png", {89, -437});
    mailIcon->setScale(1.3f);
    mailIcon->setOpacity(0);

    backButton_ = button("ButtonBack.png", &SceneInfo::ButtonBackCallback, this, {68, 713});
    websiteButton =
        button("SceneInfo/ButtonKovra.png", &SceneInfo::ButtonKovraCallback, this, GlobalVar::rightPoint(880, 74));
    websiteButton->setScale(0);
    mailButton = button("SceneInfo/ButtonMail.png", &SceneInfo::ButtonEmailCallback, this, {223, -437});
    mailButton->setOpacity(0);
    portalButton = button("SceneInfo/ButtonVYKSO.png", &SceneInfo::ButtonVYKSOCallback, this, box(243, 228));
    facebookButton = button("SceneInfo/ButtonFacebook.png", &SceneInfo::ButtonFacebookCallback, this, box(422, 228));
    channelButton = button("SceneInfo/ButtonYoutube.png", &SceneInfo::ButtonYoutubeCallback, this, box(602, 228));
    instagramButton =
        button("SceneInfo/ButtonInstagram.png", &SceneInfo::ButtonInstagramCallback, this, box(782, 228));
    for (eng::ImageMenuItem* b : {portalButton, facebookButton, channelButton, instagramButton}) {
        b->setScale(1.3f);
        b->setOpacity(0);
        addBadge(b);
    }

    addChild(background);
    for (eng::Sprite* p : panel) addChild(p);
    addChild(mailText);
    addChild(infoText);
    addChild(title);

    menu = eng::Menu::create(
        {backButton_, websiteButton, mailButton, portalButton, facebookButton, channelButton, instagramButton});
    menu->setPosition(0, 0);
    addChild(menu, 1);

    // Keeps its place relative to the button: 134 left of its centre.
    GlobalVar::addChildNodeToButton(mailIcon, mailButton, true, 0, 0);

    using namespace eng;
    for (int i = 0; i < 4; ++i) panel[i]->runAction(act::forever(act::rotateBy(1.0f, i % 2 == 0 ? -20.0f : 20.0f)));

    return true;
}

// A badge on the button's top-left corner, 3 units further out each way.
void SceneInfo::addBadge(eng::ImageMenuItem* button) {
    eng::Sprite* badge = eng::Sprite::create("internal/data/AdColor.png");
    badge->setScale(0.65f);
    const eng::Size b = badge->getBoundingBox().size;
    const eng::Size s = button->getContentSize();
    GlobalVar::addChildNodeToButton(badge, button, false, (b.width - s.width) / 2 - 3, (s.height - b.height) / 2 + 3);
}

// Input is taken at once, while everything still moves in.
void SceneInfo::playOpening() {
    onfreeze();
    using namespace eng;
    title->runAction(act::sineOut(act::moveBy(0.5f, Vec2(0, -500))));
    infoText->runAction(act::together(act::fadeIn(0.75f), act::backOut(act::scaleTo(0.75f, 1.0f))));
    const std::pair<ImageMenuItem*, float> links[] = {
        {portalButton, 0.65f}, {facebookButton, 0.5f}, {channelButton, 0.75f}, {instagramButton, 0.7f}};
    for (int i = 0; i < 4; ++i) {
        const float t = links[i].second;
        panel[i]->runAction(act::backOut(act::scaleTo(t, 0.5f)));
        links[i].first->runAction(act::together(act::fadeIn(t), act::bounceOut(act::scaleTo(t, 1.0f))));
    }
    mailText->runAction(act::sineOut(act::moveBy(0.5f, Vec2(0, 500))));
    mailButton->runAction(act::together(act::fadeIn(0.75f), act::sineOut(act::moveBy(0.75f, Vec2(0, 500)))));
    mailIcon->runAction(act::sequence(
        act::delay(0.75f), act::together(act::bounceInOut(act::scaleTo(0.5f, 1.0f)), act::fadeIn(0.5f))));
    websiteButton->runAction(act::together(act::scaleTo(0.5f, 1.0f), act::rotateBy(0.5f, 720.0f)));
    afterOpening();
}

void SceneInfo::pressLink(int onPanel, const char* pressReport, std::function<void()> open) {
    if (frozen) return;
    frozen = true;
    if (pressReport) KovraAnalytics::logAction("Button", pressReport);
    using namespace eng;
    panel[onPanel]->runAction(act::sequence(act::scaleTo(0.15f, 0.65f), act::backOut(act::scaleTo(0.25f, 0.5f)),
                                            act::call(std::move(open)), act::call([this] { unfreeze(); })));
    playEffect("sfx/touch");
}

void SceneInfo::ButtonVYKSOCallback(eng::Node*) { pressLink(0, nullptr, [] { openAndReport(portalAddress()); }); }

// The video channel reports under the label "Twitter"; the analytics side relies on it.
void SceneInfo::ButtonYoutubeCallback(eng::Node*) {
    pressLink(2, "Twitter", [] { openAndReport(channelAddress()); });
}

void SceneInfo::ButtonFacebookCallback(eng::Node*) { pressLink(1, "Facebook", [] { GlobalVar::jniShowFB(); }); }

void SceneInfo::ButtonInstagramCallback(eng::Node*) {
    pressLink(3, "Instagram", [] { GlobalVar::jniShowInstagram(); });
}

bool SceneInfo::pressButton(eng::ImageMenuItem* button, std::function<void()> open) {
    if (frozen) return false;
    frozen = true;
    using namespace eng;
    button->setScale(0.8f);
    button->runAction(act::sequence(act::backOut(act::scaleTo(0.25f, 1.0f)), act::call(std::move(open)),
                                    act::call([this] { unfreeze(); })));
    playEffect("sfx/touch");
    return true;
}

void SceneInfo::ButtonKovraCallback(eng::Node*) {
    pressButton(websiteButton, [] {
        const std::string url = websiteAddress();
        GlobalVar::jniShowUrl(url.c_str());
    });
}

// The page takes input again after the button's own 0.25 s pulse, not the icon's 0.5 s.
void SceneInfo::ButtonEmailCallback(eng::Node*) {
    if (!pressButton(mailButton, [] { GlobalVar::jniShowMail(); })) return;
    mailIcon->setScale(1.3f);
    mailIcon->runAction(eng::act::backOut(eng::act::scaleTo(0.5f, 1.0f)));
}

void SceneInfo::ButtonBackCallback(eng::Node*) { buttonPressed(0); }

void SceneInfo::playClosing() {
    onfreeze();
    using namespace eng;
    mailIcon->stopAllActions();
    std::initializer_list<Node*> fading = {title, infoText, panel[0], panel[1], panel[2], panel[3], mailText, mailIcon};
    for (Node* n : fading) n->runAction(act::fadeOut(0.15f));
    std::initializer_list<Node*> shrinking = {portalButton, facebookButton, channelButton, instagramButton,
                                              mailButton,   websiteButton};
    for (Node* n : shrinking) n->runAction(act::scaleTo(0.15f, 0.0f));
    runAction(act::sequence(act::delay(0.2f), act::call([this] { afterClosing(); })));
}

// Back to the parents' area directly, without a fade.
void SceneInfo::afterClosing() {
    KovraScreen::afterClosing();
    KovraAudio::stopAllEffects();
    if (nextScene != 0) return;
    KovraScenes::cutTo("SceneKhususOrangTua");
}

eng::MenuItem* SceneInfo::backButton() { return backButton_; }
