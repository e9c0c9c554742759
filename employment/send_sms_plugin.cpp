/*
 * Handles the page action sendSMS. It stores the command's callback, presents the composer filled
 * from the arguments, and answers the page once the composer reports how it ended. Only one
 * callback is kept, so overlapping calls answer the newest.
 */
#include "employment/send_sms_plugin.h"

#include <optional>

namespace shebao {
namespace {

using web::WebShellCommand;
using web::WebShellResult;

}  // namespace

SendSMS::SendSMS() {
    registerAction("sendSMS", [this](const WebShellCommand& c) { sendSMS(c); });
}

void SendSMS::sendSMS(const WebShellCommand& command) {
    // This is stored before any early return, so even a call that stops at the alert replaces the
    // previous callback.
    callbackId_ = command.callbackId();
    auto screen = viewController();
    if (!screen) return;
    if (!SmsComposerViewController::canSendText()) {
        auto alert = std::make_shared<ui::AlertView>(kCanSendTitle, kCanSendMessage,
                                                     self<SendSMS>(),
                                                     kCanSendButton);
        alert->show();
        return;
    }
    auto composer = std::make_shared<SmsComposerViewController>();
    composer->messageComposeDelegate = self<SendSMS>();
    if (auto body = command.textAtIndex(1)) composer->body = *body;
    if (auto to = command.textAtIndex(0)) {
        // Split at every ",", as given.
        size_t start = 0;
        for (;;) {
            // For example, "a,,b" gives "a", "", "b". When no comma is left, npos minus start
            // makes substr take the rest of the string.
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
    // Cancelled sets neither branch, so the page gets an empty answer with no result object.
    std::optional<WebShellResult> answer;
    if (result == MessageComposeResult::Failed) answer = WebShellResult::error(web::kIOError, kMessageFail);
    if (result == MessageComposeResult::Sent) answer = WebShellResult::ok();
    composer.dismissViewController(true);
    if (auto* channel = commandDelegate()) channel->sendPluginResult(answer, callbackId_);
}

}  // namespace shebao
