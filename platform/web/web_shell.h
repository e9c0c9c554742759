#pragma once
// The web shell: a screen that shows local pages of a "www" folder in a web
// view and lets their scripts call the application's native plug-ins.
//
// The calling convention. The page's bridge script (www/js/bridge.js) posts
// every call to the message handler "shebao" as
//     [callbackId, service, action, [arguments...]]
// and keeps the page's success and failure callbacks under callbackId. The
// shell looks the service up, lower-cased, in the plug-in map (service ->
// plug-in class), makes the screen's one object of that class if it has none
// yet, and runs the plug-in's action of that name with a WebShellCommand.
// An unknown service, class or action is logged and the call dropped: the
// page gets no answer. A plug-in answers at most once, through the command
// delegate, with a WebShellResult (or none at all: the page then gets status
// 0 and null); the shell calls the page's
//     window.ShebaoBridge.nativeCallback(callbackId, status, message, keep)
// with the message as JSON. Answers for "INVALID" are dropped.
//
// Only the main frame of a page loaded from the screen's www folder reaches
// the plug-ins: a call from any other page (an allowed web origin included)
// is dropped and logged, and so is one from a frame inside a page (the web
// view lets a frame show nothing but files of the folder, and takes calls
// from the main frame only).
//
// From its first frame the screen shows its colour (screenColor()) with a
// spinner in the middle; the engine starts and the page loads only once
// that frame has been painted (the engine's start keeps the UI thread busy
// for a moment), and the spinner goes when the page has been drawn.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/base/typed_self.h"
#include "platform/ui/control.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/view_controller.h"
#include "platform/web/web_view.h"

namespace web {

// The name of the message handler the bridge posts to.
inline constexpr const char* kBridgeHandler = "shebao";

// Result statuses.
enum WebShellStatus {
    kNoResult = 0,
    kOK = 1,
    kClassNotFound = 2,
    kIllegalAccess = 3,
    kInstantiationError = 4,
    kMalformedURL = 5,
    kIOError = 6,
    kInvalidAction = 7,
    kJSONError = 8,
    kError = 9,
};

struct WebShellResult {
    int status = kNoResult;
    nlohmann::json message;  // null, a string or an object
    bool keepCallback = false;

    static WebShellResult ok() { return {kOK, nullptr, false}; }
    static WebShellResult ok(std::string text) { return {kOK, std::move(text), false}; }
    static WebShellResult ok(nlohmann::json object) { return {kOK, std::move(object), false}; }
    static WebShellResult error(int status, std::string text) { return {status, std::move(text), false}; }
};

// One call of a page: its arguments in the page's order, as decoded from JSON.
class WebShellCommand {
public:
    WebShellCommand(std::string callbackId, std::string service, std::string action, nlohmann::json arguments);
    const std::string& callbackId() const { return callbackId_; }
    const std::string& service() const { return service_; }
    const std::string& action() const { return action_; }
    const nlohmann::json& arguments() const { return arguments_; }
    // Argument i, or null when the call has fewer.
    const nlohmann::json& argumentAtIndex(size_t i) const;
    // Argument i as text (a number as written); none when absent or of another type.
    std::optional<std::string> textAtIndex(size_t i) const;
    // Argument i as a whole number (a number, or a text holding one); `fallback` otherwise.
    long long integerAtIndex(size_t i, long long fallback) const;

private:
    std::string callbackId_, service_, action_;
    nlohmann::json arguments_;
};

// Where plug-ins hand their answers and scripts for the page.
class WebShellCommandDelegate {
public:
    virtual ~WebShellCommandDelegate() = default;
    // At most once per call; `result` none: the page gets status 0 and null.
    // Safe from any thread (the answer is moved to the UI thread).
    virtual void sendPluginResult(const std::optional<WebShellResult>& result, const std::string& callbackId) = 0;
    // Runs `script` in the page; its result is ignored.
    virtual void evalJs(const std::string& script) = 0;
};

// The web origins pages may load besides the www folder's files, from the
// configuration's "access" origins ("*" allows all).
class WebShellWhitelist {
public:
    WebShellWhitelist() = default;
    explicit WebShellWhitelist(std::vector<std::string> origins) : origins_(std::move(origins)) {}
    const std::vector<std::string>& origins() const { return origins_; }

private:
    std::vector<std::string> origins_;
};

class WebShellViewController;

class WebShellPlugin : public std::enable_shared_from_this<WebShellPlugin> {
public:
    virtual ~WebShellPlugin() = default;
    virtual std::string className() const = 0;

    // This plug-in as its own class T, strong or weak: what it hands to
    // delegates and captures in callbacks. Checked builds stop, naming both
    // classes, when it is not a T.
    template <class T>
    std::shared_ptr<T> self() {
        static_assert(std::is_base_of_v<WebShellPlugin, T>);
        return platform::typedSelf<T>(shared_from_this());
    }
    template <class T>
    std::weak_ptr<T> weakSelf() {
        static_assert(std::is_base_of_v<WebShellPlugin, T>);
        return platform::typedSelf<T>(weak_from_this().lock());
    }
    // Runs once, after the plug-in was given its screen and answer channel.
    virtual void pluginInitialize() {}
    // After every finished load of the screen's page (globals a plug-in sets
    // in a page must be set again in each new one).
    virtual void pageDidLoad() {}

