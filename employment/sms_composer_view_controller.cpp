/*
 * Shows a simple compose screen and turns its contents into an sms: address for the desktop
 * opener. viewDidLoad fills the fields from recipients and body. smsAddress reads the fields when
 * they exist and the members otherwise. finish reports to the delegate at most once, whichever of
 * send or cancel comes first.
 */
#include "employment/sms_composer_view_controller.h"

#include <functional>

#include "employment/desktop.h"
#include "platform/base/log.h"
#include "platform/base/text.h"
#include "platform/ui/control.h"
#include "platform/ui/label.h"

namespace shebao {

// Sending counts as possible whenever some handler is registered for the sms scheme.
bool SmsComposerViewController::canSendText() { return !schemeHandler("sms").empty(); }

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
    auto weak = weakSelf<SmsComposerViewController>();
    // The helper captures the locals by reference and is only called below, while they still
    // exist; its buttons hold the screen weakly.
    auto button = [&](const char* text, double x, std::function<void(SmsComposerViewController&)> act) {
        auto b = ui::make<ui::Button>(ui::Rect{x, 20, 64, 44});
        b->setTitle(text);
        b->setTitleColor(ui::Color::rgb(0, 122, 255));
        b->addAction(ui::TouchUpInside, [weak, act](ui::Control&) {
            if (auto self = weak.lock()) act(*self);
        });
        bar->addSubview(b);
    };
    button(kCancelText, 8, [](SmsComposerViewController& s) { s.cancel(); });
    // Send sits 72 points from the right edge, which is 64 points of width plus an 8-point margin,
    // mirroring Cancel at x 8.
    button(kSendText, w - 72, [](SmsComposerViewController& s) { s.send(); });
    root->addSubview(bar);

    auto toLabel = ui::make<ui::Label>(ui::Rect{12, 72, 60, 36});
    toLabel->setText("收件人：");
    toLabel->setFont(ui::Font::system(15));
    toLabel->setTextColor(ui::Color::gray());
    root->addSubview(toLabel);
    to_ = ui::make<ui::TextField>(ui::Rect{76, 72, w - 88, 36});
    std::string joined;
    // The recipients are joined with commas, so {"a", "b"} becomes "a,b", the same form that
    // sendSMS split.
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

std::string SmsComposerViewController::smsAddress() const {
    // The recipients keep their "+" and the commas between them; the body
    // keeps its "+" alone.
    constexpr platform::ByteSet kBodyKept = platform::kUrlUnreserved | platform::ByteSet("+");
    constexpr platform::ByteSet kRecipientsKept = kBodyKept | platform::ByteSet(",");
    // Before the view loads there are no fields, so the public members supply the address.
    std::string to = to_ ? to_->text() : [&] {
        std::string joined;
        for (size_t i = 0; i < recipients.size(); ++i) joined += (i ? "," : "") + recipients[i];
        return joined;
    }();
    std::string text = bodyView_ ? bodyView_->text() : body;
    std::string address = "sms:" + platform::percentEncoded(to, kRecipientsKept);
    // With an empty body the query is left out, which gives only sms:RECIPIENTS.
    if (!text.empty()) address += "?body=" + platform::percentEncoded(text, kBodyKept);
    return address;
}

void SmsComposerViewController::send() {
    // The address is one argument of the opener: no shell reads it.
    bool started = launchDetached({"xdg-open", smsAddress()});
    if (!started) platform::log("sms: the desktop opener could not be started");
    // Sent here only means the opener process started; whether a message was actually sent is not
    // known.
    finish(started ? MessageComposeResult::Sent : MessageComposeResult::Failed);
}

void SmsComposerViewController::cancel() { finish(MessageComposeResult::Cancelled); }

void SmsComposerViewController::finish(MessageComposeResult result) {
    // Guards against a second report, for example when Send is tapped twice.
    if (finished_) return;
    finished_ = true;
    // Ends editing in the view before the delegate dismisses the composer.
    view()->endEditing(true);
    // The delegate is held weakly; if it is gone, the result is dropped.
    if (auto d = messageComposeDelegate.lock()) d->messageComposeViewController_didFinishWithResult(*this, result);
}

}  // namespace shebao
