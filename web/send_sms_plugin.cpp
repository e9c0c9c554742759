/*
 * Implements web-shell plugins that a page calls by action name. Each constructor registers its
 * actions, and each action answers the page through commandDelegate with the command's callback
 * id. Toast shows a timed message over the plugin's screen. SendSMS presents a composer that hands
 * an sms: address to the desktop opener and reports the outcome to the page. Device reports the
 * version, the download folder and the location permission, and can exit. FileDownloader opens an
 * update address only on the configured update host. AppUser returns the session's id number, and
 * SecondShowViewNav pops the screen. Actions that need viewController() return silently when there
 * is none.
 */
#include "web/send_sms_plugin.h"

#include <algorithm>

#include "core/app/fun_common.h"
#include "core/app/process.h"
#include "core/kit/plv_config_parser.h"
#include "core/kit/url_opener.h"
#include "platform/base/log.h"
#include "platform/base/settings.h"
#include "platform/base/text.h"
#include "platform/ui/animation.h"
#include "platform/ui/control.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation.h"
#include "platform/ui/text_measurer.h"
#include "web/desktop.h"
#include "web/second_show_view_controller.h"

namespace shebao {
namespace {

using Json = nlohmann::json;
using web::WebShellCommand;
using web::WebShellResult;

using platform::lowerAscii;

// "http://Host:80/x" -> "host:80"; "" for no http(s) address.
std::string hostAndPort(const std::string& url) {
    // The whole address is lowered so that the scheme and the host compare without regard to case;
    // only the authority is returned.
    std::string lower = lowerAscii(url);
    size_t start;
    if (lower.rfind("http://", 0) == 0)
        start = 7;
    else if (lower.rfind("https://", 0) == 0)
        start = 8;
    else
        return {};
    size_t end = lower.find_first_of("/?#", start);
    std::string authority = lower.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // An address carrying user information before an "@" gives "", so it never matches a host.
    if (authority.find('@') != std::string::npos) return {};
    return authority;
}

std::string hostOf(const std::string& authority) {
    // "[::1]:8080" gives "[::1]" and "host:80" gives "host". A "[" with no "]" makes find return
    // npos, and npos + 1 wraps to 0, so the result is "".
    if (!authority.empty() && authority[0] == '[') return authority.substr(0, authority.find(']') + 1);
    return authority.substr(0, authority.find(':'));
}

}  // namespace

// ---- Toast

Toast::Toast() {
    registerAction("showToast", [this](const WebShellCommand& c) { showToast(c); });
    registerAction("hideToast", [this](const WebShellCommand& c) { hideToast(c); });
}

// Duration 0 keeps the toast 1 second and 1 keeps it 3. Anything else, including the -1 used for a
// missing argument, gives no hold between fading in and fading out.
double Toast::displayTime(long long duration) { return duration == 0 ? 1.0 : duration == 1 ? 3.0 : 0.0; }

// Text is measured at 80% of the host's width, capped at 80% of its height, and padded by 10
// points on each side. An empty message gives nullptr, and showToast then shows nothing.
std::shared_ptr<ui::View> Toast::viewForMessage(const std::string& message, ui::Size host) {
    if (message.empty()) return nullptr;
    ui::Font font = ui::Font::system(16);
    ui::Size fits = ui::textMeasurer().measure(message, font, host.width * 0.8, 0);
    double width = std::min(fits.width, host.width * 0.8);
    double height = std::min(fits.height, host.height * 0.8);
    auto toast = ui::make<ui::View>(ui::Rect{0, 0, width + 20, height + 20});
    toast->setCornerRadius(10);
    toast->setBackgroundColor(ui::Color::black().withAlpha(0.7));
    ui::Shadow shadow;
    shadow.color = ui::Color::black();
    shadow.opacity = 0.8;
    shadow.radius = 6;
    shadow.offset = {4, 4};
    toast->setShadow(shadow);
    auto label = ui::make<ui::Label>(ui::Rect{10, 10, width, height});
    label->setNumberOfLines(0);
    label->setLineBreakMode(ui::LineBreakMode::WordWrap);
    label->setFont(font);
    label->setTextColor(ui::Color::white());
    label->setBackgroundColor(ui::Color::clear());
    label->setText(message);
    toast->addSubview(label);
    return toast;
}

// Position 0 is the top, 10 points from the edge; 1 is the centre; 2 and any other value are the
// bottom, with a warning logged for the others. On a 375x667 host a 40-high toast is centred at
// (187.5, 30) at the top and (187.5, 637) at the bottom.
ui::Point Toast::centerPointForPosition(long long position, ui::Size toast, ui::Size host) {
    double h = toast.height;
    switch (position) {
    case 0: return {host.width / 2, h / 2 + 10};
    case 1: return {host.width / 2, host.height / 2};
    case 2: break;
    default: platform::log("Warning: Invalid position for toast."); break;
    }
    return {host.width / 2, host.height - h / 2 - 10};
}

void Toast::showToast(const WebShellCommand& command) {
    auto screen = viewController();
    if (!screen) return;
    std::string message = command.textAtIndex(0).value_or("");
    double time = displayTime(command.integerAtIndex(1, -1));
    long long position = command.integerAtIndex(2, -1);
    auto host = screen->view();
    auto toast = viewForMessage(message, host->bounds().size);
    if (!toast) return;
    // Only the latest toast is kept, so hideToast removes that one alone.
    toast_ = toast;
    toast->setCenter(centerPointForPosition(position, toast->frame().size, host->bounds().size));
    toast->setAlpha(0);
    host->addSubview(toast);
    // Each toast's own animations remove that toast, whatever came after it.
    std::weak_ptr<ui::View> weak = toast;
    ui::animate(0.2, 0, ui::AnimationCurve::EaseOut, [toast] { toast->setAlpha(1); },
                [weak, time](bool) {
                    auto shown = weak.lock();
                    if (!shown || !shown->superview()) return;
                    ui::animate(0.2, time, ui::AnimationCurve::EaseIn, [shown] { shown->setAlpha(0); },
                                [weak](bool) {
                                    if (auto gone = weak.lock()) gone->removeFromSuperview();
                                });
                });
}

void Toast::hideToast(const WebShellCommand&) {
    if (toast_) toast_->removeFromSuperview();
}

// ---- SendSMS and its composer

bool SmsComposerViewController::canSendText() { return !schemeHandler("sms").empty(); }

// The view is built in code: a 64-high bar with the title and Cancel and Send buttons, the
// recipients field showing the recipients joined by commas, and the body text view.
void SmsComposerViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    auto root = view();
    double w = root->bounds().width();
    root->setBackgroundColor(ui::Color::white());
    auto bar = ui::make<ui::View>(ui::Rect{0, 0, w, 64});
    bar->setBackgroundColor(ui::Color::rgb(247, 247, 247));
    auto title = ui::make<ui::Label>(ui::Rect{80, 20, w - 160, 44});
    title->setText(kTitleText);
    title->setTextAlignment(ui::TextAlignment::Center);
    title->setFont(ui::Font::boldSystem(17));
    bar->addSubview(title);
    // The buttons hold the composer weakly, so a tap after it is gone does nothing.
    std::weak_ptr<ViewController> weak = weak_from_this();
    auto button = [&](const char* text, double x, std::function<void(SmsComposerViewController&)> act) {
        auto b = ui::make<ui::Button>(ui::Rect{x, 20, 64, 44});
        b->setTitle(text);
        b->setTitleColor(ui::Color::rgb(0, 122, 255));
        b->addAction(ui::TouchUpInside, [weak, act](ui::Control&) {
            if (auto self = std::static_pointer_cast<SmsComposerViewController>(weak.lock())) act(*self);
        });
        bar->addSubview(b);
    };
    button(kCancelText, 8, [](SmsComposerViewController& s) { s.cancel(); });
    button(kSendText, w - 72, [](SmsComposerViewController& s) { s.send(); });
    root->addSubview(bar);

