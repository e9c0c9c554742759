#pragma once
// FunCommon: the one session holder of the application and its only road to
// the application server. One instance, sharedFunCommon, is made at launch
// and kept until the process ends.
//
// Three ways to send:
//   UIinPostTo   asynchronous; the answer lands in `info`, then `wait` is
//                lowered (form screens: ask and wait)
//   PostTo       synchronous; returns the decoded answer (record and list
//                screens: background fetch)
//   tablePostTo  synchronous and silent; the answer lands in `info` (load more)
// The road puts the loading overlay up and takes it down, shows the text
// popups and the session-expired alert; all of that runs on the UI thread,
// posted in order, never waited for.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/app/request_body.h"

namespace ui {
class View;
class ViewController;
}  // namespace ui
namespace kits {
class TextPopup;
}

namespace shebao {

class LoadingLayer;

// The answer of one ask-and-wait request, handed to the screen that asked, so
// that a later request's answer can never be mistaken for it.
class PendingAnswer {
public:
    bool isDone() const { return done_.load(); }
    // Valid once isDone(): the decoded answer, none when no usable one came.
    const std::optional<Answer>& answer() const { return answer_; }

private:
    friend class FunCommon;
    void complete(std::optional<Answer> answer);
    // Hands the answer over to the one screen that asked (no copy); the
    // pending answer keeps none afterwards.
    std::optional<Answer> take() { return std::move(answer_); }
    std::optional<Answer> answer_;
    std::atomic<bool> done_{false};
};

class FunCommon : public std::enable_shared_from_this<FunCommon> {
public:
    FunCommon();
    virtual ~FunCommon();

    // --- the road ---------------------------------------------------------
    std::shared_ptr<PendingAnswer> UIinPostTo(const std::string& path, const Params& data, int pattern);
    std::optional<Answer> PostTo(const std::string& path, const Params& data, int pattern);
    // Also answers the decoded answer it stored (none after a transport
    // failure, which leaves `info` as it was), so a load-more takes its own
    // page and never one that another request left in `info`.
    std::optional<Answer> tablePostTo(const std::string& path, const Params& data, int pattern);
    bool isConnectionAvailable() const;

    // Ask and wait, on the UI thread: lowers `loading`, raises `wait`, sends
    // with UIinPostTo and runs the UI loop until this request's answer is in.
    // Answers that answer (none when no usable one came).
    std::optional<Answer> askAndWait(const std::string& path, const Params& data, int pattern);

    // The address of an endpoint: scheme://host:port/qv-mobile-server-www/ + path.
    static std::string addressFor(const std::string& path);

    // --- overlay, popups, alert (UI thread) --------------------------------
    // Checked builds stop a call from any other thread (platform/base/ui_thread.h).
    // The show step: builds the loading overlay on the current screen unless
    // one is believed up (`loading`).
    void init_backup();
    // The hide sequence: 0.5 s to alpha 0 and scale 0.65 with `loading`
    // lowered, then the overlay that was up when it started is removed.
    // `extra` runs in the same completion.
    void hideOverlay(std::function<void(bool finished)> extra = nullptr,
                     bool lowerLoading = true);
    void showPopup(const std::string& message);
    void showSessionExpiredAlert();
    // The session-expired alert's answer: 0 ends the process, any other index
    // runs the hide sequence.
    void sessionAlertClicked(int tag, int buttonIndex);

    // --- fields ------------------------------------------------------------
    // The last answer. The road keeps the bytes of an answer that decoded
    // (moved, never copied) rather than a second decoded tree, which only
    // a reader of `info` pays for: info() decodes them again.
    std::optional<Answer> info() const;
    void setInfo(std::optional<Answer> value);
    void setInfoBytes(std::string bytes);

    std::atomic<bool> wait{false};
    std::atomic<bool> loading{false};
    std::atomic<double> heigth{0};
    std::atomic<double> width{0};

    std::shared_ptr<LoadingLayer> bv() const;
    void setBv(std::shared_ptr<LoadingLayer> layer);
    std::shared_ptr<ui::ViewController> controller() const;
    void setController(std::shared_ptr<ui::ViewController> screen);
    std::shared_ptr<kits::TextPopup> popup() const;

    // The logged-in user, filled from the login answer's "data".
    struct User {
        std::string userName;        // "un"
        std::string userPassword;    // "up", the password digest
        std::string userAuthname;    // "name"
        std::string userTel;         // "tel"
        std::string userIdnum;       // "idno"
        std::string userStatus;      // "stat"
        std::string userPersoncode;  // "cid"
    };
    User user() const;
    void setUser(User user);
    // Reads the seven fields from a login answer's "data" object.
    void fillUserFromLoginData(const Answer& data);
    // Empties the user fields (log-out).
    void clearUser();

    std::string userName() const { return user().userName; }
    std::string userAuthname() const { return user().userAuthname; }
    std::string userTel() const { return user().userTel; }
    std::string userIdnum() const { return user().userIdnum; }
    std::string userStatus() const { return user().userStatus; }
    std::string userPersoncode() const { return user().userPersoncode; }
    void setUserName(std::string value);
    void setUserPersoncode(std::string value);

private:
    // What the screen shows of an ask-and-wait request's outcome.
    struct Outcome {
        const char* popup = nullptr;  // a popup's text, or none
        bool expiredAlert = false;    // the session-expired alert (the overlay stays)
        bool hideOverlay = true;      // the hide sequence (not with the alert)
    };
    // Ends an ask-and-wait request with one task on the UI loop, so the loop
    // is woken once: the UI work of `outcome`, then `wait` goes down and the
    // screen that asked gets `answer`.
    void finish(std::shared_ptr<PendingAnswer> pending, Outcome outcome, std::optional<Answer> answer);
    // finish()'s task itself, for a caller that already runs as a task of
    // the UI loop.
    void apply(const std::shared_ptr<PendingAnswer>& pending, Outcome outcome, std::optional<Answer> answer);
    // The height that popups and the overlay use: `heigth`, or the current
    // screen's view height while no login has set it.
    double effectiveHeight() const;

    mutable std::mutex mutex_;
    std::optional<Answer> info_;
    // Set instead of `info_`: the bytes that info() decodes.
    std::optional<std::string> infoBytes_;
    std::shared_ptr<LoadingLayer> bv_;
    std::shared_ptr<ui::ViewController> controller_;
    std::shared_ptr<kits::TextPopup> popup_;
    User user_;
};

// The session object made at launch. Null before the launch made it.
std::shared_ptr<FunCommon> sharedFunCommon();
void setSharedFunCommon(std::shared_ptr<FunCommon> session);

// Popup texts of the road.
inline constexpr const char* kNoNetworkMessage = "网络没有链接";
inline constexpr const char* kCheckNetworkMessage = "请检查你的网络设置,稍后重试";
// The server's certificate could not be verified (https).
inline constexpr const char* kCertificateMessage = "服务器证书验证失败,无法安全连接,请稍后重试";

}  // namespace shebao
