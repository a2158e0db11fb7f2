#include "eng/web_view.h"

#include <algorithm>

#include "eng/canvas.h"
#include "eng/files.h"
#include "eng/fonts.h"
#include "eng/journal.h"
#include "eng/main_queue.h"

namespace eng::ui {

namespace {

// Ten redirects are followed, making eleven requests; if the eleventh also redirects, the load
// fails.
constexpr int kMaxRedirects = 10;

void record(const char* op, const std::string& url, std::vector<Journal::Field> extra = {}) {
    std::vector<Journal::Field> fields{{"op", std::string(op)}, {"url", net::maskSecrets(url)}};
    for (auto& f : extra) fields.push_back(std::move(f));
    journal("webview", std::move(fields));
}

// "scheme://host[:port]" of an absolute address, empty otherwise.
std::string originOf(const std::string& url) {
    size_t scheme = url.find("://");
    if (scheme == std::string::npos) return {};
    // With nothing after the host, slash is npos and substr keeps the whole string.
    size_t slash = url.find_first_of("/?#", scheme + 3);
    return url.substr(0, slash);
}

} // namespace

WebView* WebView::create() {
    auto* v = new WebView();
    v->init();
    v->autorelease();
    return v;
}

// Only a lifetime token: callbacks hold it weakly, and it expires with the view, so they can test
// it before touching any member.
WebView::WebView() : alive_(std::make_shared<int>(0)) {}

WebView::~WebView() {
    if (requestId_) net::HttpClient::cancel(requestId_);
}

void WebView::loadURL(const std::string& url) { request(Kind::New, url); }

void WebView::navigate(const std::string& url) { request(Kind::New, resolve(url)); }

void WebView::reload() {
    // The page on show, or the one still loading when none has been shown.
    std::string target = page_ != Page::None ? pageUrl_ : loadingUrl_;
    if (target.empty()) return;
    request(Kind::New, target);
}

void WebView::goBack() {
    if (!canGoBack()) return;
    // index_ does not move yet; answered lowers it only once the page has loaded, so a failed step
    // back keeps the place in history.
    request(Kind::Back, history_[static_cast<size_t>(index_ - 1)]);
}

void WebView::stopLoading() {
    // The first stamp drops a request still waiting in the main queue, the second an answer that
    // arrives despite the cancel.
    ++askStamp_;
    ++loadStamp_;
    if (requestId_) net::HttpClient::cancel(requestId_);
    requestId_ = 0;
    loading_ = false;
    loadingUrl_.clear();
}

std::string WebView::resolve(const std::string& url) const {
    // Only a path with a single leading slash is completed. Everything else, including "//host",
    // is returned as it came.
    if (url.empty() || url[0] != '/' || (url.size() > 1 && url[1] == '/')) return url;
    std::string origin = originOf(loading_ ? loadingUrl_ : pageUrl_);
    if (origin.empty()) origin = originOf(pageUrl_);
    return origin.empty() ? url : origin + url;
}

void WebView::request(Kind kind, std::string url) {
    uint64_t stamp = ++askStamp_;
    std::weak_ptr<int> alive = alive_;
    // Never inside the call: the caller sets its handlers after asking.
    MainQueue::post([this, alive, stamp, kind, url = std::move(url)] {
        if (alive.expired() || stamp != askStamp_) return;
        RefPtr<WebView> keep(this);   // a handler may remove the view from its parent
        begin(kind, url, 0);
    });
}

void WebView::begin(Kind kind, const std::string& url, int hops) {
    uint64_t stamp = askStamp_;
    bool allow = true;
    if (auto handler = shouldStart_) allow = handler(this, url);
    bool superseded = stamp != askStamp_;   // the handler asked for another navigation
    if (!allow) record("blocked", url);
    if (!allow || superseded) {
        if (hops > 0) {
            const std::string from = loadingUrl_;
            loading_ = false;
            loadingUrl_.clear();
            requestId_ = 0;
            // A redirect refused on the way: the load it belongs to (the page
            // that answered with it; Reload asks for it again) has failed,
            // and says so, rather than ending with no word. A navigation
            // asked for instead takes over.
            if (!superseded) failed(from, 0, "redirect refused");
        }
        return;
    }

    if (requestId_) net::HttpClient::cancel(requestId_);
    uint64_t load = ++loadStamp_;
    loading_ = true;
    loadingUrl_ = url;
    record("load", url);
    net::HttpRequest req;
    req.url = url;
    req.followRedirects = false;   // each hop is a navigation of its own
    req.maxBodyBytes = net::kPageBodyLimit;
    std::weak_ptr<int> alive = alive_;
    requestId_ = net::HttpClient::get(req, [this, alive, load, kind, url, hops](const net::HttpResponse& r) {
        if (alive.expired() || load != loadStamp_) return;
        RefPtr<WebView> keep(this);
        answered(kind, url, hops, r);
    });
}

void WebView::failed(const std::string& url, int status, const std::string& error) {
    page_ = Page::Failed;
    pageUrl_ = url;
    pageStatus_ = status;
    std::vector<Journal::Field> extra{{"status", static_cast<int64_t>(status)}};
    if (!error.empty()) extra.emplace_back("error", error);
    record("fail", url, std::move(extra));
    if (auto handler = onFail_) handler(this, url);
}

void WebView::answered(Kind kind, const std::string& url, int hops, const net::HttpResponse& r) {
    requestId_ = 0;
    bool redirect = r.answered && r.status >= 300 && r.status < 400 && !r.location.empty();
    if (redirect && hops < kMaxRedirects) {
        begin(kind, r.location, hops + 1);
        return;
    }

    loading_ = false;
    loadingUrl_.clear();
    if (!r.succeeded()) {
        failed(url, r.status, redirect ? "too many redirects" : r.error);
        return;
    }
    page_ = Page::Loaded;
    pageUrl_ = url;
    pageStatus_ = r.status;
    if (kind == Kind::Back && index_ > 0) {
        --index_;
        history_[static_cast<size_t>(index_)] = url;
    } else if (index_ < 0 || history_[static_cast<size_t>(index_)] != url) {
        history_.resize(static_cast<size_t>(index_ + 1));
        history_.push_back(url);
        index_ = static_cast<int>(history_.size()) - 1;
    }
    record("finish", url, {{"status", static_cast<int64_t>(r.status)}});
    if (auto handler = onFinish_) handler(this, url);
}

bool WebView::clipRect(Rect& out) const {
    const Size& v = getContentSize();
    out = Rect(0, 0, v.width, v.height);
    return true;
}

void WebView::draw(Canvas& canvas) const {
    const Size& s = getContentSize();
    uint8_t o = getDisplayedOpacity();
    const Affine& toPx = canvas.toPixels();
    canvas.fill(this, toPx, Rect(0, 0, s.width, s.height), Color4B(238, 238, 238, o));
    float bar = std::min(36.0f, s.height);
    canvas.fill(this, toPx, Rect(0, s.height - bar, s.width, bar), Color4B(72, 72, 80, o));
    std::string text;
    if (isLoading()) text = "Loading " + url();
    else if (page() == Page::Failed) text = "Failed " + url();
    else if (page() == Page::Loaded) text = url();
    else text = "(no page)";
    float ppu = Canvas::pixelScale(toPx);
    std::string font = Files::exists(kFallbackFontPath) ? kFallbackFontPath : "";
    if (!(ppu > 0) || font.empty() || text.empty() || bar < 8) return;
    TextRun r;
    r.fontFile = font;
    r.fontSize = std::min(18.0f, bar * 0.6f);
    r.pixelsPerUnit = ppu;
    r.text = text;
    r.color = Color4B(255, 255, 255, o);
    r.toPixels = toPx;
    r.height = r.fontSize * 1.2f;
    r.origin = Vec2(8, s.height - bar + (bar - r.height) / 2);
    canvas.text(this, std::move(r));
}

} // namespace eng::ui
