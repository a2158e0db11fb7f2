#include <gtest/gtest.h>

#include "eng/config.h"
#include "eng/journal.h"
#include "eng/main_queue.h"
#include "eng/ref.h"
#include "eng/web_view.h"
#include "http_server.h"

using namespace eng;
using ui::WebView;

namespace {

struct WebViewFixture : ::testing::Test {
    void SetUp() override {
        Config::reset();
        Journal::instance().clear();
        MainQueue::markMainThread();
        server.route("/a", 200, "<html>a</html>");
        server.route("/b", 200, "<html>b</html>");
        server.route("/gone", 404, "gone");
        // create() returns an autoreleased view; the RefPtr adds a reference of its own, so the
        // view survives a drain of the pool.
        view = RefPtr<WebView>(WebView::create());
        view->setShouldStartHandler([this](WebView*, const std::string& url) {
            asked.push_back(url);
            return url.find("foreign") == std::string::npos;
        });
        view->setFinishHandler([this](WebView*, const std::string& url) { finished.push_back(url); });
        view->setFailHandler([this](WebView*, const std::string& url) { failed.push_back(url); });
    }
    // Releases what the test left in the pool, so that no view or node lives on into the next
    // test.
    void TearDown() override { AutoreleasePool::drain(); }

    // Pumps until the view has finished or failed `n` loads in total.
    bool settle(size_t n) {
        // `n` is the running total for the whole test, not for the latest load. A refused
        // navigation enters neither list, so tests of refusals wait on `asked` instead.
        return kvtest::pumpUntil([&] { return finished.size() + failed.size() >= n && !view->isLoading(); });
    }
    size_t hits(const std::string& path) const {
        size_t n = 0;
        for (const auto& r : server.requests()) n += r.path == path;
        return n;
    }

    kvtest::HttpServer server;
    RefPtr<WebView> view;
    std::vector<std::string> asked, finished, failed;
};

} // namespace

TEST_F(WebViewFixture, APageLoadsOnA2xxAnswerAndFailsOtherwise) {
    const std::string refused = "http://127.0.0.1:" + std::to_string(kvtest::HttpServer::refusedPort()) + "/";
    struct Case {
        std::string url;
        WebView::Page page;
        long status;
    } cases[] = {
        {server.url("/a"), WebView::Page::Loaded, 200},
        {server.url("/gone"), WebView::Page::Failed, 404},
        {refused, WebView::Page::Failed, 0},
    };
    size_t n = 0;
    for (const auto& c : cases) {
        view->loadURL(c.url);
        // `n` still counts the earlier loads here: on the first pass `asked` must be empty after
        // loadURL returns, and then ++n waits for one result.
        EXPECT_EQ(asked.size(), n) << "asked inside loadURL";
        ASSERT_TRUE(settle(++n)) << c.url;
        EXPECT_EQ(asked.back(), c.url);
        EXPECT_EQ(view->page(), c.page) << c.url;
        EXPECT_EQ(view->pageStatus(), c.status) << c.url;
        // A failed page still gives its address through url(), although it gets no entry in the
        // history.
        EXPECT_EQ(view->url(), c.url);
    }
    EXPECT_EQ(finished, std::vector<std::string>{server.url("/a")});
    EXPECT_EQ(failed, (std::vector<std::string>{server.url("/gone"), refused}));
    EXPECT_EQ(view->history(), std::vector<std::string>{server.url("/a")});   // failed pages leave no entry

    std::vector<std::string> ops;
    for (const auto& r : Journal::instance().records("webview")) ops.push_back(r.str("op"));
    EXPECT_EQ(ops, (std::vector<std::string>{"load", "finish", "load", "fail", "load", "fail"}));
}

TEST_F(WebViewFixture, ANavigationAnsweredNoKeepsThePage) {
    server.route("/foreign", 200, "elsewhere");
    view->loadURL(server.url("/a"));
    ASSERT_TRUE(settle(1));
    view->navigate("/foreign");   // relative to the page on show
    kvtest::pumpUntil([&] { return asked.size() == 2; });
    // Gives a fetch that should not happen time to reach the server before the hits are counted.
    kvtest::pumpFor(50);
    EXPECT_EQ(asked.back(), server.url("/foreign"));
    EXPECT_EQ(hits("/foreign"), 0u);
    EXPECT_FALSE(view->isLoading());
    EXPECT_EQ(view->url(), server.url("/a"));
    EXPECT_EQ(view->page(), WebView::Page::Loaded);
    EXPECT_FALSE(view->canGoBack());
    EXPECT_EQ(Journal::instance().records("webview").back().str("op"), "blocked");
}

