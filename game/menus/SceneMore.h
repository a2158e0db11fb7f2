#pragma once
// The page of the maker's other apps in the in-app web view, under a
// header, with a close and a reload button. The first page loads inside the
// view; once it has finished, any further navigation goes to the system
// browser and the scene starts anew on the brand page. The brand server is
// the configuration's setting brand.server.
#include <string>

#include "core/KovraScreen.h"
#include "eng/geometry.h"
#include "eng/menu_item.h"
#include "eng/web_view.h"

namespace eng {
class ImageMenuItem;
class Menu;
class Scene;
class Sprite;
}

class SceneMore : public KovraScreen {
public:
    static eng::Scene* scene();

    // Back on its press closes the page.
    void onKeyPressed(int keyCode) override;

    void buttonCloseCb(eng::Node* sender);
    void buttonReloadCb(eng::Node* sender);
    void finish();

    bool onWebViewShouldStartLoading(eng::ui::WebView* view, const std::string& url);
    void onWebViewDidFinishLoading(eng::ui::WebView* view, const std::string& url);
    void onWebViewDidFailLoading(eng::ui::WebView* view, const std::string& url);

    // The brand page's address for a language: "?lang=id" for 0, "?lang=en"
    // for 1, no query for any other value.
    static std::string brandAddress(int language);

    // The scheme of an address in lower case, or "" when it has none.
    static std::string schemeOf(const std::string& url);
    // Hands an address to the system browser when its scheme is http,
    // https, market or mailto; any other is logged and dropped. Answers
    // whether it was handed on.
    static bool openInBrowser(const std::string& url);
    // What both web pages build the same way.
    static eng::Sprite* makeLoader(eng::Color3B colour, float scale);
    static eng::ImageMenuItem* makePulsingButton(const char* file, eng::MenuItem::Callback callback, eng::Vec2 at);
    // The view with the three page callbacks of `page` (either web page).
    template <class Page> static eng::ui::WebView* makeWebView(Page* page) {
        eng::ui::WebView* v = makeWebView();
        v->setShouldStartHandler([page](eng::ui::WebView* view, const std::string& url) {
            return page->onWebViewShouldStartLoading(view, url);
        });
        v->setFinishHandler(
            [page](eng::ui::WebView* view, const std::string& url) { page->onWebViewDidFinishLoading(view, url); });
        v->setFailHandler(
            [page](eng::ui::WebView* view, const std::string& url) { page->onWebViewDidFailLoading(view, url); });
        return v;
    }
    static eng::ui::WebView* makeWebView();
    static void showConnectionFailed();

    eng::Menu* buttonMenu = nullptr;
    eng::ImageMenuItem* closeButton = nullptr;
    eng::ImageMenuItem* reloadButton = nullptr;
    eng::Sprite* loader = nullptr;
    eng::ui::WebView* webView = nullptr;   // null once removed
    std::string pageAddress;
    int loaded = 0;

    ~SceneMore() override = default;

protected:
    SceneMore() = default;
    friend class KovraScreen;   // its factory makes the layer

    void announce() override;
    unsigned inputRules() const override { return KEYS_ONLY; }
    bool addContent() override;
    // A web page opens at once: no entrance to wait for, nothing locked.
    void playOpening() override {}
};
