/*
 * Hosts an engine page inside a UI view. Every load goes through the address rules in allows,
 * allowsFile and allowsInFrame. The page is made lazily on the first allowed load, and the
 * Listener sends each navigation the engine asks about back through the same rules. The Listener
 * also turns engine events into loading_ and finishedLoads_ and into delegate calls. A shared
 * alive_ flag keeps engine callbacks from reaching a destroyed view, and waitUntil pumps the main
 * run loop so the blocking helpers can wait on those callbacks. Touches become scrolls or clicks,
 * and drawPage paints the page through a content painter that is registered once.
 */
#include "platform/web/web_view.h"

#include <cairo.h>

#include <chrono>
#include <cmath>
#include <filesystem>

#include "platform/base/log.h"
#include "platform/base/run_loop.h"
#include "platform/base/text.h"
#include "platform/render/canvas.h"
#include "platform/render/painter.h"
#include "platform/ui/display.h"
#include "platform/web/web_engine.h"

namespace web {
namespace {

// A finger that travels farther than this is panning, not tapping.
constexpr double kPanSlop = 6.0;

using platform::hexDigitValue;
using platform::lowerAscii;

// What a file address keeps of a path as it stands: the unreserved bytes and
// the separators.
constexpr platform::ByteSet kFilePathKept = platform::kUrlUnreserved | platform::ByteSet("/");

// "HTTP://Host:80/x?y" -> "http://host:80"; "" when it is no http(s) address.
std::string originOf(const std::string& url) {
    std::string lower = lowerAscii(url);
    size_t scheme = lower.find("://");
    if (scheme == std::string::npos) return {};
    std::string name = lower.substr(0, scheme);
    if (name != "http" && name != "https") return {};
    // When none of "/?#" follows the host, npos makes substr keep the rest of the address.
    size_t end = lower.find_first_of("/?#", scheme + 3);
    std::string origin = lower.substr(0, end);
    if (origin.size() <= scheme + 3) return {};
    if (origin.find('@') != std::string::npos) return {};  // no user information
    return origin;
}

std::string withoutDefaultPort(const std::string& origin) {
    if (origin.rfind("http://", 0) == 0 && origin.size() > 3 && origin.ends_with(":80"))
        return origin.substr(0, origin.size() - 3);
    if (origin.rfind("https://", 0) == 0 && origin.ends_with(":443")) return origin.substr(0, origin.size() - 4);
    return origin;
}

// True when every element of root equals the element at the same place in path. With root
// "/srv/www/", "/srv/www/a.html" passes, while "/srv/wwwx/a" fails at "wwwx" because whole
// elements are compared, not text prefixes.
bool under(const std::filesystem::path& path, const std::filesystem::path& root) {
    auto p = path.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++p) {
        if (r->empty()) continue;  // a trailing separator
        if (p == path.end() || *p != *r) return false;
    }
    return true;
}

// The renderer paints a web view's page with this painter, handed to it
// once, with the first page (the engine is running by then).
void addPagePainter() {
    // A function-local static is initialised once, so the painter is added once however many pages
    // ensurePage creates.
    [[maybe_unused]] static const bool added = [] {
        render::addContentPainter([](const ui::View& view, render::Canvas& canvas, const render::Rect& box) {
            auto* page = dynamic_cast<const WebView*>(&view);
            // For any view that is not a WebView the painter answers false and draws nothing.
            if (!page) return false;
            page->drawPage(canvas, box);
            return true;
        });
        return true;
    }();
}

}  // namespace

// Bytes other than unreserved ones and '/' become %XX, so a space becomes %20.
std::string fileURL(const std::string& path) {
    std::string out = "file://";
    platform::appendPercentEncoded(out, path, kFilePathKept);
    return out;
}

std::optional<std::string> pathOfFileURL(const std::string& url) {
    // The scheme compares without case. An address shorter than 7 bytes yields a shorter prefix
    // that cannot match.
    if (lowerAscii(url.substr(0, 7)) != "file://") return std::nullopt;
    std::string rest = url.substr(7);
    // "file://localhost/x" names the same file as "file:///x".
    if (rest.rfind("localhost/", 0) == 0) rest = rest.substr(9);
    if (rest.empty() || rest[0] != '/') return std::nullopt;
    // Query and fragment are cut before decoding, so an encoded "%3F" stays part of the file name.
    size_t cut = rest.find_first_of("?#");
    if (cut != std::string::npos) rest.resize(cut);
    std::string decoded;
    for (size_t i = 0; i < rest.size(); ++i) {
        // Only a '%' followed by two hex digits is decoded. Any other '%' is kept as a literal
        // byte.
        if (rest[i] == '%' && i + 2 < rest.size() && hexDigitValue(rest[i + 1]) >= 0 &&
            hexDigitValue(rest[i + 2]) >= 0) {
            char c = static_cast<char>(hexDigitValue(rest[i + 1]) * 16 + hexDigitValue(rest[i + 2]));
            // An encoded zero byte refuses the whole address rather than putting a NUL into the
            // path.
            if (c == '\0') return std::nullopt;
            decoded += c;
            i += 2;
        } else {
            decoded += rest[i];
        }
    }
    // lexically_normal folds "." and ".." by text, so "/root/a/../b" becomes "/root/b" before the
    // folder check. Symbolic links are left for allowsFile to resolve.
    return std::filesystem::path(decoded).lexically_normal().string();
}

