/*
 * Backs the Notification page actions. notify keeps each notification as JSON in the user defaults
 * under "notify." plus the page's identifier, after beyondLimits bounds the text length and the
 * entry count. Once scheduling reports the desktop's number, it is recorded so that clearNotify
 * and clearAllNotify can close the notification later. The loading panel is built by a throwaway
 * LoadingView builder that sizes the shown panel to its texts and starts a key-framed bounce;
 * removeView swaps the panel for a copy that takes no touches and fades out. The plug-in holds one
 * ProgressAlertView at a time.
 */
#include "employment/notification_plugin.h"

#include <algorithm>
#include <vector>

#include "platform/base/log.h"
#include "platform/base/text.h"
#include "platform/base/user_defaults.h"
#include "platform/kits/local_notifications.h"
#include "platform/ui/animation.h"
#include "platform/ui/class_registry.h"
#include "platform/ui/display.h"
#include "platform/ui/text_measurer.h"

namespace shebao {
namespace {

using Json = nlohmann::json;
using web::WebShellCommand;

// Must match the prefix storageKey adds, since the count, clearAllNotify and the stored lookups
// all recognise entries by it.
constexpr const char* kStoragePrefix = "notify.";

// What stays of a panel for its fade: the same box and texts, taking no
// touches, fading out over the web screen.
class LoadingFade : public LoadingView {
public:
    using LoadingView::LoadingView;
    // Only the class name differs from LoadingView, so a fading copy carries its own class name.
    std::string className() const override { return "LoadingFade"; }
};

// Runs once when this file's statics are initialised, registering both panel class names as views.
const bool notificationPluginRegistered = [] {
    ui::ClassRegistry::shared().registerClass("LoadingView", "View");
    ui::ClassRegistry::shared().registerClass("LoadingFade", "View");
    return true;
}();

// The scale bounce from key frame `i` on: one linear stretch per pair of
// key frames, each started when the one before ends.
void bounceFrom(const std::weak_ptr<ui::View>& weak, size_t i) {
    auto view = weak.lock();
    // Stops when the panel is gone or the last key frame is reached: with five values, the
    // stretches run for i = 0 to 3.
    if (!view || i + 1 >= std::size(LoadingView::kBounceValues)) return;
    // Each stretch lasts its share of kBounceSeconds: from i = 1 it takes (0.5 - 0.4) * 0.5 = 0.05
    // s to reach scale 1.1, and the four stretches add up to 0.5 s.
    double stretch = (LoadingView::kBounceKeyTimes[i + 1] - LoadingView::kBounceKeyTimes[i]) * LoadingView::kBounceSeconds;
    double to = LoadingView::kBounceValues[i + 1];
    ui::animate(stretch, 0, ui::AnimationCurve::Linear, [view, to] { view->setTransform(ui::Transform::scale(to)); },
                [weak, i](bool finished) {
                    // Only a finished stretch starts the next one, so an interrupted stretch ends
                    // the bounce.
                    if (finished) bounceFrom(weak, i + 1);
                });
}

size_t storedNotificationCount() {
    // Scans every user-defaults key on each call; keys without the "notify." prefix are not
    // counted.
    size_t count = 0;
    for (const std::string& key : platform::UserDefaults::standard().keys())
        if (key.rfind(kStoragePrefix, 0) == 0) ++count;
    return count;
}

// Why keeping `text` under `key` would go beyond what a page may keep (for
// the log, and the page's answer); none when it stays within.
struct Refusal {
    std::string why;
    const char* answer;
};
// The length test comes first, so a text that is too long is answered with kTextTooLongText even
// when the store is full.
std::optional<Refusal> beyondLimits(const std::string& key, const std::optional<std::string>& text) {
    if (text && platform::utf16Length(*text) > Notification::kMaxTextLength)
        return Refusal{"the text is longer than " + std::to_string(Notification::kMaxTextLength) + " units",
                       Notification::kTextTooLongText};
    // A notification that takes an entry over keeps the count as it is.
    if (!platform::UserDefaults::standard().hasKey(key) &&
        storedNotificationCount() >= Notification::kMaxStoredNotifications)
        return Refusal{std::to_string(Notification::kMaxStoredNotifications) + " notifications are kept already",
                       Notification::kTooManyText};
    return std::nullopt;
}

std::optional<kits::LocalNotification> storedNotification(const std::string& key) {
    auto text = platform::UserDefaults::standard().stringForKey(key);
    if (!text) return std::nullopt;
    // Parsed without exceptions: unreadable text becomes a discarded value, and fromJson decides
    // what that yields.
    Json value = Json::parse(*text, nullptr, false);
    return kits::LocalNotification::fromJson(value);
}

}  // namespace

// ---- LoadingView

LoadingView::LoadingView(ui::Rect frame) : View(frame) { (void)notificationPluginRegistered; }

void LoadingView::setBackgroundOpacity(double opacity) {
    backgroundOpacity_ = opacity;
    // Asks for a redraw so that draw uses the new opacity.
    ui::setNeedsDisplay();
}

void LoadingView::setStrokeOpacity(double opacity) {
    strokeOpacity_ = opacity;
    ui::setNeedsDisplay();
}

std::shared_ptr<LoadingView> LoadingView::loadingViewInView(const std::shared_ptr<ui::View>& superview,
                                                            const std::string& titleText,
                                                            const std::string& messageText) {
    // The panel starts with the superview's bounds as its frame; layoutSubviews then shrinks its
    // bounds to fit the texts.
    auto panel = ui::make<LoadingView>(superview->bounds());
    // Title, message and bounce flag are set on the builder, not the panel. layoutSubviews reads
    // them from here, and the panel's own title() and message() stay empty.
    title_ = titleText;
    message_ = messageText;
    bounceAnimation_ = true;
    panel->setStrokeOpacity(0.65);
    panel->setBackgroundOpacity(0.8);
    panel->setBackgroundColor(ui::Color::clear());
    layoutSubviews(panel);
    superview->addSubview(panel);
    if (bounceAnimation_) {
        // The panel is set to the first key value, 0.6, without animation, so the bounce starts
        // small rather than shrinking from full size.
        ui::performWithoutAnimation([&] { panel->setTransform(ui::Transform::scale(kBounceValues[0])); });
        bounceFrom(panel, 0);
    }
    return panel;
}

void LoadingView::layoutSubviews(const std::shared_ptr<LoadingView>& panel) {
    auto indicator = ui::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorView::Style::WhiteLarge);
    indicator->startAnimating();
    double sw = indicator->frame().width(), sh = indicator->frame().height();
    auto titleLabel = createText(title_, 18);
    auto messageLabel = createText(message_, 14);
    // Each text measured on one line in the font it is drawn in.
    ui::Size t = ui::textMeasurer().measure(title_, titleLabel->font(), 0, 1);
    ui::Size m = ui::textMeasurer().measure(message_, messageLabel->font(), 0, 1);
    // Worked example with a 37 x 37 indicator, a title measuring 120 x 22 and a message measuring
    // 90 x 17. Width = 120 + 30 = 150 and height = 37 + 22 + 17 + 45 = 121. The indicator sits at
    // x 56.5, y 15; the title at x 15, y 67; the message at x 30, y 89, leaving 15 below.
    double width, height;
    if (!title_.empty()) {
        // With a title, the indicator's width takes no part in finding the widest item.
        width = std::max(m.width, t.width) + 30;
        height = sh + t.height + m.height + 45;
    } else {
        // Without a title, the indicator's width is counted instead, and the title's height is
        // left out of the total.
        width = std::max(m.width, sw) + 30;
        height = sh + m.height + 45;
    }
    ui::Rect b = panel->bounds();
    // Only the size changes; the bounds keep their origin.
    panel->setBounds({b.x(), b.y(), width, height});
    indicator->setFrame({(width - sw) / 2, 15, sw, sh});
    titleLabel->setFrame({(width - t.width) / 2, sh + 30, t.width, t.height});
    messageLabel->setFrame({(width - m.width) / 2, sh + t.height + 30, m.width, m.height});
    panel->addSubview(indicator);
    panel->addSubview(titleLabel);
    panel->addSubview(messageLabel);
    // The parts are kept on the panel, not the builder, so indicator() and the label accessors
    // answer on the shown panel.
    panel->indicator_ = indicator;
    panel->titleLabel_ = titleLabel;
    panel->messageLabel_ = messageLabel;
}

