#pragma once
// A message's detail page: its time between two thin lines, the title
// under them, the text, and the issuer's signature under the text. The
// texts are set by name before the page is shown; the page asks nothing of
// the server. The system notices' page makes its views at fixed places for
// the screen height; the business reminders' page has the same views at
// the same places and gives them the same looks.

#include <memory>
#include <string>

#include "core/app/screen_bases.h"
#include "platform/ui/label.h"
#include "platform/ui/text_field.h"

namespace shebao {

class MessageDetailScreen : public BaseViewController {
public:
    std::string className() const override { return "MessageDetailScreen"; }

    // "strForTitle", "strForDateTime", "strForContent" or "strForInscribe";
    // other keys are ignored.
    void setValueForKey(const std::string& key, const std::string& value);

    void viewDidLoad() override;
    // The views and their texts.
    void InitData();

    std::string strForTitle, strForDateTime, strForContent, strForInscribe;

    const std::shared_ptr<ui::View>& lineImg1() const { return lineImg1_; }
    const std::shared_ptr<ui::View>& lineImg2() const { return lineImg2_; }
    const std::shared_ptr<ui::Label>& datelab() const { return datelab_; }
    const std::shared_ptr<ui::Label>& titellab() const { return titellab_; }
    const std::shared_ptr<ui::TextView>& contentTextView() const { return contentTextView_; }
    const std::shared_ptr<ui::Label>& inscribelab() const { return inscribelab_; }

    // The text view's height and the signature's y for a screen height.
    static float heightForTextViewOn(double screenHeight);
    static float heightForInscribelabOn(double screenHeight);

protected:
    explicit MessageDetailScreen(const char* title) : title_(title) {}

private:
    // Room for a time or a title longer than the page's places for them.
    void fitLongTexts(double x);

    const char* title_;
    std::shared_ptr<ui::View> lineImg1_;
    std::shared_ptr<ui::View> lineImg2_;
    std::shared_ptr<ui::Label> datelab_;
    std::shared_ptr<ui::Label> titellab_;
    std::shared_ptr<ui::TextView> contentTextView_;
    std::shared_ptr<ui::Label> inscribelab_;
};

class SystemNoticeDetail : public MessageDetailScreen {
public:
    SystemNoticeDetail() : MessageDetailScreen("系统通知") {}
    std::string className() const override { return "SystemNoticeDetail"; }
    float heightForTextView = 0;
    float heightForInscribelab = 0;
};

class BusinessWarnDetail : public MessageDetailScreen {
public:
    BusinessWarnDetail() : MessageDetailScreen("业务提醒") {}
    std::string className() const override { return "BusinessWarnDetail"; }
};

}  // namespace shebao
