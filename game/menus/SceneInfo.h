#pragma once
// The page of outside links in the parents' area: the maker's learning
// portal, video channel, Facebook and Instagram pages on slowly turning
// panels, a mail button and the maker's website. Each link opens outside
// the game after a short pulse and the page stays; Back returns to the
// parents' area without a fade. The addresses are the configuration's
// settings page.portal, page.channel and page.website (the social pages
// through GlobalVar).
#include <functional>
#include <string>

#include "core/KovraScreen.h"

namespace eng {
class ImageMenuItem;
class Menu;
class Scene;
class Sprite;
}

class SceneInfo : public KovraScreen {
public:
    static eng::Scene* scene();

    void playOpening() override;
    void playClosing() override;
    void afterClosing() override;

    void ButtonBackCallback(eng::Node* sender);
    void ButtonVYKSOCallback(eng::Node* sender);
    void ButtonYoutubeCallback(eng::Node* sender);
    void ButtonFacebookCallback(eng::Node* sender);
    void ButtonInstagramCallback(eng::Node* sender);
    void ButtonKovraCallback(eng::Node* sender);
    void ButtonEmailCallback(eng::Node* sender);

    static std::string portalAddress();
    static std::string channelAddress();
    static std::string websiteAddress();

    eng::Menu* menu = nullptr;
    eng::Sprite* background = nullptr;
    eng::Sprite* panel[4] = {};   // under the portal, Facebook, channel and Instagram buttons
    eng::Sprite* mailIcon = nullptr;
    eng::Sprite* mailText = nullptr;
    eng::Sprite* infoText = nullptr;
    eng::Sprite* title = nullptr;
    eng::ImageMenuItem* backButton_ = nullptr;
    eng::ImageMenuItem* websiteButton = nullptr;
    eng::ImageMenuItem* mailButton = nullptr;
    eng::ImageMenuItem* portalButton = nullptr;
    eng::ImageMenuItem* facebookButton = nullptr;
    eng::ImageMenuItem* channelButton = nullptr;
    eng::ImageMenuItem* instagramButton = nullptr;

    ~SceneInfo() override = default;

protected:
    SceneInfo() = default;
    friend class KovraScreen;   // its factory makes the layer

    void announce() override;
    bool addContent() override;

    eng::MenuItem* backButton() override;

private:
    // A press on a link on a panel: nothing while frozen; else the press's
    // report (if any), the panel's pulse, `open` 0.4 s after the press, and
    // then the page takes input again.
    void pressLink(int onPanel, const char* pressReport, std::function<void()> open);
    // A press on a button off the panels: nothing while frozen (answers
    // false); else the button's own 0.25 s pulse, then `open`, and then the
    // page takes input again.
    bool pressButton(eng::ImageMenuItem* button, std::function<void()> open);
    void addBadge(eng::ImageMenuItem* button);
};