std::shared_ptr<ui::Label> LoadingView::createText(const std::string& text, double fontSize) {
    auto label = ui::make<ui::Label>();
    // Bold system font, white text, centred on a clear background, one line: removeView's fade
    // copies get the same look by calling this.
    label->setFont(ui::Font::boldSystem(fontSize));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setBackgroundColor(ui::Color::clear());
    label->setTextColor(ui::Color::white());
    label->setNumberOfLines(1);
    label->setText(text);
    return label;
}

LoadingView::RoundRectPath LoadingView::newPathWithRoundRect(const ui::Rect& rect, double cornerRadius) {
    // The radius is clamped to half the shorter side: 5 on a rect 8 high gives 4, and a negative
    // radius gives 0.
    return {rect, std::clamp(cornerRadius, 0.0, std::min(rect.width(), rect.height()) / 2)};
}

void LoadingView::draw(ui::DrawingContext& context, const ui::Rect& rect) const {
    RoundRectPath path = newPathWithRoundRect(rect, 5);
    // Fill and outline share the clamped radius; the outline is 1 unit wide and drawn over the
    // fill.
    context.fillRect(path.rect, ui::Color::black().withAlpha(backgroundOpacity_), path.radius);
    context.strokeRect(path.rect, ui::Color::white().withAlpha(strokeOpacity_), 1, path.radius);
}

