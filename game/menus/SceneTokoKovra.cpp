#include "menus/SceneTokoKovra.h"

#include <algorithm>
#include <cctype>

#include "ads/KovraAds.h"
#include "ads/KovraAnalytics.h"
#include "core/GlobalVar.h"
#include "core/KovraAudio.h"
#include "core/KovraRes.h"
#include "core/KovraScenes.h"
#include "eng/actions.h"
#include "eng/color_layer.h"
#include "eng/config.h"
#include "eng/menu.h"
#include "eng/net/http_client.h"
#include "eng/scene.h"
#include "eng/sprite.h"
#include "eng/touch.h"
#include "eng/web_view.h"
#include "menus/SceneMore.h"

// Added without the tag 1: no dialog ever opens over a web page.
eng::Scene* SceneTokoKovra::scene() { return sceneOf<SceneTokoKovra>(false); }

namespace {
const bool registered = KovraScenes::registerScene("SceneTokoKovra", [] { return SceneTokoKovra::scene(); });

// The shipped values live in the configuration.
const char* const kStoreServer = "http://127.0.0.1:9";
const char* const kStoreDomain = "127.0.0.1";

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

} // namespace

std::string SceneTokoKovra::storeAddress(const std::string& packageName) {
    return eng::Config::get("store.server", kStoreServer) + "/" + packageName + "/android";
}

bool SceneTokoKovra::isStoreAddress(const std::string& url) {
    const std::string domain = lower(eng::Config::get("store.domain", kStoreDomain));
    // The fetching client's own reading: an address it could read two ways
    // stays out.
    const std::string host = eng::net::strictHost(url);
    if (domain.empty() || host.empty()) return false;
    if (host == domain) return true;
    return host.size() > domain.size() + 1 && host.compare(host.size() - domain.size(), domain.size(), domain) == 0 &&
           host[host.size() - domain.size() - 1] == '.';
}

void SceneTokoKovra::announce() {
    KovraAnalytics::logScreen("SceneTokoKovra");
    KovraAds::hideBanner();
}

bool SceneTokoKovra::addContent() {
    addChild(eng::ColorLayer::create(eng::Color4B(255, 255, 255, 255)));

    using namespace eng;
    closeButton = SceneMore::makePulsingButton("internal/ButtonClose.png",
                                               [this](Node* s) { buttonCloseCallback(s); }, {44, 726});
    refreshButton = SceneMore::makePulsingButton("internal/ButtonReload.png",
                                                 [this](Node* s) { buttonRefreshCallback(s); },
                                                 GlobalVar::rightPoint(980, 726));
    buttonMenu = Menu::create({closeButton, refreshButton});
    buttonMenu->setPosition(0, 0);
    addChild(buttonMenu, 5);

    address = storeAddress(GlobalVar::jniGetPackageName());

    Sprite* header = KovraRes::createSprite(GlobalVar::language == 1 ? "internal/KovraStore/EN_HeaderStore.png"
                                                                     : "internal/KovraStore/ID_HeaderStore.png",
                                            true);
    header->setPosition(GlobalVar::boxPoint(512, 698));
    addChild(header, 4);

    webView = SceneMore::makeWebView(this);
    webView->loadURL(address);
    addChild(webView, 0);

    loaderSprite = SceneMore::makeLoader(Color3B(128, 128, 128), 1.0f);
    addChild(loaderSprite, 10);

    schedule([this](float dt) { loader(dt); }, 0.075f, "loader");
    return true;
}

void SceneTokoKovra::loader(float) {
    loaderSprite->setRotation(loaderSprite->getRotation() + 30);
    if (loaderSprite->getRotation() == 360) loaderSprite->setRotation(0);
}

bool SceneTokoKovra::onWebViewShouldStartLoading(eng::ui::WebView*, const std::string& url) {
    if (isStoreAddress(url)) {
        if (webView) webView->setVisible(false);
        loaderSprite->setVisible(true);
        return true;
    }
    SceneMore::openInBrowser(url);
    return false;
}

void SceneTokoKovra::onWebViewDidFinishLoading(eng::ui::WebView*, const std::string&) {
    firstPagePending = false;
    loaderSprite->setVisible(false);
    if (webView) webView->setVisible(true);
}

void SceneTokoKovra::onWebViewDidFailLoading(eng::ui::WebView*, const std::string&) {
    loaderSprite->setVisible(true);
    if (webView) webView->setVisible(false);
    SceneMore::showConnectionFailed();
}

void SceneTokoKovra::removeWebView() {
    if (!webView) return;
    webView->removeFromParent();
    webView = nullptr;
}

void SceneTokoKovra::buttonCloseCallback(eng::Node*) {
    if (!buttonMenu->isEnabled()) return;
    buttonMenu->setEnabled(false);
    playEffect("sfx/touch", false, false);
    removeWebView();
    nextScene = 0;
    finish();
}

// The page starts anew without a transition; the removed view is never used again.
void SceneTokoKovra::buttonRefreshCallback(eng::Node*) {
    playEffect("sfx/touch", false, false);
    removeWebView();
    KovraScenes::cutTo("SceneTokoKovra");
}

void SceneTokoKovra::finish() {
    if (nextScene == 0) KovraScenes::fadeTo("SceneMenu");
}

void SceneTokoKovra::onKeyPressed(int keyCode) {
    if (keyCode != eng::key::Back || !buttonMenu->isEnabled()) return;
    if (!firstPagePending && webView && webView->canGoBack()) {
        webView->goBack();
        return;
    }
    buttonCloseCallback(closeButton);
}
