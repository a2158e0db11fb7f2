// The brand page and the store page against a web server on 127.0.0.1,
// with the Java side in test mode for the package name: the addresses,
// loading, finish and failure, where later navigations go, Back, Close,
// Reload and Refresh, and the store page's loader.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/GlobalVar.h"
#include "core/KovraRes.h"
#include "eng/config.h"
#include "eng/menu.h"
#include "eng/sprite.h"
#include "eng/web_view.h"
#include "game/jvm_on.h"
#include "game/parents_helpers.h"
#include "http_server.h"
#include "menus/SceneMore.h"
#include "menus/SceneTokoKovra.h"

namespace {

namespace side = eng::jni::side;
const std::string kPackage = "com.kovralabs.quopalindo";
const std::string kStorePath = "/" + kPackage + "/android";

class WebPages : public kvtest::JvmOn<kvtest::ParentsFixture> {
protected:
    void SetUp() override {
        JvmOn::SetUp();
        if (HasFatalFailure()) return;
        side::answer("com/kovralabs/wrapper/CreativeWrapper", "getPackageName", kPackage);
        server_.route("/brand/tobrel", 200, "<html>brand</html>");
        server_.route(kStorePath, 200, "<html>store</html>");
        server_.route("/elsewhere", 200, "<html>elsewhere</html>");
        server_.route("/shop/item", 200, "<html>item</html>");
        configure();
    }

    // Called again after prepare(), which brings the shipped configuration back.
    void configure() {
        eng::Config::set("brand.server", server_.url(""));
        eng::Config::set("store.server", server_.url(""));
        eng::Config::set("store.domain", "127.0.0.1");
    }

    template <class T> T* page() const { return dynamic_cast<T*>(h().scene() ? h().scene()->mainLayer() : nullptr); }

    size_t hits(const std::string& path) const {
        size_t n = 0;
        for (const auto& r : server_.requests()) n += r.path == path;
        return n;
    }

    size_t webviewOps(const std::string& op) const {
        size_t n = 0;
        for (const eng::Record& r : h().journal("webview")) n += r.str("op") == op;
        return n;
    }

    bool loadedOnce() {
        return framesUntil([&] { return webviewOps("finish") + webviewOps("fail") >= 1; });
    }

    // Menu leaves: fades to the menu.
    size_t menuLeaves() const {
        size_t n = 0;
        for (const eng::Record& r : h().journal("scene"))
            n += r.str("op") == "replace" && r.str("layer") == "SceneMenu";
        return n;
    }

    std::string headerFile() const {
        for (eng::Sprite* s : h().findAllByClass<eng::Sprite>())
            if (s->getFile().find("Header") != std::string::npos) return s->getFile().substr(KovraRes::respath.size());
        return "";
    }