void LoadingView::removeView() {
    auto former = superview();
    // A panel already taken away has no superview, so a second hideLoading does nothing.
    if (!former) return;
    // Holds this panel alive while it is detached, since its frame, bounds and subviews are still
    // read below.
    auto self = this->self<LoadingView>();
    removeFromSuperview();
    // The fade: what the panel showed fades into the page under it.
    auto fade = ui::make<LoadingFade>(frame());
    fade->setBounds(bounds());
    fade->setBackgroundOpacity(backgroundOpacity_);
    fade->setStrokeOpacity(strokeOpacity_);
    fade->setUserInteractionEnabled(false);
    // Labels and spinners are rebuilt rather than moved; any other subview is left out of the
    // fade.
    for (const auto& part : subviews()) {
        if (auto label = std::dynamic_pointer_cast<ui::Label>(part)) {
            auto copy = createText(label->text(), label->font().size);
            copy->setFrame(label->frame());
            fade->addSubview(copy);
        } else if (auto spinner = std::dynamic_pointer_cast<ui::ActivityIndicatorView>(part)) {
            auto copy = ui::make<ui::ActivityIndicatorView>(spinner->style(), spinner->frame());
            copy->startAnimating();
            fade->addSubview(copy);
        }
    }
    former->addSubview(fade);
    std::weak_ptr<ui::View> weakFade = fade;
    // The animation block holds the fade strongly until it ends. The completion removes the fade
    // whether or not the animation finished, and the weak pointer skips a copy that is already
    // gone.
    ui::animate(kFadeSeconds, 0, ui::AnimationCurve::EaseInOut, [fade] { fade->setAlpha(0); },
                [weakFade](bool) {
                    if (auto f = weakFade.lock()) f->removeFromSuperview();
                });
}

// ---- Notification

Notification::Notification() {
    // Each page action name maps to the method of the same name.
    registerAction("notify", [this](const WebShellCommand& c) { notify(c); });
    registerAction("clearNotify", [this](const WebShellCommand& c) { clearNotify(c); });
    registerAction("clearAllNotify", [this](const WebShellCommand& c) { clearAllNotify(c); });
    registerAction("showLoading", [this](const WebShellCommand& c) { showLoading(c); });
    registerAction("hideLoading", [this](const WebShellCommand& c) { hideLoading(c); });
    registerAction("showProgress", [this](const WebShellCommand& c) { showProgress(c); });
    registerAction("setProgressValue", [this](const WebShellCommand& c) { setProgressValue(c); });
    registerAction("hideProgress", [this](const WebShellCommand& c) { hideProgress(c); });
}

Notification::~Notification() {
    // The alert lives in the window, not in the web screen: it goes with the
    // screen's plug-in.
    if (progress_) progress_->hide();
}

