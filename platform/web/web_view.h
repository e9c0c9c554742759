#pragma once
// A web page as a view of the UI model. The page is rendered by the engine
// (platform/web/web_engine.h) offscreen and painted by the renderer inside
// the view's frame; touches, typed text and keys reach it as they reach our
// own views (a tap is a click, a drag pans the page, text goes in as typed).
//
// What a page may reach is set when the view is made: whether scripts run,
// the local folder whose files may be shown, the web origins that may be
// shown besides (none: no network navigation at all), and the message
// handlers through which its scripts talk to the application. A frame
// inside a page shows only files of the local folder: an allowed origin
// may fill the view, never a frame of a page. Only the main frame's
// scripts reach the message handlers:
//     window.postMessage({shebaoMessageHandler: NAME, body: VALUE}, "*")
// posted by the main frame's document to its own window; what a frame
// posts is dropped (and logged).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/page_content.h"
#include "platform/ui/text_field.h"
#include "platform/ui/view.h"

namespace render {
class Canvas;
struct Rect;
}  // namespace render

namespace webengine {
class Page;
}

namespace web {

class WebView;

struct WebViewOptions {
    bool javascript = true;
    // The page's own scripts (script elements, event attributes,
    // javascript: addresses). Off, a page runs none of them while the
    // application's evaluateJavaScript and user scripts still work.
    bool pageScripts = true;
    // Files under this folder may be shown ("" : no file at all).
    std::string localRoot;
    // Origins ("http://127.0.0.1", "https://host:8443") whose pages may be
    // shown; "*" allows every http and https address.
    std::vector<std::string> allowedOrigins;
    // Names of the message handlers the main frame's scripts may post to.
    std::vector<std::string> messageHandlers;
    // Scripts run at the start of every page.
    std::vector<std::string> userScripts;
};

class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    virtual void webViewDidStartLoad(WebView&) {}
    virtual void webViewDidFinishLoad(WebView&) {}
    virtual void webView_didFailLoadWithError(WebView&, const std::string& /*error*/) {}
    // The page's process ended; the view shows nothing until the next load.
    virtual void webViewWebProcessDidTerminate(WebView&, const std::string& /*reason*/) {}
    // A navigation (or a frame's document) the options refused.
    virtual void webView_didRefuseNavigation(WebView&, const std::string& /*url*/) {}
    // A message the main frame's script posted; `pageUrl` is the address of
    // the document that posted it.
    virtual void webView_didReceiveScriptMessage(WebView&, const std::string& /*handler*/,
                                                 const std::string& /*json*/, const std::string& /*pageUrl*/) {}
};

class WebView : public ui::View, public ui::TextInput, public ui::PageContent {
public:
    explicit WebView(ui::Rect frame = {}, WebViewOptions options = {});
    ~WebView() override;
    std::string className() const override { return "WebView"; }

    const WebViewOptions& options() const { return options_; }
    void setDelegate(std::weak_ptr<WebViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // Loads a file (an absolute path; it must lie under the local root).
    // Answers false, loading nothing, when it is not allowed or the engine
    // cannot start (see engineError()).
    bool loadFile(const std::string& path);
    // Loads an http(s) address of an allowed origin.
    bool loadURL(const std::string& url);
    // Shows `html`; relative addresses in it resolve against `baseURL`
    // (a file:// address under the local root, or "" for none).
    bool loadHTMLString(const std::string& html, const std::string& baseURL = "");
    void reload();
    void stopLoading();
    bool isLoading() const;
    // The address shown now ("" before the first load).
    std::string url() const;
    // True when `url` is a page the options allow.
    bool allows(const std::string& url) const;
    // True when a frame inside the page may show `url` (a file of the local
    // folder, or about:blank).
    bool allowsInFrame(const std::string& url) const;
    // Why the engine could not start ("" when it did).
    const std::string& engineError() const { return engineError_; }

    // What shows where the page draws nothing (also while it loads).
    void setPageBackgroundColor(const ui::Color& color);
    ui::Color pageBackgroundColor() const { return pageBackground_; }

    // Runs `script` in the page; `done` (optional) gets the value as text
    // (strings as they are, the rest as JSON) or none with the error. It
    // is called on the UI thread, never after the view has gone.
    using ScriptCallback = std::function<void(std::optional<std::string> value, const std::string& error)>;
    void evaluateJavaScript(const std::string& script, ScriptCallback done = {});

    // Calls `done(true)` once the page as it stands now has been rendered
    // and that frame reached the view, so the next paint shows it;
    // `done(false)` when the page cannot say (no page, scripts off). Never
    // called after the view has gone.
    void whenRendered(std::function<void(bool rendered)> done);
    // Runs the UI loop until then, at most `timeoutSeconds` of real time;
    // answers whether the page said it was rendered.
    bool waitForRendering(double timeoutSeconds);

    // Ends the page and its process now (the screen is going away).
    void close();
    bool hasPage() const { return page_ != nullptr; }
    // How many loads finished since the view was made.
    int finishedLoads() const { return finishedLoads_; }

    // ui::PageContent
    std::optional<std::string> runPageScript(const std::string& script, double timeoutSeconds,
                                             std::string* error) override;
    bool pageIsLoaded() const override;
    bool waitForPageLoad(double timeoutSeconds) override;

    // ui::TextInput: typed text, backspace and return go to the page.
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    void returnKey() override;
    bool canBecomeFirstResponder() const override { return true; }
    bool becomeFirstResponder() override;

    void touchesBegan(const ui::Touches& touches) override;
    void touchesMoved(const ui::Touches& touches) override;
    void touchesEnded(const ui::Touches& touches) override;
    void touchesCancelled(const ui::Touches& touches) override;
    void layoutSubviews() override;

    // Called by the renderer: draws the page into `canvas` at the view's origin.
    void drawPage(render::Canvas& canvas, const render::Rect& box) const;

    // Runs the UI loop until `done` or `timeoutSeconds` of real time passed.
    static bool waitUntil(const std::function<bool()>& done, double timeoutSeconds);

protected:
    bool resignFocus(bool force) override;

private:
    class Listener;
    bool ensurePage();
    bool allowsFile(const std::string& path) const;
    std::shared_ptr<WebViewDelegate> delegate() const { return delegate_.lock(); }

    WebViewOptions options_;
    std::weak_ptr<WebViewDelegate> delegate_;
    std::unique_ptr<Listener> listener_;
    std::unique_ptr<webengine::Page> page_;
    std::shared_ptr<bool> alive_;
    std::string engineError_;
    ui::Color pageBackground_ = ui::Color::white();
    ui::Size pageSize_;
    ui::Point touchStart_;
    ui::Point lastTouch_;
    bool panning_ = false;
    bool loading_ = false;
    int finishedLoads_ = 0;
};

// "file:///a/b%20c.html" for "/a/b c.html".
std::string fileURL(const std::string& path);
// The path of a file:// address (decoded, made normal); none for others.
std::optional<std::string> pathOfFileURL(const std::string& url);

}  // namespace web
