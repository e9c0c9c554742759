/*
 * Builds the account information panel, fetches the employer's name in the background, and fills
 * the labels back on the main thread. viewDidLoad lays out five caption and value rows on a green
 * rounded panel and keeps each value label in its member. searchinit runs getInfoFromJson on a
 * worker, and showAnswer then reads the stored answer on the main thread, fills the session fields
 * through initData and sets fetchDone_. The answer member is written on the worker and read only
 * after the hop to the main thread.
 */
#include "account/account_info_view_controller.h"

#include "account/account_text.h"
#include "core/app/fun_common.h"
#include "core/app/id_number.h"
#include "platform/base/dispatch.h"
#include "platform/ui/screen.h"

namespace shebao {

namespace {

const char* const kAccountPath = "queryac01/queryab01.do";

}  // namespace

void AccountInfoViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle("账户信息");

    auto root = view();
    double width = root->bounds().size.width;
    double top = ui::kStatusBarHeight + ui::kNavigationBarHeight + 12;
    const double rowHeight = 40;
    // The panel is 5 rows of 40 plus 20, which is 220 high: 10 above the first row and 10 below
    // the last.
    showView_ = ui::make<ui::View>(ui::Rect{10, top, width - 20, rowHeight * 5 + 20});
    showView_->setBackgroundColor(ui::Color::rgb(56, 141, 22));
    showView_->setCornerRadius(10);
    root->addSubview(showView_);

    const char* captions[] = {"姓名：", "个人编号：", "手机号码：", "身份证号：", "单位名称："};
    // Addresses of the value members in caption order, so the loop stores each new label in its
    // member.
    std::shared_ptr<ui::Label>* values[] = {&labForName_, &labForPersonNumber_, &labForPhoneNumber_, &labForID_,
                                            &labForCompany_};
    double panelWidth = showView_->frame().size.width;
    for (int i = 0; i < 5; ++i) {
        double y = 10 + rowHeight * i;
        auto captionLabel = ui::make<ui::Label>(ui::Rect{12, y, 96, rowHeight});
        captionLabel->setText(captions[i]);
        captionLabel->setFont(ui::Font::boldSystem(16));
        captionLabel->setTextColor(ui::Color::white());
        showView_->addSubview(captionLabel);
        // Values start at 108, just after the caption's 12 + 96, and end 12 short of the panel's
        // right edge, at 108 + panelWidth - 120.
        auto value = ui::make<ui::Label>(ui::Rect{108, y, panelWidth - 120, rowHeight});
        value->setFont(ui::Font::system(16));
        value->setTextColor(ui::Color::white());
        // Two lines with character wrapping let a long employer name or number break anywhere.
        value->setNumberOfLines(2);
        value->setLineBreakMode(ui::LineBreakMode::CharWrap);
        showView_->addSubview(value);
        *values[i] = value;
    }
    searchinit();
}

void AccountInfoViewController::searchinit() {
    // The task keeps the screen alive until its answer is shown.
    auto self = this->self<AccountInfoViewController>();
    platform::dispatch::globalAsync([self]() mutable {
        self->getInfoFromJson();
        // The worker hands its reference over with the answer: kept, it
        // could be the screen's last one and free its views off the UI
        // thread once the screen has been left.
        platform::dispatch::mainAsync([self = std::move(self)] { self->showAnswer(); });
    });
}

void AccountInfoViewController::getInfoFromJson() {
    auto session = sharedFunCommon();
    // With no session the answer stays empty, and showAnswer then shows a blank employer.
    if (!session) return;
    accountInfoDic_ = session->PostTo(kAccountPath, Params::object(), 1);
}

void AccountInfoViewController::showAnswer() {
    if (auto session = sharedFunCommon()) session->hideOverlay();
    unitName_.clear();
    // An answer that is not an object, or that has no "data", leaves the employer name empty.
    if (accountInfoDic_ && accountInfoDic_->is_object()) {
        auto data = accountInfoDic_->find("data");
        if (data != accountInfoDic_->end()) unitName_ = textValue(*data);
    }
    labForCompany_->setText(unitName_);
    initData();
    fetchDone_ = true;
}

void AccountInfoViewController::initData() {
    FunCommon::User user;
    // With no session a default User is used, so the labels show its default fields.
    if (auto session = sharedFunCommon()) user = session->user();
    labForName_->setText(user.userAuthname);
    labForPersonNumber_->setText(user.userPersoncode);
    labForPhoneNumber_->setText(user.userTel);
    labForID_->setText(maskedIdNumber(user.userIdnum));
}

}  // namespace shebao