bool Notification::isNotificationIdentifier(const std::string& identifier) {
    // ASCII only: bytes of UTF-8 text fail the test, so "a-1_B" passes while "a.b", "" and a
    // 65-character name are refused.
    if (identifier.empty() || identifier.size() > 64) return false;
    return std::all_of(identifier.begin(), identifier.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

void Notification::notify(const WebShellCommand& command) {
    auto identifier = command.textAtIndex(0);
    if (!identifier || !isNotificationIdentifier(*identifier)) {
        platform::log("notify: refused, the notification identifier is not 1 to 64 letters, digits, - or _");
        return;
    }
    // Index 1 is not read; index 2 is the text, and a missing text is allowed.
    auto text = command.textAtIndex(2);
    std::string key = storageKey(*identifier);
    if (auto refusal = beyondLimits(key, text)) {
        platform::log("notify: refused, " + refusal->why);
        if (auto* answers = commandDelegate())
            answers->sendPluginResult(web::WebShellResult::error(web::kIOError, refusal->answer), command.callbackId());
        return;
    }
    kits::LocalNotification notification;
    // Each notify gets a fresh UUID to mark its entry, so the scheduling callback can tell whether
    // a later notify has replaced it.
    notification.key = platform::uuidString();
    // An empty or missing text leaves the alert body unset.
    if (text && !text->empty()) notification.alertBody = *text;
    kits::LocalNotificationCenter::shared().scheduleLocalNotification(
        notification, [key, own = notification.key](std::uint32_t desktopId) {
            // The desktop's number goes with the entry, so that a later run
            // can close it; unless the entry has been taken over meanwhile.
            auto stored = storedNotification(key);
            // A desktop number of 0 counts as none and is not stored.
            if (!stored || stored->key != own || desktopId == 0) return;
            stored->desktopId = desktopId;
            platform::UserDefaults::standard().setString(key, stored->toJson().dump());
        });
    // The entry is written after the schedule call returns; a later notify under the same
    // identifier overwrites it.
    platform::UserDefaults::standard().setString(key, notification.toJson().dump());
}

void Notification::clearNotify(const WebShellCommand& command) {
    auto identifier = command.textAtIndex(0);
    // Invalid identifiers, and identifiers without an entry, are ignored silently.
    if (!identifier || !isNotificationIdentifier(*identifier)) return;
    std::string key = storageKey(*identifier);
    auto& defaults = platform::UserDefaults::standard();
    if (!defaults.hasKey(key)) return;
    // An entry that cannot be read is still removed, without closing anything.
    if (auto stored = storedNotification(key)) kits::LocalNotificationCenter::shared().cancelLocalNotification(*stored);
    defaults.removeObjectForKey(key);
}

void Notification::clearAllNotify(const WebShellCommand&) {
    platform::log("All Notifications cancelled");
    auto& defaults = platform::UserDefaults::standard();
    std::vector<std::uint32_t> earlier;
    for (const std::string& key : defaults.keys()) {
        if (key.rfind(kStoragePrefix, 0) != 0) continue;
        // Only readable entries with a nonzero desktop number add to the list handed to
        // cancelAllLocalNotifications, but every prefixed entry is removed.
        if (auto stored = storedNotification(key); stored && stored->desktopId) earlier.push_back(stored->desktopId);
        defaults.removeObjectForKey(key);
    }
    kits::LocalNotificationCenter::shared().cancelAllLocalNotifications(earlier);
}

void Notification::showLoading(const WebShellCommand& command) {
    auto screen = viewController();
    // Without a view controller there is nothing to cover, and any panel already shown stays.
    if (!screen) return;
    std::string title = command.textAtIndex(0).value_or("");
    std::string message = command.textAtIndex(1).value_or("");
    // One panel at a time: a new one takes the place of one still shown.
    if (loadingView_) loadingView_->removeView();
    auto builder = std::make_shared<LoadingView>();
    loadingView_ = builder;
    // loadingView_ ends up holding the shown panel; the builder is released when this method
    // returns.
    loadingView_ = builder->loadingViewInView(screen->view(), title, message);
}

void Notification::hideLoading(const WebShellCommand&) {
    if (loadingView_) loadingView_->removeView();
}

void Notification::showProgress(const WebShellCommand& command) {
    std::string title = command.textAtIndex(0).value_or("");
    std::string message = command.textAtIndex(1).value_or("");
    // One alert at a time: one still shown would come back when the new one
    // is hidden.
    if (progress_) progress_->hide();
    progress_ = std::make_shared<ui::ProgressAlertView>(title, message);
    progress_->show();
}

void Notification::setProgressValue(const WebShellCommand& command) {
    if (!progress_) return;
    // A missing or unreadable percent reaches setProgress as -1.
    progress_->setProgress(command.integerAtIndex(0, -1));
}

void Notification::hideProgress(const WebShellCommand&) {
    // progress_ is kept after hiding, so setProgressValue still reaches the hidden alert until
    // showProgress replaces it.
    if (progress_) progress_->hide();
}

}  // namespace shebao
