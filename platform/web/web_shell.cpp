/*
 * Implements the bridge between local pages and native plug-ins. The controller puts a web view
 * over its www folder. It takes messages posted to the bridge handler only from files inside that
 * folder and parses each one into a WebShellCommand. It then runs the named action on a per-screen
 * plug-in, made on first use from a global, mutex-guarded registry of factories. Plug-ins answer
 * through sendPluginResult, which moves to the UI thread and calls the page's nativeCallback. The
 * controller also drives the spinner, the failure panel and closing the page; viewDidLoad reads
 * the values loadSettings() fills through init().
 */
#include "platform/web/web_shell.h"

#include <filesystem>
#include <mutex>

#include "platform/base/log.h"
#include "platform/base/run_loop.h"
#include "platform/base/text.h"
#include "platform/ui/display.h"
#include "platform/ui/navigation.h"
#include "platform/ui/storyboard.h"

namespace web {
namespace {

using Json = nlohmann::json;

using platform::lowerAscii;

// Compact output that replaces invalid UTF-8 instead of throwing; a string comes out quoted and
// escaped, so it can be placed straight into script text.
std::string jsonText(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

// The function-local statics are built on first use, so registrations made during static
// initialization find them ready.
std::mutex& registryMutex() {
    static std::mutex m;
    return m;
}

std::map<std::string, WebShellPluginRegistry::Factory>& registry() {
    static std::map<std::string, WebShellPluginRegistry::Factory> r;
    return r;
}

}  // namespace

WebShellCommand::WebShellCommand(std::string callbackId, std::string service, std::string action,
                                 nlohmann::json arguments)
    : callbackId_(std::move(callbackId)),
      service_(std::move(service)),
      action_(std::move(action)),
      arguments_(arguments.is_array() ? std::move(arguments) : Json::array()) {}

const nlohmann::json& WebShellCommand::argumentAtIndex(size_t i) const {
    // A shared static null, so a missing index still returns a valid reference.
    static const Json none;
    return i < arguments_.size() ? arguments_[i] : none;
}

std::optional<std::string> WebShellCommand::textAtIndex(size_t i) const {
    const Json& value = argumentAtIndex(i);
    if (value.is_string()) return value.get<std::string>();
    // Integers are written in full; other numbers are written as JSON, e.g. 1.5 gives "1.5".
    // Booleans, null, arrays and objects give none.
    if (value.is_number_integer()) return std::to_string(value.get<long long>());
    if (value.is_number()) return jsonText(value);
    return std::nullopt;
}

long long WebShellCommand::integerAtIndex(size_t i, long long fallback) const {
    const Json& value = argumentAtIndex(i);
    if (value.is_number_integer()) return value.get<long long>();
    if (value.is_number_float()) {
        double d = value.get<double>();
        // Truncates toward zero: 2.9 gives 2 and -2.9 gives -2. NaN, infinities and magnitudes of
        // 1e15 or more give the fallback.
        return std::isfinite(d) && std::abs(d) < 1e15 ? static_cast<long long>(d) : fallback;
    }
    if (value.is_string()) {
        const std::string& s = value.get_ref<const std::string&>();
        size_t used = 0;
        try {
            // stoll skips leading whitespace and throws on "abc" or an out-of-range value. So "42
            // " gives 42, while "42x" and "abc" give the fallback.
            long long n = std::stoll(s, &used);
            // Only a whole number, spaces around allowed.
            while (used < s.size() && (s[used] == ' ' || s[used] == '\t')) ++used;
            return used == s.size() ? n : fallback;
        } catch (...) {
            return fallback;
        }
    }
    return fallback;
}

bool WebShellPlugin::execute(const WebShellCommand& command) {
    auto it = actions_.find(command.action());
    if (it == actions_.end()) return false;
    auto keep = shared_from_this();  // an action may end the screen that holds it
    // A copy keeps the function alive while it runs, even if the action changes actions_.
    Action action = it->second;
    action(command);
    return true;
}

void WebShellPlugin::attach(std::weak_ptr<WebView> webView, std::weak_ptr<WebShellViewController> controller,
                            WebShellCommandDelegate* delegate) {
    webView_ = std::move(webView);
    viewController_ = std::move(controller);
    commandDelegate_ = delegate;
}

void WebShellPluginRegistry::registerPlugin(const std::string& className, Factory factory) {
    std::lock_guard lock(registryMutex());
    // A later registration under the same name replaces the earlier factory.
    registry()[className] = std::move(factory);
}

std::shared_ptr<WebShellPlugin> WebShellPluginRegistry::make(const std::string& className) {
    Factory factory;
    {
        std::lock_guard lock(registryMutex());
        auto it = registry().find(className);
        if (it == registry().end()) return nullptr;
        factory = it->second;
    }
    // The factory is called after the lock is released, so a factory that itself registers or
    // makes plug-ins cannot deadlock on the non-recursive mutex.
    return factory ? factory() : nullptr;
}

WebShellViewController::WebShellViewController() = default;

WebShellViewController::~WebShellViewController() {
    *alive_ = false;
    if (webView_) webView_->close();
}

void WebShellViewController::init() {
    // Idempotent: loadSettings() runs once, however often init() is called.
    if (initialized_) return;
    initialized_ = true;
    loadSettings();
}

std::string WebShellViewController::wwwDirectory() const {
    if (!wwwDirectory_.empty()) return wwwDirectory_;
    // The folder name is resolved under the resources folder, with "www" when wwwFolderName is
    // empty.
    return ui::resourcesDirectory() + "/" + (wwwFolderName.empty() ? std::string("www") : wwwFolderName);
}

void WebShellViewController::loadView() {
    ViewController::loadView();
    view()->setBackgroundColor(screenColor());
}

void WebShellViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    auto root = view();
    WebViewOptions options;
    options.javascript = true;
    options.localRoot = wwwDirectory();
    options.allowedOrigins = whitelist.origins();
    options.messageHandlers = {kBridgeHandler};
    options.userScripts = pageScripts;
    // The view gets only the bridge handler, the whitelisted origins and the configured page
    // scripts.
    webView_ = ui::make<WebView>(root->bounds(), options);
    webView_->setPageBackgroundColor(screenColor());
    auto self = std::static_pointer_cast<WebShellViewController>(shared_from_this());
    // The delegate is held weakly, so the web view never keeps the screen alive.
    webView_->setDelegate(std::weak_ptr<WebViewDelegate>(self));
    root->addSubview(webView_);