    auto toLabel = ui::make<ui::Label>(ui::Rect{12, 72, 60, 36});
    toLabel->setText("收件人：");
    toLabel->setFont(ui::Font::system(15));
    toLabel->setTextColor(ui::Color::gray());
    root->addSubview(toLabel);
    to_ = ui::make<ui::TextField>(ui::Rect{76, 72, w - 88, 36});
    std::string joined;
    for (size_t i = 0; i < recipients.size(); ++i) joined += (i ? "," : "") + recipients[i];
    to_->setText(joined);
    to_->setFont(ui::Font::system(15));
    root->addSubview(to_);
    auto line = ui::make<ui::View>(ui::Rect{0, 112, w, 0.5});
    line->setBackgroundColor(ui::Color::lightGray());
    root->addSubview(line);
    bodyView_ = ui::make<ui::TextView>(ui::Rect{8, 118, w - 16, 200});
    bodyView_->setText(body);
    bodyView_->setFont(ui::Font::system(16));
    root->addSubview(bodyView_);
}

// The address uses the text as edited once the view exists, and the stored fields before that. For
// recipients "+861,10086" and body "a b", it is "sms:+861,10086?body=a%20b". With no body there is
// no "?body=".
std::string SmsComposerViewController::smsAddress() const {
    // The recipients keep their "+" and the commas between them; the body
    // keeps its "+" alone.
    constexpr platform::ByteSet kBodyKept = platform::kUrlUnreserved | platform::ByteSet("+");
    constexpr platform::ByteSet kRecipientsKept = kBodyKept | platform::ByteSet(",");
    std::string to = to_ ? to_->text() : [&] {
        std::string joined;
        for (size_t i = 0; i < recipients.size(); ++i) joined += (i ? "," : "") + recipients[i];
        return joined;
    }();
    std::string text = bodyView_ ? bodyView_->text() : body;
    std::string address = "sms:" + platform::percentEncoded(to, kRecipientsKept);
    if (!text.empty()) address += "?body=" + platform::percentEncoded(text, kBodyKept);
    return address;
}

