#pragma once
// The maker's online store page for this app in the in-app web view, under
// a header, with a close and a refresh button. Pages of the store's own
// domain (the setting store.domain) load inside the view; every other
// address goes to the system browser and the page stays. The Back key walks
// back through the page history first. The store server is the setting
// store.server.
#include <string>

#include "core/KovraScreen.h"

namespace eng {
class ImageMenuItem;
class Menu;
class Scene;
class Sprite;
namespace ui {
class WebView;
}
}

class SceneTokoKovra : public KovraScreen {
public:
    static eng::Scene* scene();

    // Back on its press.
    void onKeyPressed(int keyCode) override;

    virtual void buttonCloseCallback(eng::Node* sender);
    virtual void buttonRefreshCallback(eng::Node* sender);
    void finish();
    // Every 0.075 s: 30 degrees more, and 360 becomes 0.
    void loader(float dt);

    bool onWebViewShouldStartLoading(eng::ui::WebView* view, const std::string& url);
    void onWebViewDidFinishLoading(eng::ui::WebView* view, const std::string& url);
    void onWebViewDidFailLoading(eng::ui::WebView* view, const std::string& url);

    // The store page of a package: store server + "/<package>/android".
    static std::string storeAddress(const std::string& packageName);
    // Whether an address stays in the view: an http or https address whose
    // host is the store's domain or one of its subdomains, as the HTTP
    // client reads it (eng::net::strictHost: no user information, no
    // backslash in the authority, one reading only). Redirects pass here too.
    static bool isStoreAddress(const std::string& url);

    eng::Menu* buttonMenu = nullptr;
    eng::ImageMenuItem* closeButton = nullptr;
    eng::ImageMenuItem* refreshButton = nullptr;
    eng::Sprite* loaderSprite = nullptr;
    eng::ui::WebView* webView = nullptr;   // null once removed
    std::string address;
    bool firstPagePending = true;

    ~SceneTokoKovra() override = default;

protected:
    SceneTokoKovra() = default;
    friend class KovraScreen;   // its factory makes the layer

    void announce() override;
    unsigned inputRules() const override { return KEYS_ONLY; }
    bool addContent() override;
    // A web page opens at once: no entrance to wait for, nothing locked.
    void playOpening() override {}

private:
    void removeWebView();
};