    // With a configuration error, neither plug-ins nor a page are loaded, and the panel offers no
    // reload.
    if (configurationError) {
        showFailure(*configurationError, false);
        return;
    }
    // Plug-ins listed for startup are made before the page loads; unknown names are only logged.
    for (const std::string& service : startupPluginNames) getCommandInstance(service);

    std::string page = startPage.empty() ? std::string("index.html") : startPage;
    std::filesystem::path file = std::filesystem::path(wwwDirectory()) / page;
    std::error_code ec;
    // A missing or non-regular start file shows the failure panel instead of a load.
    if (!std::filesystem::is_regular_file(file, ec)) {
        platform::log("web: start page missing: " + page);
        showFailure(kPageMissingText, false);
        return;
    }
    showLoadingIndicator();
    // The screen's first frame shows before the engine (started with the
    // first page) keeps the UI thread busy.
    std::weak_ptr<WebShellViewController> weak = self;
    // The weak capture drops the load when the screen is gone before the paint.
    ui::runAfterNextPaint([weak, path = file.string()] {
        if (auto screen = weak.lock()) screen->loadStartPage(path);
    });
}

void WebShellViewController::loadStartPage(const std::string& file) {
    // pageClosed_ is set when the screen left its stack before this deferred load ran.
    if (pageClosed_ || !webView_) return;
    // On failure, an empty engineError means the file was the problem; otherwise the engine could
    // not start.
    if (!webView_->loadFile(file))
        showFailure(webView_->engineError().empty() ? kPageMissingText : kNoEngineText, false);
}

void WebShellViewController::showLoadingIndicator() {
    auto root = view();
    ui::Color c = screenColor();
    // Weighted brightness: black scores 0 and gets the white spinner, while white scores 255
    // (above 160) and gets the gray one.
    bool dark = c.r * 0.3 + c.g * 0.59 + c.b * 0.11 < 160;  // white spins on a dark colour
    loadingIndicator_ = ui::make<ui::ActivityIndicatorView>(dark ? ui::ActivityIndicatorView::Style::WhiteLarge
                                                                 : ui::ActivityIndicatorView::Style::Gray);
    ui::Rect b = root->bounds();
    ui::Rect f = loadingIndicator_->frame();
    // Centred on the view: with 320x480 bounds and a 40x40 spinner, the frame's origin is (140,
    // 220).
    loadingIndicator_->setFrame({(b.width() - f.width()) / 2, (b.height() - f.height()) / 2, f.width(), f.height()});
    // Taps go through to the page under it.
    loadingIndicator_->setUserInteractionEnabled(false);
    loadingIndicator_->startAnimating();
    root->addSubview(loadingIndicator_);
}

void WebShellViewController::pageWasDrawn() {
    // pageShown_ never resets, so later loads do not wait for a render again.
    pageShown_ = true;
    hideLoadingIndicator();
}

void WebShellViewController::hideLoadingIndicator() {
    // loadingIndicator_ keeps the spinner after removal; a second call only repeats the stop and
    // the removal.
    if (loadingIndicator_) {
        loadingIndicator_->stopAnimating();
        loadingIndicator_->removeFromSuperview();
    }
}

void WebShellViewController::viewDidDisappear(bool animated) {
    ViewController::viewDidDisappear(animated);
    // Popped off its stack (or dismissed): the page and its process end now,
    // not when the last reference to the screen goes.
    auto nav = navigationController();
    // The screen still counts as stacked while another screen covers it, so the page is kept.
    bool stacked = false;
    if (nav) {
        for (const auto& c : nav->viewControllers())
            if (c.get() == this) stacked = true;
    }
    // The page closes only when the screen is in no navigation stack and is not presented.
    if (!stacked && !presentingViewController() && webView_) {
        pageClosed_ = true;
        webView_->close();
    }
}

std::shared_ptr<WebShellPlugin> WebShellViewController::getCommandInstance(const std::string& service) {
    // Keys are lower-cased, and logged service names are cut to 64 characters.
    auto it = pluginsMap.find(lowerAscii(service));
    if (it == pluginsMap.end()) {
        platform::log("web: no plug-in for the service \"" + service.substr(0, 64) + "\"");
        return nullptr;
    }
    const std::string& className = it->second;
    // One object per class per screen: two services mapped to the same class share it.
    if (auto found = pluginObjects.find(className); found != pluginObjects.end()) return found->second;
    auto plugin = WebShellPluginRegistry::make(className);
    if (!plugin) {
        platform::log("web: the plug-in class \"" + className + "\" cannot be made");
        return nullptr;
    }
    auto self = std::static_pointer_cast<WebShellViewController>(shared_from_this());
    plugin->attach(webView_, self, this);
    // The plug-in is stored before pluginInitialize(), so a lookup of the same class during
    // initialization finds this object instead of making a second one.
    pluginObjects[className] = plugin;
    plugin->pluginInitialize();
    return plugin;
}

bool WebShellViewController::isFromWww(const std::string& pageUrl) const {
    auto path = pathOfFileURL(pageUrl);
    if (!path) return false;
    std::error_code ec;
    // Both paths are canonicalized, so ".." parts and symlinks that lead out of the folder give a
    // relative path starting with "..", and the call is rejected.
    auto root = std::filesystem::weakly_canonical(wwwDirectory(), ec);
    if (ec) return false;
    auto file = std::filesystem::weakly_canonical(*path, ec);
    if (ec) return false;
    auto rel = file.lexically_relative(root);
    return !rel.empty() && *rel.begin() != "..";
}

void WebShellViewController::webView_didReceiveScriptMessage(WebView&, const std::string& handler,
                                                             const std::string& json, const std::string& pageUrl) {
    if (handler != kBridgeHandler) return;
    if (!isFromWww(pageUrl)) {
        platform::log("web: a page call from outside the page folder was dropped");
        return;
    }

    // Parsing without exceptions: invalid JSON gives a discarded value, and the call is dropped
    // without a log line.
    Json call = Json::parse(json, nullptr, false);
    if (call.is_discarded()) return;
    dispatchCall(call);
}

void WebShellViewController::dispatchCall(const Json& call) {
    // callbackId, service and action must all be strings; a fourth element that is not an array
    // becomes empty arguments.
    if (!call.is_array() || call.size() < 3 || !call[0].is_string() || !call[1].is_string() || !call[2].is_string()) {
        platform::log("web: a malformed page call was dropped");
        return;
    }
    Json arguments = call.size() > 3 && call[3].is_array() ? call[3] : Json::array();
    WebShellCommand command(call[0].get<std::string>(), call[1].get<std::string>(), call[2].get<std::string>(),
                            std::move(arguments));
    auto plugin = getCommandInstance(command.service());
    if (!plugin) return;
    // execute() returns false only when the plug-in has no action of that name.
    if (!plugin->execute(command)) {
        platform::log("web: the plug-in \"" + plugin->className() + "\" has no action \"" +
                      command.action().substr(0, 64) + "\"");
    }
}

void WebShellViewController::sendPluginResult(const std::optional<WebShellResult>& result,
                                              const std::string& callbackId) {
    // "INVALID" marks a call that wants no answer.
    if (callbackId == "INVALID") return;
    // Off the UI thread, the call is posted to the main loop and repeated there. It runs only if
    // the alive flag is still true and the screen can still be locked.
    if (!platform::isUiThread()) {
        std::weak_ptr<bool> alive = alive_;
        auto weak = weak_from_this();
        platform::RunLoop::main().post([alive, weak, result, callbackId] {
            auto still = alive.lock();
            auto self = std::static_pointer_cast<WebShellViewController>(weak.lock());
            if (still && *still && self) self->sendPluginResult(result, callbackId);
        });
        return;
    }
    // An answer is dropped when the page has since navigated out of the www folder, e.g. to an
    // allowed web origin.
    if (!webView_ || !isFromWww(webView_->url())) return;
    int status = result ? result->status : kNoResult;
    Json message = result ? result->message : Json();
    bool keep = result && result->keepCallback;
    // For example, callback "cb1" with ok("hi") runs nativeCallback("cb1",1,"hi",0). The
    // window.ShebaoBridge check avoids a script error on pages without the bridge.
    std::string script = "window.ShebaoBridge && window.ShebaoBridge.nativeCallback(" + jsonText(callbackId) + "," +
                         std::to_string(status) + "," + jsonText(message) + "," + (keep ? "1" : "0") + ");";
    webView_->evaluateJavaScript(script);
}

void WebShellViewController::evalJs(const std::string& script) {
    if (webView_) webView_->evaluateJavaScript(script);
}

void WebShellViewController::webViewDidFinishLoad(WebView& view) {
    // A successful load hides any failure panel, e.g. after a reload.
    hideFailure();
    if (!pageShown_) {
        // The spinner stays until the page's first frame is in the view.
        std::weak_ptr<bool> alive = alive_;
        auto weak = weak_from_this();
        view.whenRendered([alive, weak](bool) {
            auto still = alive.lock();
            auto self = std::static_pointer_cast<WebShellViewController>(weak.lock());
            if (still && *still && self) self->pageWasDrawn();
        });
    }
    // A copy is iterated because a plug-in's pageDidLoad may make another plug-in, which changes
    // pluginObjects.
    auto plugins = pluginObjects;  // a plug-in may add another
    for (auto& [name, plugin] : plugins) plugin->pageDidLoad();
}

void WebShellViewController::webView_didFailLoadWithError(WebView&, const std::string&) {
    // Load failures and ended processes both offer a reload, unlike missing pages or configuration
    // errors.
    showFailure(kLoadFailedText, true);
}

void WebShellViewController::webViewWebProcessDidTerminate(WebView&, const std::string&) {
    showFailure(kProcessEndedText, true);
}

std::string WebShellViewController::failureMessage() const {
    // Returns "" when there is no panel, the panel is hidden or it has no label.
    return failurePanel_ && !failurePanel_->isHidden() && failureLabel_ ? failureLabel_->text() : std::string();
}

void WebShellViewController::goBack() {
    auto nav = navigationController();
    // Pops only when this screen is the top of a stack of more than one; otherwise it dismisses if
    // presented, and else does nothing.
    if (nav && nav->viewControllers().size() > 1 && nav->topViewController().get() == this) {
        nav->popViewControllerAnimated(true);
        return;
    }
    if (presentingViewController()) dismissViewController(true);
}

void WebShellViewController::showFailure(const std::string& message, bool canReload) {
    auto root = view();
    hideLoadingIndicator();
    // Any earlier panel is removed, so repeated failures do not pile up.
    if (failurePanel_) failurePanel_->removeFromSuperview();
    ui::Rect b = root->bounds();
    failurePanel_ = ui::make<ui::View>(b);
    failurePanel_->setBackgroundColor(ui::Color::white());
    failureLabel_ = ui::make<ui::Label>(ui::Rect{20, b.height() / 2 - 60, b.width() - 40, 44});
    failureLabel_->setText(message);
    failureLabel_->setTextAlignment(ui::TextAlignment::Center);
    failureLabel_->setNumberOfLines(0);
    failureLabel_->setFont(ui::Font::system(16));
    failureLabel_->setTextColor(ui::Color::darkGray());
    failurePanel_->addSubview(failureLabel_);

    // Buttons capture the screen weakly, so the panel does not keep the screen alive.
    std::weak_ptr<ViewController> weak = weak_from_this();
    auto addButton = [&](const char* title, double x, double width, std::function<void(WebShellViewController&)> act) {
        auto button = ui::make<ui::Button>(ui::Rect{x, b.height() / 2, width, 40});
        button->setTitle(title);
        button->setTitleColor(ui::Color::white());
        button->setBackgroundColor(ui::Color::rgb(65, 163, 25));
        button->setCornerRadius(5);
        button->addAction(ui::TouchUpInside, [weak, act](ui::Control&) {
            if (auto self = std::static_pointer_cast<WebShellViewController>(weak.lock())) act(*self);
        });
        failurePanel_->addSubview(button);
    };
    if (canReload) {
        // Two equal buttons with 20-point margins: a width of 320 gives w=130, with Back at x=20
        // and Reload at x=170.
        double w = (b.width() - 60) / 2;
        addButton(kBackText, 20, w, [](WebShellViewController& s) { s.goBack(); });
        addButton(kReloadText, 40 + w, w, [](WebShellViewController& s) {
            s.hideFailure();
            // The panel is hidden before reloading, and webViewDidFinishLoad hides it again on
            // success.
            if (s.webView_) s.webView_->reload();
        });
    } else {
        addButton(kBackText, 20, b.width() - 40, [](WebShellViewController& s) { s.goBack(); });
    }
    root->addSubview(failurePanel_);
}

void WebShellViewController::hideFailure() {
    // The panel is only hidden, not removed; failureMessage() then returns "".
    if (failurePanel_) failurePanel_->setHidden(true);
}

}  // namespace web