// Turns the engine's page events into the view's delegate calls.
class WebView::Listener final : public webengine::PageListener {
public:
    explicit Listener(WebView& view) : view_(view) {}

    // The engine asks before each navigation and gets the same answer as a direct load would. The
    // refused address is logged, cut to 200 bytes, and reported to the delegate if it still
    // exists.
    bool pageShouldNavigate(const std::string& uri) override {
        if (view_.allows(uri)) return true;
        platform::log("web: navigation refused: " + uri.substr(0, 200));
        if (auto d = view_.delegate()) d->webView_didRefuseNavigation(view_, uri);
        return false;
    }
    // Frames get the stricter rule: a file under the local root or about:blank only, so an allowed
    // web origin can fill the view but never a frame.
    bool pageShouldShowSubframe(const std::string& uri) override {
        if (view_.allowsInFrame(uri)) return true;
        platform::log("web: a frame from outside the page folder was refused: " + uri.substr(0, 200));
        if (auto d = view_.delegate()) d->webView_didRefuseNavigation(view_, uri);
        return false;
    }
    void pageDidStartLoad() override {
        view_.loading_ = true;
        if (auto d = view_.delegate()) d->webViewDidStartLoad(view_);
    }
    void pageDidFinishLoad() override {
        view_.loading_ = false;
        // Only finished loads are counted, so pageIsLoaded needs at least one load that did not
        // fail.
        ++view_.finishedLoads_;
        ui::setNeedsDisplay();
        if (auto d = view_.delegate()) d->webViewDidFinishLoad(view_);
    }
    void pageDidFailLoad(const std::string& uri, const std::string& error) override {
        view_.loading_ = false;
        platform::log("web: load failed: " + uri.substr(0, 200) + ": " + error);
        ui::setNeedsDisplay();
        if (auto d = view_.delegate()) d->webView_didFailLoadWithError(view_, error);
    }
    // page_ is kept, so a later load reuses it.
    void pageProcessDidTerminate(const std::string& reason) override {
        view_.loading_ = false;
        platform::log("web: the page's process ended: " + reason);
        ui::setNeedsDisplay();
        if (auto d = view_.delegate()) d->webViewWebProcessDidTerminate(view_, reason);
    }
    void pageDidPostMessage(const std::string& handler, const std::string& json, const std::string& pageUri) override {
        if (auto d = view_.delegate()) d->webView_didReceiveScriptMessage(view_, handler, json, pageUri);
    }
    void pageNeedsDisplay() override { ui::setNeedsDisplay(); }

private:
    WebView& view_;
};

WebView::WebView(ui::Rect frame, WebViewOptions options)
    : View(frame), options_(std::move(options)), alive_(std::make_shared<bool>(true)) {}

WebView::~WebView() {
    *alive_ = false;
    close();
}

// Returns the existing page when there is one. On failure page_ stays null and engineError_ says
// why, so the next load tries again.
bool WebView::ensurePage() {
    if (page_) return true;
    WebEngine* engine = WebEngine::shared();
    if (!engine) {
        engineError_ = WebEngine::lastError();
        return false;
    }
    addPagePainter();
    webengine::PageOptions options;
    // A frame not yet laid out gives a 1×1 page. pageSize_ then records 0×0, so the first layout
    // to a real size, say 320×480, differs and resizes the page.
    options.width = frame().width() > 0 ? frame().width() : 1;
    options.height = frame().height() > 0 ? frame().height() : 1;
    options.javascript = options_.javascript;
    options.javascriptMarkup = options_.pageScripts;
    options.messageHandlers = options_.messageHandlers;
    options.userScripts = options_.userScripts;
    // Only the colour at creation is passed here; later changes go through setPageBackgroundColor.
    options.background[0] = pageBackground_.r;
    options.background[1] = pageBackground_.g;
    options.background[2] = pageBackground_.b;
    options.background[3] = pageBackground_.a;
    page_ = engine->createPage(options);
    if (!page_) {
        engineError_ = "the engine made no page";
        return false;
    }
    pageSize_ = frame().size;
    // The listener exists only while the page does; close removes it.
    listener_ = std::make_unique<Listener>(*this);
    page_->setListener(listener_.get());
    return true;
}