    bool hasAction(const std::string& action) const { return actions_.count(action) > 0; }
    // Runs the action; false when the plug-in has none of that name.
    bool execute(const WebShellCommand& command);

    std::shared_ptr<WebView> webView() const { return webView_.lock(); }
    std::shared_ptr<WebShellViewController> viewController() const { return viewController_.lock(); }
    WebShellCommandDelegate* commandDelegate() const { return commandDelegate_; }

    // Set by the shell, in this order, before pluginInitialize().
    void attach(std::weak_ptr<WebView> webView, std::weak_ptr<WebShellViewController> controller,
                WebShellCommandDelegate* delegate);

protected:
    using Action = std::function<void(const WebShellCommand&)>;
    void registerAction(std::string name, Action action) { actions_[std::move(name)] = std::move(action); }

private:
    std::map<std::string, Action> actions_;
    std::weak_ptr<WebView> webView_;
    std::weak_ptr<WebShellViewController> viewController_;
    WebShellCommandDelegate* commandDelegate_ = nullptr;
};

// Plug-in classes by name.
class WebShellPluginRegistry {
public:
    using Factory = std::function<std::shared_ptr<WebShellPlugin>()>;
    static void registerPlugin(const std::string& className, Factory factory);
    static std::shared_ptr<WebShellPlugin> make(const std::string& className);
};

class WebShellViewController : public ui::ViewController,
                               public WebViewDelegate,
                               public WebShellCommandDelegate {
public:
    WebShellViewController();
    ~WebShellViewController() override;
    std::string className() const override { return "WebShellViewController"; }

    // The one-time set-up: calls loadSettings() the first time only.
    void init();
    bool isInitialized() const { return initialized_; }
    // Hook: fills the values below.
    virtual void loadSettings() {}

    // Values the settings hook sets.
    std::map<std::string, std::string> pluginsMap;  // lower-case service -> class
    std::vector<std::string> startupPluginNames;    // services made with the view
    WebShellWhitelist whitelist;
    std::map<std::string, std::string> settings;
    std::string wwwFolderName;
    std::string startPage;
    std::map<std::string, std::shared_ptr<WebShellPlugin>> pluginObjects;  // class -> object
    // Scripts run at the start of every page the screen shows (values the
    // pages read, such as the address of the services they call).
    std::vector<std::string> pageScripts;
    // Set when the configuration could not be read: the screen shows it.
    std::optional<std::string> configurationError;

    // What the screen shows until its page has been drawn (and wherever the
    // page draws nothing).
    virtual ui::Color screenColor() const { return ui::Color::white(); }
    // True once the first page has been drawn (the spinner is gone).
    bool pageIsShown() const { return pageShown_; }
    const std::shared_ptr<ui::ActivityIndicatorView>& loadingIndicator() const { return loadingIndicator_; }

    // The folder the pages come from: the resources' www folder, unless set.
    std::string wwwDirectory() const;
    void setWwwDirectory(std::string path) { wwwDirectory_ = std::move(path); }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;

    const std::shared_ptr<WebView>& webView() const { return webView_; }
    // The screen's plug-in object for `service` (made on first use), or none.
    std::shared_ptr<WebShellPlugin> getCommandInstance(const std::string& service);

    // WebShellCommandDelegate
    void sendPluginResult(const std::optional<WebShellResult>& result, const std::string& callbackId) override;
    void evalJs(const std::string& script) override;
    // Runs a script in the page shown (for other parts of the application,
    // e.g. a menu that tells the page it is open); the result is ignored.
    void evaluateScript(const std::string& script) { evalJs(script); }

    // WebViewDelegate
    void webViewDidFinishLoad(WebView& view) override;
    void webView_didFailLoadWithError(WebView& view, const std::string& error) override;
    void webViewWebProcessDidTerminate(WebView& view, const std::string& reason) override;
    void webView_didReceiveScriptMessage(WebView& view, const std::string& handler, const std::string& json,
                                         const std::string& pageUrl) override;

    // The message shown in place of a page that cannot be shown ("" : none).
    std::string failureMessage() const;
    // Leaves the screen (the failure panel's button).
    virtual void goBack();

    static constexpr const char* kConfigMissingText = "页面配置缺失，无法打开页面";
    static constexpr const char* kPageMissingText = "页面不存在";
    static constexpr const char* kLoadFailedText = "页面加载失败，请稍后再试";
    static constexpr const char* kProcessEndedText = "页面已停止运行";
    static constexpr const char* kNoEngineText = "无法显示网页";
    static constexpr const char* kBackText = "返回";
    static constexpr const char* kReloadText = "重新加载";

protected:
    // Shows the failure panel with `message` over the page (with a reload
    // button when `canReload`).
    void showFailure(const std::string& message, bool canReload);
    void hideFailure();
    bool isFromWww(const std::string& pageUrl) const;

private:
    void dispatchCall(const nlohmann::json& call);
    void loadStartPage(const std::string& file);
    void showLoadingIndicator();
    void hideLoadingIndicator();
    void pageWasDrawn();

    bool initialized_ = false;
    bool pageShown_ = false;
    // The page ended with the screen: a load still waiting for its frame is dropped.
    bool pageClosed_ = false;
    std::shared_ptr<ui::ActivityIndicatorView> loadingIndicator_;
    std::string wwwDirectory_;
    std::shared_ptr<WebView> webView_;
    std::shared_ptr<ui::View> failurePanel_;
    std::shared_ptr<ui::Label> failureLabel_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace web
