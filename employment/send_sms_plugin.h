#pragma once
// The page plug-in SendSMS: a text message written in the composer and
// handed to the desktop. Page actions on the UI thread.

#include <memory>
#include <string>

#include "employment/sms_composer_view_controller.h"
#include "platform/ui/alert_view.h"
#include "platform/web/web_shell.h"

namespace shebao {

// The plug-in's strings.
inline constexpr const char* kCanSendTitle = "提示";                          // "canSend-title"
inline constexpr const char* kCanSendMessage = "本机无法发送短信";              // "canSend-message"
inline constexpr const char* kCanSendButton = "确定";                          // "canSend-btn"
inline constexpr const char* kMessageFail = "短信发送失败";                     // "message-fail"

// sendSMS: [recipients "a,b", body]; answered when the composer closes:
// sent 1, failed 6 with kMessageFail, cancelled with no result object.
// Without a way to send: an alert and no answer.
class SendSMS : public web::WebShellPlugin, public SmsComposerDelegate, public ui::AlertViewDelegate {
public:
    SendSMS();
    std::string className() const override { return "SendSMS"; }
    void sendSMS(const web::WebShellCommand& command);
    void messageComposeViewController_didFinishWithResult(SmsComposerViewController& composer,
                                                          MessageComposeResult result) override;
    const std::string& callbackId() const { return callbackId_; }

private:
    std::string callbackId_;
};

}  // namespace shebao