bool WebView::allowsFile(const std::string& path) const {
    if (options_.localRoot.empty()) return false;
    std::error_code ec;
    // weakly_canonical follows symbolic links in the parts that exist. A link inside the root that
    // points elsewhere therefore resolves outside it and fails under(). Any filesystem error
    // refuses.
    auto root = std::filesystem::weakly_canonical(options_.localRoot, ec);
    if (ec) return false;
    auto file = std::filesystem::weakly_canonical(path, ec);
    if (ec) return false;
    return under(file, root);
}

bool WebView::allowsInFrame(const std::string& url) const {
    if (url == "about:blank") return true;
    auto path = pathOfFileURL(url);
    return path && allowsFile(*path);
}

bool WebView::allows(const std::string& url) const {
    if (url == "about:blank") return true;
    if (auto path = pathOfFileURL(url)) return allowsFile(*path);
    std::string origin = withoutDefaultPort(originOf(url));
    if (origin.empty()) return false;
    for (const std::string& allowed : options_.allowedOrigins) {
        if (allowed == "*") return true;
        std::string a = allowed;
        while (!a.empty() && a.back() == '/') a.pop_back();
        if (withoutDefaultPort(lowerAscii(a)) == origin) return true;
    }
    return false;
}

bool WebView::loadFile(const std::string& path) {
    // The address is checked before ensurePage, so a refused file never starts the engine.
    std::string url = fileURL(std::filesystem::path(path).lexically_normal().string());
    if (!allows(url)) {
        platform::log("web: file refused: not under the page folder");
        return false;
    }
    if (!ensurePage()) return false;
    // Set before the engine reports a start, so isLoading is true as soon as this returns.
    loading_ = true;
    page_->loadUri(url);
    return true;
}

bool WebView::loadURL(const std::string& url) {
    if (!allows(url)) {
        platform::log("web: address refused: " + url.substr(0, 200));
        return false;
    }
    if (!ensurePage()) return false;
    loading_ = true;
    page_->loadUri(url);
    return true;
}

bool WebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
    // An empty base is not checked. The HTML itself is not checked either; only the navigations it
    // causes reach the Listener.
    if (!baseURL.empty() && !allows(baseURL)) {
        platform::log("web: base address refused");
        return false;
    }
    if (!ensurePage()) return false;
    loading_ = true;
    page_->loadHtml(html, baseURL);
    return true;
}

void WebView::reload() {
    if (page_) page_->reload();
}

void WebView::stopLoading() {
    if (page_) page_->stop();
}

bool WebView::isLoading() const { return page_ && loading_; }

std::string WebView::url() const { return page_ ? page_->uri() : std::string(); }

void WebView::setPageBackgroundColor(const ui::Color& color) {
    pageBackground_ = color;
    if (page_) page_->setBackground(color.r, color.g, color.b, color.a);
    ui::setNeedsDisplay();
}

