/*
 * First registration screen: viewDidLoad lays out, from the bottom up, the "下一步" button, the row
 * with the tick box and its caption, and a rounded panel holding the terms in a scroll view.
 * Tapping either the box or the caption calls isReadstatus, which flips isRead_ and swaps the box
 * image to match. nextButtonclick segues to the identity step only while isRead_ is true;
 * otherwise it shows an alert.
 */
#include "account/new_user_reg_view_controller.h"

#include "account/form_support.h"
#include "platform/ui/navigation.h"
#include "platform/ui/scroll_view.h"

namespace shebao {

namespace {

const char* const kTermsTitle = "社会保险个人网上服务用户注册条款";

const char* const kTermsText =
    "一、注册用户须提供本人真实、准确的姓名、身份证号码和手机号码，并对所填信息负责。"
    "冒用他人身份注册或查询他人信息的，由注册人承担相应的法律责任。\n"
    "二、用户应妥善保管登录密码和密保答案，不得转借他人使用。因用户保管不善造成的损失，由用户自行承担。\n"
    "三、本服务提供的个人参保、缴费和待遇信息仅供查询参考，办理业务以社会保险经办机构的记录为准。\n"
    "四、社会保险经办机构依法保护用户的个人信息，不向无关第三方提供，法律法规另有规定的除外。\n"
    "五、用户不得利用本服务从事危害网络安全或损害他人合法权益的活动。\n"
    "六、本条款的解释权归社会保险经办机构所有。";

}  // namespace

void NewUserRegViewController::viewDidLoad() {
    AccountFormViewController::viewDidLoad();
    setTitle(kRegistrationTitle);
    if (auto navigation = navigationController()) navigation->navigationBar()->setBarTintColor(applicationGreen());
    setAutomaticallyAdjustsScrollViewInsets(false);

    auto root = view();
    double width = root->bounds().width();
    double height = root->bounds().height();
    double top = contentTop() + 10;
    double buttonHeight = 40;
    // The layout is worked out from the bottom: on a view 568 high the button sits at 508, and the
    // tick-box row at 468.
    double nextY = height - buttonHeight - 20;
    double boxY = nextY - 40;

    // The terms, in a rounded panel that scrolls when they are longer than it.
    cotentVIew_ = ui::make<ui::View>(ui::Rect{10, top, width - 20, boxY - 10 - top});
    cotentVIew_->setBackgroundColor(ui::Color::white());
    cotentVIew_->setCornerRadius(10);
    cotentVIew_->setClipsToBounds(true);
    root->addSubview(cotentVIew_);
    double panelWidth = cotentVIew_->bounds().width();
    auto heading = ui::make<ui::Label>(ui::Rect{10, 8, panelWidth - 20, 24});
    heading->setText(kTermsTitle);
    heading->setFont(ui::Font::boldSystem(15));
    heading->setTextAlignment(ui::TextAlignment::Center);
    cotentVIew_->addSubview(heading);
    // The scroller starts just below the heading (8 + 24 = 32, plus a 4-point gap) and takes the
    // rest of the panel, less 4 points at the bottom.
    auto scroller = ui::make<ui::ScrollView>(ui::Rect{0, 36, panelWidth, cotentVIew_->bounds().height() - 40});
    cotentVIew_->addSubview(scroller);
    auto terms = ui::make<ui::Label>(ui::Rect{10, 0, panelWidth - 20, 0});
    terms->setText(kTermsText);
    terms->setFont(ui::Font::system(13));
    terms->setTextColor(ui::Color::darkGray());
    terms->setNumberOfLines(0);
    terms->setLineBreakMode(ui::LineBreakMode::CharWrap);
    // Measuring against a very tall bound gives the full wrapped height; setting this height as
    // the content size, plus 8 points of padding, is what lets the terms scroll when they are
    // longer than the panel.
    ui::Size fitted = terms->sizeThatFits({panelWidth - 20, 100000});
    terms->setFrame({10, 0, panelWidth - 20, fitted.height + 8});
    scroller->addSubview(terms);
    scroller->setContentSize({panelWidth, fitted.height + 8});

    // Starting 3 points down centres the 24-point box against the 30-point caption: (30 - 24) / 2
    // = 3.
    isReadButton_ = ui::make<ui::Button>(ui::Rect{20, boxY + 3, 24, 24});
    isReadButton_->setImage(ui::Image::named("checkbox.png"));
    root->addSubview(isReadButton_);
    // The caption beside the box ticks it too.
    auto caption = ui::make<ui::Button>(ui::Rect{50, boxY, width - 70, 30});
    caption->setTitle("我已阅读并接受以上服务条款");
    caption->setTitleColor(ui::Color::darkGray());
    caption->setTitleFont(ui::Font::system(15));
    caption->titleLabel()->setTextAlignment(ui::TextAlignment::Left);
    root->addSubview(caption);

    nextButton_ = formButton("下一步", {20, nextY, width - 40, buttonHeight});
    root->addSubview(nextButton_);

    auto weak = weakSelf<NewUserRegViewController>();
    // Both the box and its caption share this one action, so either tap flips the same state.
    auto tick = [weak](ui::Control&) {
        if (auto screen = weak.lock()) screen->isReadstatus();
    };
    isReadButton_->addAction(ui::TouchUpInside, tick);
    caption->addAction(ui::TouchUpInside, tick);
    nextButton_->addAction(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto screen = weak.lock()) screen->nextButtonclick();
    });
}

void NewUserRegViewController::isReadstatus() {
    // Each tap flips the state, and the image always follows it.
    isRead_ = !isRead_;
    isReadButton_->setImage(ui::Image::named(isRead_ ? "checkbox_hover.png" : "checkbox.png"));
}

void NewUserRegViewController::nextButtonclick() {
    if (!isRead_) {
        alertTitle("提示", kTermsNotReadMessage, "确定");
        return;
    }
    performSegueWithIdentifier(kTermsToIdentitySegue);
}

}  // namespace shebao
