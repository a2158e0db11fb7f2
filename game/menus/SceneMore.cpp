#include "menus/SceneMore.h"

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
#include "eng/director.h"
#include "eng/log.h"
#include "eng/menu.h"
#include "eng/message_box.h"
#include "eng/scene.h"
#include "eng/sprite.h"
#include "eng/touch.h"
#include "eng/web_view.h"

// Added without the tag 1: no dialog ever opens over a web page.
eng::Scene* SceneMore::scene() { return sceneOf<SceneMore>(false); }

namespace {
const bool registered = KovraScenes::registerScene("SceneMore", [] { return SceneMore::scene(); });

const char* const kBrandServer = "http://127.0.0.1:9";   // the shipped value lives in the configuration
} // namespace

std::string SceneMore::schemeOf(const std::string& url) {
    const size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return "";
    std::string scheme;
    for (size_t i = 0; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(url[i]);
        const bool ok = std::isalpha(c) || (i > 0 && (std::isdigit(c) || c == '+' || c == '-' || c == '.'));
        if (!ok) return "";
        scheme += static_cast<char>(std::tolower(c));
    }
    return scheme;
}

std::string SceneMore::brandAddress(int language) {
    const std::string page = eng::Config::get("brand.server", kBrandServer) + "/brand/tobrel";
    if (language == 0) return page + "?lang=id";
    if (language == 1) return page + "?lang=en";
    return page;
}

bool SceneMore::openInBrowser(const std::string& url) {
    const std::string scheme = schemeOf(url);
    if (scheme == "http" || scheme == "https" || scheme == "market" || scheme == "mailto") {
        GlobalVar::jniShowUrl(url.c_str());
        return true;
    }
    // The address came from a page; only its scheme is worth a line.
    eng::logf("web page: an address with the scheme \"%s\" is not opened", scheme.c_str());
    return false;
}

eng::Sprite* SceneMore::makeLoader(eng::Color3B colour, float scale) {
    eng::Sprite* s = KovraRes::createSprite("internal/Loader.png", true);
    s->setColor(colour);
    s->setPosition(GlobalVar::boxPoint(512, 324));
    s->setScale(scale);
    return s;
}

eng::ImageMenuItem* SceneMore::makePulsingButton(const char* file, eng::MenuItem::Callback callback, eng::Vec2 at) {
    eng::ImageMenuItem* b = KovraRes::createButton(file, std::move(callback), 0, 1);
    b->setPosition(at);
    using namespace eng;
    b->runAction(act::forever(act::sequence(act::scaleTo(1.0f, 1.0f), act::scaleTo(1.0f, 0.8f))));
    return b;
}

// The full width and the lowest 643 units of the window, hidden until a page has loaded.
eng::ui::WebView* SceneMore::makeWebView() {
    eng::ui::WebView* v = eng::ui::WebView::create();
    v->setAnchorPoint({0.5f, 0.5f});
    v->setPosition(GlobalVar::boxPoint(512, 321.5f));
    v->setContentSize({eng::Director::instance().getVisibleSize().width, 643});
    v->setScaleToFit(true);
    v->setVisible(false);
    return v;
}

// The title and the message are the way round the players know them.
void SceneMore::showConnectionFailed() {
    eng::messageBox("Connection Failed", "Could not connect to server.\nCheck your internet connection");
}

void SceneMore::announce() {
    KovraAnalytics::logScreen("SceneMore");
    KovraAds::hideBanner();
}

bool SceneMore::addContent() {
    loaded = 0;

    addChild(eng::ColorLayer::create(eng::Color4B(255, 255, 255, 255)));

    const int language = GlobalVar::language;
    pageAddress = brandAddress(language);
    if (language == 0 || language == 1) {
        eng::Sprite* header = KovraRes::createSprite(
            language == 0 ? "internal/MoreApps/ID_HeaderMore.png" : "internal/MoreApps/EN_HeaderMore.png", true);
        header->setPosition(GlobalVar::boxPoint(512, 698));
        addChild(header, 4);
    }

    loader = makeLoader(eng::Color3B(255, 102, 0), 0.75f);
    using namespace eng;
    loader->runAction(act::forever(act::sequence(act::delay(0.075f), act::rotateBy(0.0f, 30.0f))));
    addChild(loader, 10);

    closeButton = makePulsingButton("internal/ButtonClose.png", [this](Node* s) { buttonCloseCb(s); }, {44, 726});
    reloadButton = makePulsingButton("internal/ButtonReload.png", [this](Node* s) { buttonReloadCb(s); },
                                     GlobalVar::rightPoint(980, 726));
    buttonMenu = Menu::create({closeButton, reloadButton});
    buttonMenu->setPosition(0, 0);
    addChild(buttonMenu, 5);

    webView = SceneMore::makeWebView(this);
    webView->loadURL(pageAddress);
    addChild(webView, 0);
    return true;
}

// After the first page, a navigation leaves through the browser and the
// scene starts anew on the brand page.
bool SceneMore::onWebViewShouldStartLoading(eng::ui::WebView*, const std::string& url) {
    if (loaded == 1) {
        openInBrowser(url);
        loaded = 0;
        KovraScenes::cutTo("SceneMore");
    } else {
        if (webView) webView->setVisible(false);
        loader->setVisible(true);
    }
    return true;
}

void SceneMore::onWebViewDidFinishLoading(eng::ui::WebView*, const std::string&) {
    loader->setVisible(false);
    if (webView) webView->setVisible(true);
    loaded = 1;
}

void SceneMore::onWebViewDidFailLoading(eng::ui::WebView*, const std::string&) {
    loader->setVisible(true);
    if (webView) webView->setVisible(false);
    showConnectionFailed();
}

void SceneMore::buttonCloseCb(eng::Node*) {
    if (!buttonMenu->isEnabled()) return;
    buttonMenu->setEnabled(false);
    playEffect("sfx/touch", false, false);
    if (webView) {
        webView->removeFromParent();
        webView = nullptr;
    }
    nextScene = 0;
    finish();
}

void SceneMore::buttonReloadCb(eng::Node*) {
    loaded = 0;
    playEffect("sfx/touch", false, false);
    if (webView) webView->loadURL(pageAddress);
}

void SceneMore::finish() {
    if (nextScene == 0) KovraScenes::fadeTo("SceneMenu");
}

void SceneMore::onKeyPressed(int keyCode) {
    if (keyCode == eng::key::Back) buttonCloseCb(closeButton);
}