void SmsComposerViewController::send() {
    // The address is one argument of the opener: no shell reads it.
    bool started = launchDetached({"xdg-open", smsAddress()});
    if (!started) platform::log("sms: the desktop opener could not be started");
    finish(started ? MessageComposeResult::Sent : MessageComposeResult::Failed);
}

void SmsComposerViewController::cancel() { finish(MessageComposeResult::Cancelled); }

// The flag makes a second tap, on either button, do nothing, so the delegate hears one result at
// most.
void SmsComposerViewController::finish(MessageComposeResult result) {
    if (finished_) return;
    finished_ = true;
    view()->endEditing(true);
    // The delegate is held weakly; if it is gone, the result is dropped.
    if (auto d = messageComposeDelegate.lock()) d->messageComposeViewController_didFinishWithResult(*this, result);
}

SendSMS::SendSMS() {
    registerAction("sendSMS", [this](const WebShellCommand& c) { sendSMS(c); });
}

void SendSMS::sendSMS(const WebShellCommand& command) {
    // The callback id is stored before the checks, so the page's id is kept even when the alert is
    // shown instead of the composer.
    callbackId_ = command.callbackId();
    auto screen = viewController();
    if (!screen) return;
    if (!SmsComposerViewController::canSendText()) {
        auto alert = std::make_shared<ui::AlertView>(kCanSendTitle, kCanSendMessage,
                                                     std::static_pointer_cast<SendSMS>(shared_from_this()),
                                                     kCanSendButton);
        alert->show();
        return;
    }
    auto composer = std::make_shared<SmsComposerViewController>();
    composer->messageComposeDelegate = std::static_pointer_cast<SendSMS>(shared_from_this());
    if (auto body = command.textAtIndex(1)) composer->body = *body;
    if (auto to = command.textAtIndex(0)) {
        // Split at every ",", as given.
        size_t start = 0;
        // "a,,b" gives "a", "" and "b"; a trailing comma gives an empty last recipient, and an
        // empty string gives one empty recipient. When no comma is left, substr takes the rest of
        // the text.
        for (;;) {
            size_t comma = to->find(',', start);
            composer->recipients.push_back(to->substr(start, comma - start));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    }
    screen->presentViewController(composer, true);
}

void SendSMS::messageComposeViewController_didFinishWithResult(SmsComposerViewController& composer,
                                                               MessageComposeResult result) {
    // Cancelled leaves the answer empty, and that empty value is what is sent.
    std::optional<WebShellResult> answer;
    if (result == MessageComposeResult::Failed) answer = WebShellResult::error(web::kIOError, kMessageFail);
    if (result == MessageComposeResult::Sent) answer = WebShellResult::ok();
    // The composer is dismissed before the page is answered.
    composer.dismissViewController(true);
    if (auto* channel = commandDelegate()) channel->sendPluginResult(answer, callbackId_);
}

// ---- Device

Device::Device() {
    registerAction("getVersion", [this](const WebShellCommand& c) { getVersion(c); });
    registerAction("getDownloadPath", [this](const WebShellCommand& c) { getDownloadPath(c); });
    registerAction("exitApp", [this](const WebShellCommand& c) { exitApp(c); });
    registerAction("setOrientation", [this](const WebShellCommand& c) { setOrientation(c); });
}

bool Device::locationIsOpen(kits::AuthorizationStatus status) {
    using S = kits::AuthorizationStatus;
    // A status not yet asked for counts as open, as do both kinds of granted status.
    return status == S::NotDetermined || status == S::AuthorizedAlways || status == S::AuthorizedWhenInUse;
}

void Device::pluginInitialize() {
    locationManager_ = std::make_shared<kits::LocationManager>();
    locationManager_->setDelegate(std::static_pointer_cast<Device>(shared_from_this()));
    locationManager_->startUpdatingLocation();
    // The manager tells its delegate the status once when it is set.
    locationManager_didChangeAuthorizationStatus(*locationManager_, kits::LocationManager::authorizationStatus());
}

void Device::pageDidLoad() {
    // A global set before the page loaded went with the old page; the status
    // may also have changed in the settings meanwhile.
    if (locationManager_)
        locationManager_didChangeAuthorizationStatus(*locationManager_, kits::LocationManager::authorizationStatus());
}

void Device::locationManager_didChangeAuthorizationStatus(kits::LocationManager&, kits::AuthorizationStatus status) {
    if (auto* channel = commandDelegate())
        channel->evalJs(locationIsOpen(status) ? "window._gps_isopen = true;" : "window._gps_isopen = false;");
}

// Each key is present only when the settings have its value, so the page may receive an empty
// object.
void Device::getVersion(const WebShellCommand& command) {
    auto& settings = platform::settings();
    Json info = Json::object();
    if (settings.has("app.version")) info["versionName"] = settings.string("app.version");
    if (settings.has("app.build")) info["versionCode"] = settings.string("app.build");
    commandDelegate()->sendPluginResult(WebShellResult::ok(info), command.callbackId());
}

void Device::getDownloadPath(const WebShellCommand& command) {
    commandDelegate()->sendPluginResult(WebShellResult::ok(documentsDirectory()), command.callbackId());
}

// The process ends at once with status 0, and the page gets no answer.
void Device::exitApp(const WebShellCommand&) { exitProcess(0); }

// ---- FileDownloader

FileDownloader::FileDownloader() {
    registerAction("getUpdateUrl", [this](const WebShellCommand& c) { getUpdateUrl(c); });
    registerAction("update", [this](const WebShellCommand& c) { update(c); });
}

namespace {
// The default config is used unless the screen is a SecondShowViewController with its own path.
// The result is nullopt when the file cannot be parsed or names no update URL.
std::optional<std::string> configuredUpdateUrl(const web::WebShellPlugin& plugin) {
    std::string path = PLVConfigParser::defaultConfigPath();
    if (auto screen = std::dynamic_pointer_cast<SecondShowViewController>(plugin.viewController()))
        path = screen->configPath();
    auto config = PLVConfigParser::parseFile(path);
    return config ? config->updateUrl() : std::nullopt;
}
}  // namespace

void FileDownloader::getUpdateUrl(const WebShellCommand& command) {
    auto url = configuredUpdateUrl(*this);
    // With no configured address the page still gets an OK status, with a null value.
    WebShellResult result = url ? WebShellResult::ok(*url) : WebShellResult{web::kOK, nullptr, false};
    commandDelegate()->sendPluginResult(result, command.callbackId());
}

bool FileDownloader::isUpdateAddress(const std::string& url, const std::string& updateUrl) {
    if (!isOpenableWebAddress(url)) return false;
    std::string host = hostOf(hostAndPort(url));
    return !host.empty() && host == hostOf(hostAndPort(updateUrl));
}

void FileDownloader::update(const WebShellCommand& command) {
    std::string url = command.textAtIndex(0).value_or("");
    auto updateUrl = configuredUpdateUrl(*this);
    // A refused address is only logged; the page gets no answer.
    if (!updateUrl || !isUpdateAddress(url, *updateUrl)) {
        platform::log("web: update address refused: not on the update host");
        return;
    }
    openWebAddress(url);
}

// ---- AppUser

AppUser::AppUser() {
    registerAction("user", [this](const WebShellCommand& c) { user(c); });
}

void AppUser::user(const WebShellCommand& command) {
    Json info = Json::object();
    // "idno" is left out when there is no session or its id number is empty.
    if (auto session = sharedFunCommon()) {
        std::string idno = session->userIdnum();
        if (!idno.empty()) info["idno"] = idno;
    }
    commandDelegate()->sendPluginResult(WebShellResult::ok(info), command.callbackId());
}

// ---- SecondShowViewNav

SecondShowViewNav::SecondShowViewNav() {
    registerAction("popView", [this](const WebShellCommand& c) { popView(c); });
}

void SecondShowViewNav::popView(const WebShellCommand&) {
    auto screen = viewController();
    if (!screen) return;
    // Outside a navigation stack the action does nothing.
    if (auto nav = screen->navigationController()) nav->popViewControllerAnimated(true);
}

}  // namespace shebao