void WebView::evaluateJavaScript(const std::string& script, ScriptCallback done) {
    if (!page_) {
        // Without a page, done runs at once, before this returns, with the error "no page".
        if (done) done(std::nullopt, "no page");
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    page_->evaluate(script, [alive, done](const webengine::ScriptValue& value) {
        auto still = alive.lock();
        // Dropped silently once the view is destroyed.
        if (!still || !*still || !done) return;
        if (value.ok)
            done(value.value, "");
        else
            done(std::nullopt, value.error);
    });
}

void WebView::whenRendered(std::function<void(bool)> done) {
    // Rendering can only be reported with scripts on. Otherwise done(false) runs at once.
    if (!page_ || !options_.javascript) {
        if (done) done(false);
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    page_->whenRendered([alive, done = std::move(done)](bool rendered) {
        auto still = alive.lock();
        if (still && *still && done) done(rendered);
    });
}

bool WebView::waitForRendering(double timeoutSeconds) {
    // Shared so the callback can still write safely if it fires after a timeout has returned. A
    // timeout or a closed page gives false.
    auto answer = std::make_shared<std::optional<bool>>();
    whenRendered([answer](bool rendered) { *answer = rendered; });
    waitUntil([&] { return answer->has_value() || !page_; }, timeoutSeconds);
    return answer->value_or(false);
}

void WebView::close() {
    // Calling close again, or with no page, only clears loading_.
    listener_.reset();
    if (page_) {
        page_->setListener(nullptr);
        page_.reset();
        ui::setNeedsDisplay();
    }
    loading_ = false;
}

bool WebView::waitUntil(const std::function<bool()>& done, double timeoutSeconds) {
    using Steady = std::chrono::steady_clock;
    // Each turn runs pending work, checks done, then sleeps until the deadline but never more than
    // 50 ms. A timeout of 0 still runs one turn and one check.
    auto end = Steady::now() + std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(timeoutSeconds));
    auto& loop = platform::RunLoop::main();
    for (;;) {
        loop.runUntilIdle();
        if (done()) return true;
        auto now = Steady::now();
        if (now >= end) return false;
        auto left = std::chrono::duration_cast<platform::Duration>(end - now);
        loop.waitAtMost(std::min<platform::Duration>(left, std::chrono::milliseconds(50)));
    }
}

std::optional<std::string> WebView::runPageScript(const std::string& script, double timeoutSeconds,
                                                  std::string* error) {
    if (!page_) {
        if (error) *error = "no page is shown";
        return std::nullopt;
    }
    struct Result {
        bool done = false;
        std::optional<std::string> value;
        std::string error;
    };
    // Shared with the callback, which may run after a timed-out call has returned.
    auto result = std::make_shared<Result>();
    evaluateJavaScript(script, [result](std::optional<std::string> value, const std::string& why) {
        result->done = true;
        result->value = std::move(value);
        result->error = why;
    });
    if (!waitUntil([&] { return result->done; }, timeoutSeconds)) {
        if (error) *error = "the page did not answer in time";
        return std::nullopt;
    }
    // On success *error is left untouched.
    if (!result->value && error) *error = result->error;
    return result->value;
}

bool WebView::pageIsLoaded() const { return page_ && !loading_ && finishedLoads_ > 0; }

bool WebView::waitForPageLoad(double timeoutSeconds) {
    // Waiting also stops when the page is closed. Whether the load finished or failed, the answer
    // comes from pageIsLoaded.
    waitUntil([this] { return !page_ || !loading_; }, timeoutSeconds);
    return pageIsLoaded();
}

void WebView::insertText(const std::string& text) {
    if (page_) page_->insertText(text);
}

void WebView::deleteBackward() {
    if (page_) page_->pressKey("BackSpace");
}

void WebView::returnKey() {
    if (page_) page_->pressKey("Return");
}

bool WebView::becomeFirstResponder() {
    bool was = isFirstResponder();
    if (!View::becomeFirstResponder()) return false;
    // The page is focused only on the change into first responder, not on repeated calls.
    if (!was && page_) page_->focus(true);
    return true;
}

bool WebView::resignFocus(bool force) {
    bool was = isFirstResponder();
    bool done = View::resignFocus(force);
    if (was && page_) page_->focus(false);
    return done;
}

void WebView::touchesBegan(const ui::Touches& touches) {
    if (touches.empty()) return;
    // Only the first touch is followed.
    touchStart_ = lastTouch_ = touches.front().locationInView(this);
    panning_ = false;
}

void WebView::touchesMoved(const ui::Touches& touches) {
    if (touches.empty() || !page_) return;
    ui::Point p = touches.front().locationInView(this);
    // A finger 5 points from (10,10), at (13,14), is still a tap. At (14,15) it is 6.4 away and
    // panning starts; from then on every move scrolls.
    if (!panning_ && std::hypot(p.x - touchStart_.x, p.y - touchStart_.y) < kPanSlop) return;
    panning_ = true;
    // The content follows the finger: a finger moving up scrolls down.
    page_->scroll(p.x, p.y, lastTouch_.x - p.x, lastTouch_.y - p.y);
    // The next scroll delta is measured from here.
    lastTouch_ = p;
}

void WebView::touchesEnded(const ui::Touches& touches) {
    if (touches.empty()) return;
    ui::Point p = touches.front().locationInView(this);
    // A pan or a missing page gives no click. The flag is reset for the next gesture.
    if (panning_ || !page_) {
        panning_ = false;
        return;
    }
    // A tap: the page gets the focus and a click where the finger was.
    becomeFirstResponder();
    page_->pointerDown(p.x, p.y);
    page_->pointerUp(p.x, p.y);
}

void WebView::touchesCancelled(const ui::Touches&) { panning_ = false; }

void WebView::layoutSubviews() {
    View::layoutSubviews();
    ui::Size size = frame().size;
    // Resizes only on a real change to a positive size.
    if (page_ && size != pageSize_ && size.width > 0 && size.height > 0) {
        pageSize_ = size;
        page_->setSize(size.width, size.height);
    }
}

void WebView::drawPage(render::Canvas& canvas, const render::Rect& box) const {
    if (!page_) return;
    cairo_t* cr = canvas.cairo();
    // The clip and the translation make the page draw in its own coordinates within box. Restoring
    // leaves the canvas as it was for whatever is painted next.
    cairo_save(cr);
    cairo_rectangle(cr, box.x, box.y, box.width, box.height);
    cairo_clip(cr);
    cairo_translate(cr, box.x, box.y);
    page_->draw(cr);
    cairo_restore(cr);
}

}  // namespace web
