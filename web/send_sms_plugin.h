#pragma once
// The application's page plug-ins: Toast, SendSMS, Device, FileDownloader,
// AppUser and SecondShowViewNav. Each action is the page action of the same
// name; the answers are described with each class.

#include <memory>
#include <string>
#include <vector>

#include "platform/kits/location.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/text_field.h"
#include "platform/ui/view_controller.h"
#include "platform/web/web_shell.h"

namespace shebao {

// The strings table of the plug-ins.
inline constexpr const char* kCanSendTitle = "提示";                          // "canSend-title"
inline constexpr const char* kCanSendMessage = "本机无法发送短信";              // "canSend-message"
inline constexpr const char* kCanSendButton = "确定";                          // "canSend-btn"
inline constexpr const char* kMessageFail = "短信发送失败";                     // "message-fail"

// showToast: [message, duration 0 short (1 s) / 1 long (3 s), position 0 top /
// 1 centre / 2 bottom]; hideToast removes the last toast. No answers. Each
// toast fades out and removes only itself.
class Toast : public web::WebShellPlugin {
public:
    Toast();
    std::string className() const override { return "Toast"; }
    void showToast(const web::WebShellCommand& command);
    void hideToast(const web::WebShellCommand& command);

    // The toast view for `message` in a host of `hostSize` (none for no message).
    static std::shared_ptr<ui::View> viewForMessage(const std::string& message, ui::Size hostSize);
    // Where a toast of `toastSize` stands in a host of `hostSize` for `position`.
    static ui::Point centerPointForPosition(long long position, ui::Size toastSize, ui::Size hostSize);
    static double displayTime(long long duration);

    const std::shared_ptr<ui::View>& toast() const { return toast_; }

private:
    std::shared_ptr<ui::View> toast_;
};

// The text-message composer: recipients, body, "发送" and "取消".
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

// getVersion {"versionName", "versionCode"} from the settings app.version and
// app.build; getDownloadPath the documents folder; exitApp ends the process;
// setOrientation nothing. Sets window._gps_isopen in every page it loads.
class Device : public web::WebShellPlugin, public kits::LocationManagerDelegate {
public:
    Device();
    std::string className() const override { return "Device"; }
    void pluginInitialize() override;
    void pageDidLoad() override;
    void locationManager_didChangeAuthorizationStatus(kits::LocationManager& manager,
                                                      kits::AuthorizationStatus status) override;
    void getVersion(const web::WebShellCommand& command);
    void getDownloadPath(const web::WebShellCommand& command);
    void exitApp(const web::WebShellCommand& command);
    void setOrientation(const web::WebShellCommand&) {}

    const std::shared_ptr<kits::LocationManager>& locationManager() const { return locationManager_; }
    // The flag a page gets for `status`: only the authorized statuses and
    // "not determined" count as on.
    static bool locationIsOpen(kits::AuthorizationStatus status);

private:
    std::shared_ptr<kits::LocationManager> locationManager_;
};

// getUpdateUrl: the "UPDATE_URL" of config.xml, read anew each call (null
// without one); update: [address] opens an http(s) address on the update
// host with the desktop's opener, anything else is refused.
class FileDownloader : public web::WebShellPlugin {
public:
    FileDownloader();
    std::string className() const override { return "FileDownloader"; }
    void getUpdateUrl(const web::WebShellCommand& command);
    void update(const web::WebShellCommand& command);
    // True when `url` may be opened for the configured `updateUrl`.
    static bool isUpdateAddress(const std::string& url, const std::string& updateUrl);
};

// user: {"idno": the logged-in user's identity number}, {} without one.
class AppUser : public web::WebShellPlugin {
public:
    AppUser();
    std::string className() const override { return "AppUser"; }
    void user(const web::WebShellCommand& command);
};

// popView: leaves the web screen.
class SecondShowViewNav : public web::WebShellPlugin {
public:
    SecondShowViewNav();
    std::string className() const override { return "SecondShowViewNav"; }
    void popView(const web::WebShellCommand& command);
};

}  // namespace shebao
