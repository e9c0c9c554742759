#pragma once
// The text-message composer that the page plug-in SendSMS presents: the
// recipients and the body, "发送" hands them to the desktop's handler of
// sms: addresses, "取消" closes it. Its delegate learns how it ended. UI
// thread.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/text_field.h"
#include "platform/ui/view_controller.h"

namespace shebao {

class SmsComposerViewController;
enum class MessageComposeResult { Cancelled, Sent, Failed };

class SmsComposerDelegate {
public:
    virtual ~SmsComposerDelegate() = default;
    virtual void messageComposeViewController_didFinishWithResult(SmsComposerViewController& composer,
                                                                  MessageComposeResult result) = 0;
};

class SmsComposerViewController : public ui::ViewController {
public:
    std::string className() const override { return "SmsComposerViewController"; }
    // True when the desktop has a program for sms: addresses.
    static bool canSendText();

    std::vector<std::string> recipients;
    std::string body;
    std::weak_ptr<SmsComposerDelegate> messageComposeDelegate;

    void viewDidLoad() override;
    // "发送": hands "sms:RECIPIENTS?body=BODY" to the desktop's opener.
    void send();
    void cancel();
    // The address "发送" opens.
    std::string smsAddress() const;

    static constexpr const char* kSendText = "发送";
    static constexpr const char* kCancelText = "取消";
    static constexpr const char* kTitleText = "新信息";

private:
    void finish(MessageComposeResult result);
    std::shared_ptr<ui::TextField> to_;
    std::shared_ptr<ui::TextView> bodyView_;
    bool finished_ = false;
};

}  // namespace shebao