TEST_F(WebViewFixture, HistoryGoesBackAndReloadFetchesThePageAgain) {
    view->loadURL(server.url("/a"));
    ASSERT_TRUE(settle(1));
    EXPECT_FALSE(view->canGoBack());
    view->navigate(server.url("/b"));
    ASSERT_TRUE(settle(2));
    EXPECT_TRUE(view->canGoBack());

    view->goBack();
    ASSERT_TRUE(settle(3));
    // The history is still /a, /b, with the index moved from 1 to 0.
    EXPECT_EQ(view->url(), server.url("/a"));
    EXPECT_FALSE(view->canGoBack());
    EXPECT_EQ(view->history().size(), 2u);   // /b stays ahead
    view->goBack();                          // nothing earlier: nothing happens
    kvtest::pumpFor(50);
    // The three questions were for /a, /b and the way back to /a; the second goBack() asked
    // nothing.
    EXPECT_EQ(asked.size(), 3u);

    view->reload();
    ASSERT_TRUE(settle(4));
    // First load, going back and reload: each fetched the page from the server, so going back does
    // not reuse the earlier answer.
    EXPECT_EQ(hits("/a"), 3u);
    EXPECT_EQ(asked.back(), server.url("/a"));
    EXPECT_EQ(view->historyIndex(), 0);

    view->navigate(server.url("/b"));   // a new page drops what lay ahead
    ASSERT_TRUE(settle(5));
    // The old /b ahead was dropped and the new one appended, which leaves two entries and not
    // three.
    EXPECT_EQ(view->history(), (std::vector<std::string>{server.url("/a"), server.url("/b")}));
}

TEST_F(WebViewFixture, EveryRedirectHopIsANavigation) {
    kvtest::HttpRoute toB;
    toB.status = 302;
    toB.headers = {{"Location", "/b"}};
    kvtest::HttpRoute away = toB;
    away.headers = {{"Location", "/foreign"}};
    server.route("/r", toB);
    server.route("/away", away);

    view->loadURL(server.url("/r"));
    ASSERT_TRUE(settle(1));
    EXPECT_EQ(asked, (std::vector<std::string>{server.url("/r"), server.url("/b")}));
    EXPECT_EQ(finished, std::vector<std::string>{server.url("/b")});
    EXPECT_EQ(view->history(), std::vector<std::string>{server.url("/b")});

    // A hop answered no ends its load as a failed one, at the address that
    // redirected: the fail handler runs once, nothing is fetched from the
    // refused address, and the history keeps the earlier page.
    Journal::instance().clear();
    view->navigate(server.url("/away"));
    ASSERT_TRUE(settle(2));
    EXPECT_EQ(asked.size(), 4u);
    EXPECT_EQ(failed, std::vector<std::string>{server.url("/away")});
    EXPECT_EQ(finished.size(), 1u);
    EXPECT_EQ(view->page(), WebView::Page::Failed);
    EXPECT_EQ(view->url(), server.url("/away"));
    EXPECT_EQ(hits("/foreign"), 0u);
    EXPECT_EQ(view->history(), std::vector<std::string>{server.url("/b")});
    std::vector<std::string> ops;
    for (const Record& r : Journal::instance().records("webview")) ops.push_back(r.str("op") + " " + r.str("error"));
    EXPECT_EQ(ops, (std::vector<std::string>{"load ", "blocked ", "fail redirect refused"}));
    kvtest::pumpFor(50);
    EXPECT_EQ(failed.size(), 1u) << "one failure only";
}

TEST_F(WebViewFixture, AViewGoneOrRemovedByItsHandlerIsSafe) {
    kvtest::HttpRoute slow;
    slow.body = "slow";
    slow.delayMs = 150;
    server.route("/slow", slow);

    // Released while loading: nothing is called afterwards.
    view->loadURL(server.url("/slow"));
    // Waits until the load is under way, so that the release falls within the 150 ms delay.
    ASSERT_TRUE(kvtest::pumpUntil([&] { return view->isLoading(); }));
    view.reset();
    AutoreleasePool::drain();
    // Longer than the delay, so an answer to the released view would have arrived by now.
    kvtest::pumpFor(300);
    EXPECT_TRUE(finished.empty() && failed.empty());

    // Removed from its parent by its own finish handler (the store page
    // rebuilds its scene that way).
    RefPtr<Node> parent(Node::create());
    WebView* child = WebView::create();
    parent->addChild(child);
    // Drops the pool's reference and leaves the parent as the only owner, so removal in the
    // handler gives up the last reference while the view is still calling it.
    AutoreleasePool::drain();
    bool done = false;
    child->setFinishHandler([&](WebView* v, const std::string&) {
        v->removeFromParent();
        done = true;
    });
    // This view has no should-start handler, and the load goes ahead without one.
    child->loadURL(server.url("/a"));
    ASSERT_TRUE(kvtest::pumpUntil([&] { return done; }));
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}