    kvtest::HttpServer server_;
};

TEST_F(WebPages, TheBrandPageAsksForTheLanguageOfTheGame) {
    struct Case {
        int language;
        std::string query, header;
    } cases[] = {
        {0, "lang=id", "internal/MoreApps/ID_HeaderMore.png"},
        {1, "lang=en", "internal/MoreApps/EN_HeaderMore.png"},
        {7, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        prepare();
        configure();
        GlobalVar::language = c.language;
        const size_t before = server_.requestCount();
        start(SceneMore::scene());
        ASSERT_TRUE(loadedOnce());
        ASSERT_EQ(server_.requestCount(), before + 1);
        EXPECT_EQ(server_.requests().back().path, "/brand/tobrel");
        EXPECT_EQ(server_.requests().back().query, c.query);
        EXPECT_EQ(headerFile(), c.header);
        EXPECT_EQ(h().scene()->getChildByTag(1), nullptr) << "the page layer carries no tag";
    }
}

TEST_F(WebPages, TheStorePageAsksForThePackageUnderTheLanguageHeader) {
    const std::pair<int, std::string> cases[] = {{0, "internal/KovraStore/ID_HeaderStore.png"},
                                                 {1, "internal/KovraStore/EN_HeaderStore.png"},
                                                 {7, "internal/KovraStore/ID_HeaderStore.png"}};
    for (const auto& [language, header] : cases) {
        SCOPED_TRACE(language);
        prepare();
        configure();
        GlobalVar::language = language;
        start(SceneTokoKovra::scene());
        ASSERT_TRUE(loadedOnce());
        EXPECT_EQ(server_.requests().back().target, kStorePath);
        EXPECT_EQ(headerFile(), header);
    }
}

TEST_F(WebPages, LoaderUntilTheFirstPageThenTheViewOrAMessageOnFailure) {
    for (bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failure" : "finish");
        prepare();
        configure();
        server_.route("/brand/tobrel", kvtest::HttpRoute{fails ? 500 : 200, "page", {}, 300});
        start(SceneMore::scene());
        SceneMore* m = page<SceneMore>();
        ASSERT_NE(m, nullptr);
        h().frames(3);
        EXPECT_TRUE(m->loader->isVisible());
        EXPECT_FALSE(m->webView->isVisible());
        ASSERT_TRUE(loadedOnce());
        h().seconds(1.0);
        EXPECT_EQ(m->loader->isVisible(), fails);
        EXPECT_EQ(m->webView->isVisible(), !fails);
        EXPECT_EQ(m->loaded, fails ? 0 : 1);
        const auto boxes = h().journal("messagebox");
        ASSERT_EQ(boxes.size(), fails ? 1u : 0u);
        if (fails) {
            EXPECT_EQ(boxes[0].str("message"), "Connection Failed");
            EXPECT_EQ(boxes[0].str("title"), "Could not connect to server.\nCheck your internet connection");
            const float angle = m->loader->getRotation();
            h().seconds(0.3);
            EXPECT_NE(m->loader->getRotation(), angle) << "the loader keeps turning";
        }
    }
}

TEST_F(WebPages, OnTheBrandPageARedirectStaysButALaterLinkLeavesAndStartsAnew) {
    server_.route("/brand/tobrel",
                  kvtest::HttpRoute{302, "", {{"Location", server_.url("/elsewhere")}}});
    start(SceneMore::scene());
    ASSERT_TRUE(loadedOnce());
    SceneMore* m = page<SceneMore>();
    EXPECT_EQ(m->loaded, 1);
    EXPECT_EQ(m->webView->url(), server_.url("/elsewhere")) << "the redirect loaded inside the view";
    EXPECT_TRUE(browserUrls().empty());

    struct Case {
        std::string url;
        bool toBrowser;
    } cases[] = {
        {server_.url("/shop/item"), true},
        {"mailto:hello@example.invalid", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"intent://scan/#Intent;scheme=zxing;end", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        m = page<SceneMore>();
        ASSERT_NE(m, nullptr);
        ASSERT_EQ(m->loaded, 1);
        eng::Journal::instance().clear();
        const size_t brand = hits("/brand/tobrel");
        m->webView->navigate(c.url);
        ASSERT_TRUE(framesUntil([&] { return !switches().empty(); }, 2));
        EXPECT_EQ(browserUrls(), c.toBrowser ? std::vector<std::string>{c.url} : std::vector<std::string>{});
        EXPECT_EQ(switches()[0].layer, "SceneMore");
        EXPECT_EQ(switches()[0].transition, "none");
        EXPECT_NE(page<SceneMore>(), m) << "a new scene";
        ASSERT_TRUE(framesUntil([&] { return page<SceneMore>()->loaded == 1; }));
        EXPECT_EQ(hits("/brand/tobrel"), brand + 1) << "the brand page loads again";
    }
}

TEST_F(WebPages, ReloadLoadsTheBrandPageAgainInPlace) {
    start(SceneMore::scene());
    ASSERT_TRUE(loadedOnce());
    SceneMore* m = page<SceneMore>();
    h().tap(2 * GlobalVar::relativeSize.x + 980, 726);
    EXPECT_EQ(m->loaded, 0);
    ASSERT_TRUE(framesUntil([&] { return m->loaded == 1; }));
    EXPECT_EQ(hits("/brand/tobrel"), 2u);
    EXPECT_TRUE(switches().empty());
    EXPECT_TRUE(browserUrls().empty()) << "the reload is not a later link";
    EXPECT_EQ(soundNames(), std::vector<std::string>{"sfx/touch"});
}

TEST_F(WebPages, OnlyTheStoresOwnHostStaysInTheView) {
    start(SceneTokoKovra::scene());
    ASSERT_TRUE(loadedOnce());
    SceneTokoKovra* t = page<SceneTokoKovra>();
    ASSERT_FALSE(t->firstPagePending);

    // In the domain: the loader shows while the page loads inside the view.
    t->webView->navigate("/shop/item");
    ASSERT_TRUE(framesUntil([&] { return webviewOps("load") == 2; }, 2));
    EXPECT_TRUE(t->loaderSprite->isVisible());
    EXPECT_FALSE(t->webView->isVisible());
    ASSERT_TRUE(framesUntil([&] { return webviewOps("finish") == 2; }));
    EXPECT_EQ(t->webView->url(), server_.url("/shop/item"));
    EXPECT_TRUE(t->webView->isVisible());
    EXPECT_FALSE(t->loaderSprite->isVisible());

    const std::string port = std::to_string(server_.port());
    struct Case {
        std::string url;
        bool toBrowser;
    } cases[] = {
        {"http://127.0.0.1.evil.example:" + port + "/x", true},   // a longer host
        {"http://evil.example/?r=127.0.0.1", true},               // the domain in the query
        {"http://evil.example/127.0.0.1/", true},
        {"market://details?id=" + kPackage, true},
        {"javascript:alert(1)", false},
        {"file:///data/data/" + kPackage, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        eng::Journal::instance().clear();
        const size_t requests = server_.requestCount();
        t->webView->navigate(c.url);
        ASSERT_TRUE(framesUntil([&] { return webviewOps("blocked") == 1; }, 2)) << "answered no";
        h().frames(5);
        EXPECT_EQ(browserUrls(), c.toBrowser ? std::vector<std::string>{c.url} : std::vector<std::string>{});
        EXPECT_EQ(t->webView->url(), server_.url("/shop/item")) << "the page stays";
        EXPECT_TRUE(t->webView->isVisible());
        EXPECT_EQ(server_.requestCount(), requests);
        EXPECT_TRUE(switches().empty());
    }
}

TEST(StoreAddress, KeepsTheDomainAndItsSubdomainsOnly) {
    eng::Config::reset();
    eng::Config::set("store.domain", "store.example");
    const std::pair<const char*, bool> cases[] = {
        {"https://store.example/app/android", true},
        {"http://store.example:8443/x", true},
        {"https://shop.store.example/x?y=1#z", true},
        {"HTTPS://STORE.Example/", true},
        {"https://buyer@store.example/", false},   // user information: outside, as for browsers
        {"https://store.example", true},
        {"https://evilstore.example/", false},
        {"https://store.example.evil/", false},
        {"https://evil.example/?u=https://store.example/", false},
        {"https://evil.example/store.example", false},
        {"https://store.example@evil.example/", false},
        {"https://evil.example\\@store.example/", false},
        {"http://store.example\\@evil.example/page", false},   // the client fetches evil.example
        {"http://store.example\\evil.example/", false},
        {"ftp://store.example/", false},
        {"javascript://store.example/%0Aalert(1)", false},
        {"store.example/app", false},
        {"", false},
    };
    for (const auto& [url, keep] : cases) EXPECT_EQ(SceneTokoKovra::isStoreAddress(url), keep) << url;
}

// The store page sent to another host through an address that a loose
// reading takes for the store's (a backslash before "@"), and through a
// redirect of the store's own server: nothing is fetched from the other
// host, and the redirect ends the load as a failure (loader and message
// box), not a loader that turns for ever.
TEST_F(WebPages, TheStorePageLoadsNothingFromAnotherHost) {
    kvtest::HttpServer other;   // "localhost": a host outside the store's domain
    other.route("*", 200, "<html>other</html>");
    const std::string otherBase = "http://localhost:" + std::to_string(other.port());
    server_.route("/hop", kvtest::HttpRoute{302, "", {{"Location", otherBase + "/page"}}});
    start(SceneTokoKovra::scene());
    ASSERT_TRUE(loadedOnce());
    SceneTokoKovra* t = page<SceneTokoKovra>();

    const std::string backslash = server_.url("") + "\\@localhost:" + std::to_string(other.port()) + "/page";
    eng::Journal::instance().clear();
    t->webView->navigate(backslash);
    ASSERT_TRUE(framesUntil([&] { return webviewOps("blocked") == 1; }, 2));
    h().frames(5);
    EXPECT_EQ(browserUrls(), std::vector<std::string>{backslash});
    EXPECT_EQ(webviewOps("load"), 0u);
    EXPECT_EQ(t->webView->url(), server_.url(kStorePath)) << "the page stays";

    eng::Journal::instance().clear();
    t->webView->navigate("/hop");
    ASSERT_TRUE(framesUntil([&] { return webviewOps("fail") == 1; }));
    EXPECT_EQ(webviewOps("blocked"), 1u);
    EXPECT_EQ(webviewOps("finish"), 0u);
    EXPECT_FALSE(t->webView->isLoading());
    EXPECT_TRUE(t->loaderSprite->isVisible());
    EXPECT_FALSE(t->webView->isVisible());
    const auto boxes = h().journal("messagebox");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].str("message"), "Connection Failed");
    h().frames(5);
    EXPECT_EQ(other.requestCount(), 0u) << "fetched from the other host";
}

TEST_F(WebPages, StoreBackClosesWhilePendingGoesBackThroughHistoryThenCloses) {
    // The first page still on its way: Back closes.
    server_.route(kStorePath, kvtest::HttpRoute{200, "slow", {}, 1500});
    start(SceneTokoKovra::scene());
    SceneTokoKovra* pending = page<SceneTokoKovra>();   // alive through the fade
    h().frames(3);
    h().keyPress(6);
    h().frames(1);
    EXPECT_EQ(menuLeaves(), 1u);
    EXPECT_EQ(pending->webView, nullptr) << "the view left with the page";

    // Two pages seen: the first Back goes back, the second closes.
    prepare();
    configure();
    server_.route(kStorePath, 200, "store");
    start(SceneTokoKovra::scene());
    ASSERT_TRUE(loadedOnce());
    SceneTokoKovra* t = page<SceneTokoKovra>();
    t->webView->navigate("/shop/item");
    ASSERT_TRUE(framesUntil([&] { return webviewOps("finish") == 2; }));
    ASSERT_TRUE(t->webView->canGoBack());
    h().keyPress(6);
    ASSERT_TRUE(framesUntil([&] { return webviewOps("finish") == 3; }));
    EXPECT_EQ(t->webView->url(), server_.url(kStorePath));
    EXPECT_EQ(menuLeaves(), 0u);
    EXPECT_TRUE(switches().empty());
    h().keyRelease(6);   // the release does nothing
    h().keyPress(6);
    h().frames(1);
    EXPECT_EQ(menuLeaves(), 1u);
}

TEST_F(WebPages, CloseTwiceOrCloseThenBackLeavesOnce) {
    struct Case {
        const char* name;
        bool store;
        bool thenBack;
    } cases[] = {{"brand, close twice", false, false},
                 {"brand, close then back", false, true},
                 {"store, close twice", true, false},
                 {"store, close then back", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prepare();
        configure();
        start(c.store ? SceneTokoKovra::scene() : SceneMore::scene());
        ASSERT_TRUE(loadedOnce());
        // Held before leaving: the page stays alive through the fade.
        eng::Menu* menu = c.store ? page<SceneTokoKovra>()->buttonMenu : page<SceneMore>()->buttonMenu;
        h().tap(44, 726);
        if (c.thenBack)
            h().keyPress(6);
        else
            h().tap(44, 726);
        h().frames(2);
        EXPECT_EQ(menuLeaves(), 1u);
        EXPECT_EQ(soundNames(), std::vector<std::string>{"sfx/touch"});
        EXPECT_FALSE(menu->isEnabled());
        EXPECT_TRUE(h().findAllByClass<eng::ui::WebView>().empty()) << "the view is removed";
    }
}

TEST_F(WebPages, RefreshThenBackInOneFrameNeverTouchesTheRemovedView) {
    start(SceneTokoKovra::scene());
    ASSERT_TRUE(loadedOnce());
    SceneTokoKovra* t = page<SceneTokoKovra>();
    t->webView->navigate("/shop/item");
    ASSERT_TRUE(framesUntil([&] { return webviewOps("finish") == 2; }));

    // Refresh and a Back in the same frame: the view has gone, so Back closes.
    t->buttonRefreshCallback(t->refreshButton);
    EXPECT_EQ(t->webView, nullptr);
    t->onKeyPressed(6);
    h().frames(1);
    EXPECT_EQ(menuLeaves(), 1u);
}

// A test of its own, so that its server never sees the transfer that the
// removed view abandoned above (it may or may not have left before the cancel).
TEST_F(WebPages, RefreshRebuildsTheStorePage) {
    start(SceneTokoKovra::scene());
    ASSERT_TRUE(loadedOnce());
    h().tap(2 * GlobalVar::relativeSize.x + 980, 726);
    ASSERT_TRUE(framesUntil([&] { return !switches().empty(); }, 1));
    EXPECT_EQ(switches()[0].layer, "SceneTokoKovra");
    EXPECT_EQ(switches()[0].transition, "none");
    ASSERT_TRUE(framesUntil([&] { return webviewOps("finish") == 2; }));
    EXPECT_EQ(hits(kStorePath), 2u) << "loaded again by the new page";
    EXPECT_TRUE(page<SceneTokoKovra>()->firstPagePending == false);
}

TEST_F(WebPages, TheStoreLoaderTurnsInThirtiesAndWrapsTo0) {
    start(SceneTokoKovra::scene());
    SceneTokoKovra* t = page<SceneTokoKovra>();
    std::set<float> seen;
    bool wrapped = false;
    float last = t->loaderSprite->getRotation();
    for (int i = 0; i < 240; ++i) {
        h().frames(1);
        const float now = t->loaderSprite->getRotation();
        seen.insert(now);
        if (last == 330 && now == 0) wrapped = true;
        last = now;
    }
    EXPECT_TRUE(wrapped);
    EXPECT_EQ(seen.count(360.0f), 0u);
    EXPECT_EQ(seen.size(), 12u) << "0, 30, ..., 330";
    EXPECT_EQ(*seen.rbegin(), 330.0f);
}

} // namespace
