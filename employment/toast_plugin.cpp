/*
 * Each page action arrives on this plug-in. showToast builds a rounded, translucent black view
 * around the message, places it in the web screen's view and fades it in, waits, then fades it out
 * and removes it. Only the latest toast is kept in toast_, which hideToast uses.
 */
#include "employment/toast_plugin.h"

#include <algorithm>

#include "platform/base/log.h"
#include "platform/ui/animation.h"
#include "platform/ui/label.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/view_controller.h"

namespace shebao {
namespace {

using web::WebShellCommand;

}  // namespace

Toast::Toast() {
    registerAction("showToast", [this](const WebShellCommand& c) { showToast(c); });
    registerAction("hideToast", [this](const WebShellCommand& c) { hideToast(c); });
}

// Duration 0 gives 1 s and 1 gives 3 s. Any other value, including the -1 read for a missing
// argument, gives 0 s, so the fade-out follows the fade-in at once.
double Toast::displayTime(long long duration) { return duration == 0 ? 1.0 : duration == 1 ? 3.0 : 0.0; }

std::shared_ptr<ui::View> Toast::viewForMessage(const std::string& message, ui::Size host) {
    if (message.empty()) return nullptr;
    ui::Font font = ui::Font::system(16);
    // Text wraps at 80% of the host width. On a 375-point host a message measuring 120x20 gives a
    // 140x40 view, with the label inset 10 points on each side.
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

ui::Point Toast::centerPointForPosition(long long position, ui::Size toast, ui::Size host) {
    double h = toast.height;
    switch (position) {
    // At the top, the toast's upper edge is 10 points below the host's top.
    case 0: return {host.width / 2, h / 2 + 10};
    case 1: return {host.width / 2, host.height / 2};
    case 2: break;
    // Unknown positions are logged and then fall through to the bottom placement, like 2.
    default: platform::log("Warning: Invalid position for toast."); break;
    }
    return {host.width / 2, host.height - h / 2 - 10};
}

void Toast::showToast(const WebShellCommand& command) {
    auto screen = viewController();
    if (!screen) return;
    // With no message there is no view, so nothing is shown and toast_ keeps the previous toast.
    std::string message = command.textAtIndex(0).value_or("");
    double time = displayTime(command.integerAtIndex(1, -1));
    long long position = command.integerAtIndex(2, -1);
    auto host = screen->view();
    auto toast = viewForMessage(message, host->bounds().size);
    if (!toast) return;
    toast_ = toast;
    toast->setCenter(centerPointForPosition(position, toast->frame().size, host->bounds().size));
    toast->setAlpha(0);
    host->addSubview(toast);
    // Each toast's own animations remove that toast, whatever came after it.
    std::weak_ptr<ui::View> weak = toast;
    ui::animate(0.2, 0, ui::AnimationCurve::EaseOut, [toast] { toast->setAlpha(1); },
                [weak, time](bool) {
                    auto shown = weak.lock();
                    // A toast already taken off by hideToast skips its fade-out.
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

}  // namespace shebao
