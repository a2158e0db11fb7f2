#pragma once
// An in-app web view. It renders no HTML: the desktop draws it as a panel
// with the page's address. Pages are fetched with the engine's HTTP client;
// a page counts as loaded on a 2xx answer and as failed otherwise.
//
// Every navigation (loadURL, reload, goBack, a tapped link through
// navigate, and each redirect on the way) first asks the should-start
// handler on the main thread at a later drain of the main-thread queue,
// never inside the call; answering false keeps the view where it is (for a
// redirect on the way, the load fails: "fail" with error "redirect
// refused" for the address that redirected, and the fail handler). Only
// the latest navigation asked for goes on; one that is allowed replaces a
// load still running. History holds the pages that finished loading.
//
// Journal ev "webview": op "load" (allowed, request sent), "finish",
// "fail" (with status, and error when no answer came), "blocked"; the
// address masked as the HTTP client masks it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "eng/net/http_client.h"
#include "eng/node.h"

namespace eng::ui {

class WebView : public Node {
public:
    static WebView* create();   // autoreleased
    ~WebView() override;

    using ShouldStartHandler = std::function<bool(WebView* view, const std::string& url)>;
    using PageHandler = std::function<void(WebView* view, const std::string& url)>;
    // No should-start handler means every navigation may go on.
    void setShouldStartHandler(ShouldStartHandler h) { shouldStart_ = std::move(h); }
    void setFinishHandler(PageHandler h) { onFinish_ = std::move(h); }
    void setFailHandler(PageHandler h) { onFail_ = std::move(h); }

    void loadURL(const std::string& url);
    // As if a link on the page were tapped. An address starting with "/" is
    // taken relative to the current page's scheme and host.
    void navigate(const std::string& url);
    // Loads the current page again (the last address tried, when no page
    // has loaded yet).
    void reload();
    bool canGoBack() const { return index_ > 0; }
    void goBack();   // nothing when there is no earlier page
    // Drops pending navigations and the running load; the page stays.
    void stopLoading();

    void setScaleToFit(bool on) { scaleToFit_ = on; }
    bool scalesToFit() const { return scaleToFit_; }

    enum class Page { None, Loaded, Failed };
    Page page() const { return page_; }
    bool isLoading() const { return loading_; }
    // The address being loaded, else the page on show (loaded or failed).
    const std::string& url() const { return loading_ ? loadingUrl_ : pageUrl_; }

    // A panel with the address, clipped to the view.
    void draw(Canvas& canvas) const override;
    bool clipRect(Rect& out) const override;
    long pageStatus() const { return pageStatus_; }   // 0 when no answer came
    const std::vector<std::string>& history() const { return history_; }
    int historyIndex() const { return index_; }

protected:
    WebView();

private:
    enum class Kind { New, Reload, Back };
    void request(Kind kind, std::string url);
    void begin(Kind kind, const std::string& url, int hops);
    void answered(Kind kind, const std::string& url, int hops, const net::HttpResponse& r);
    // The page at url failed: its state, the "fail" record and the handler.
    void failed(const std::string& url, int status, const std::string& error);
    std::string resolve(const std::string& url) const;

    ShouldStartHandler shouldStart_;
    PageHandler onFinish_;
    PageHandler onFail_;
    bool scaleToFit_ = false;

    Page page_ = Page::None;
    std::string pageUrl_;
    long pageStatus_ = 0;
    bool loading_ = false;
    std::string loadingUrl_;
    std::vector<std::string> history_;
    int index_ = -1;

    uint64_t askStamp_ = 0;    // the latest navigation asked for
    uint64_t loadStamp_ = 0;   // the load running
    net::RequestId requestId_ = 0;
    std::shared_ptr<int> alive_;   // queued steps hold it weakly
};

} // namespace eng::ui
