/*
 * Builds the password-change screen and sends the change to the server. viewDidLoad lays out a
 * three-row table whose cells host the fields made by makeFields, a show-password box and three
 * buttons wired through weak references. Field texts reach OldPassword_, NewPassword_ and
 * confirmNewPassword_ only when a field ends editing, so submit first ends editing, then checks
 * the stored texts, then waits on the server with busy_ set. restore swaps in fresh fields and
 * reloads the table, and appearPassword reloads it so cellForRowAtIndexPath reapplies the
 * secure-entry flags.
 */
#include "account/modify_view_controller.h"

#include "account/account_text.h"
#include "account/istextlegal.h"
#include "core/app/fun_common.h"
#include "core/app/keyboard_lift.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation.h"
#include "platform/ui/screen.h"

namespace shebao {

namespace {

// How long, in seconds, the auto-closing alert after a server answer stays on screen.
const double kNoticeSeconds = 2.0;

// Shared look of the three action buttons: a white bold 17-point title on the given background,
// with corners rounded to 10 points and the content clipped to them.
std::shared_ptr<ui::Button> roundedButton(const std::string& title, ui::Rect frame, ui::Color background) {
    auto button = ui::make<ui::Button>(frame);
    button->setTitle(title);
    button->setTitleColor(ui::Color::white());
    button->setTitleFont(ui::Font::boldSystem(17));
    button->setBackgroundColor(background);
    button->setCornerRadius(10);
    button->setClipsToBounds(true);
    return button;
}

}  // namespace

void ModifyViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle("修改密码");
    auto root = view();
    root->setBackgroundColor(ui::Color::rgb(240, 240, 240));
    double width = root->bounds().size.width;
    // Content starts 15 points below the status bar and the navigation bar.
    double top = ui::kStatusBarHeight + ui::kNavigationBarHeight + 15;

    // The fields must exist before the table asks for its cells, since cellForRowAtIndexPath only
    // places them.
    makeFields();
    // A height of 134 fits three 44-point rows plus the 1-point header and the 1-point footer that
    // the delegate reports.
    NewPasswordTableView_ = ui::make<ui::TableView>(ui::Rect{10, top, width - 20, 44 * 3 + 2});
    auto self = this->self<ModifyViewController>();
    NewPasswordTableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    NewPasswordTableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    NewPasswordTableView_->setAllowsSelection(false);
    NewPasswordTableView_->setCornerRadius(10);
    NewPasswordTableView_->setClipsToBounds(true);
    NewPasswordTableView_->setScrollEnabled(false);
    NewPasswordTableView_->setBackgroundColor(ui::Color::white());
    root->addSubview(NewPasswordTableView_);

    // The show-password box sits 14 points below the bottom of the table.
    double y = top + 44 * 3 + 2 + 14;
    appearpasswordButton_ = ui::make<ui::Button>(ui::Rect{20, y, 24, 24});
    appearpasswordButton_->setImage(ui::Image::named("checkbox.png"));
    root->addSubview(appearpasswordButton_);
    auto boxLabel = ui::make<ui::Label>(ui::Rect{50, y, 120, 24});
    boxLabel->setText("显示密码");
    boxLabel->setFont(ui::Font::system(15));
    boxLabel->setTextColor(ui::Color::darkGray());
    root->addSubview(boxLabel);

    y += 44;
    // Three equal buttons share the width after 20-point side margins and two 10-point gaps; on a
    // 320-point view each is about 86.67 wide, placed at x 20, 116.67 and 213.33, so the last one
    // ends at 300.
    double buttonWidth = (width - 40 - 20) / 3;
    ui::Color green = ui::Color::unit(99 / 255.0, 205 / 255.0, 50 / 255.0);
    submitButton_ = roundedButton("提交", {20, y, buttonWidth, 40}, green);
    restoreButton_ = roundedButton("重置", {30 + buttonWidth, y, buttonWidth, 40}, green);
    cancelButton_ = roundedButton("取消", {40 + 2 * buttonWidth, y, buttonWidth, 40}, ui::Color::orange());
    root->addSubview(submitButton_);
    root->addSubview(restoreButton_);
    root->addSubview(cancelButton_);

    // The actions hold the screen weakly, so its own buttons do not keep it alive; a tap that
    // arrives after the screen is gone does nothing.
    std::weak_ptr<ModifyViewController> weak = self;
    auto wire = [weak](const std::shared_ptr<ui::Button>& button, void (ModifyViewController::*action)()) {
        button->addAction(ui::TouchUpInside, [weak, action](ui::Control&) {
            if (auto screen = weak.lock()) ((*screen).*action)();
        });
    };
    wire(submitButton_, &ModifyViewController::submit);
    wire(restoreButton_, &ModifyViewController::restore);
    wire(cancelButton_, &ModifyViewController::cancel);
    wire(appearpasswordButton_, &ModifyViewController::appearPassword);
}

void ModifyViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, animated);
}

void ModifyViewController::makeFields() {
    auto self = this->self<ModifyViewController>();
    // Every field refers back to this screen weakly as its delegate.
    std::weak_ptr<ui::TextFieldDelegate> asDelegate = std::static_pointer_cast<ui::TextFieldDelegate>(self);
    auto make = [&](int tag, const char* placeholder, ui::ReturnKeyType returnKey) {
        // The frame lies inside the 44-point cell that will host the field.
        auto field = ui::make<ui::TextField>(ui::Rect{5, 12, 300, 21});
        field->setTag(tag);
        field->setPlaceholder(placeholder);
        field->setReturnKeyType(returnKey);
        field->setFont(ui::Font::system(16));
        field->setDelegate(asDelegate);
        return field;
    };
    textfieldoldpassword_ = make(kOldPasswordTag, "请输入原始密码", ui::ReturnKeyType::Next);
    textFieldnewpassword_ = make(kNewPasswordTag, "请输入新密码", ui::ReturnKeyType::Next);
    textFieldnewcompassword_ = make(kConfirmPasswordTag, "请确认新密码", ui::ReturnKeyType::Done);
}

std::shared_ptr<ui::TableViewCell> ModifyViewController::cellForRowAtIndexPath(ui::TableView&,
                                                                               const ui::IndexPath& indexPath) {
    // A fresh cell is made on each call; the field object, not the cell, carries the typed text
    // across reloads.
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "cellIdentifier");
    std::shared_ptr<ui::TextField> field;
    switch (indexPath.row) {
    case 0:
        field = textfieldoldpassword_;
        // The old password stays hidden whatever the box says; only rows 1 and 2 follow
        // isdisplay_.
        field->setSecureTextEntry(true);
        break;
    case 1:
        field = textFieldnewpassword_;
        field->setSecureTextEntry(!isdisplay_);
        break;
    // Any row past 1 gets the confirmation field.
    default:
        field = textFieldnewcompassword_;
        field->setSecureTextEntry(!isdisplay_);
        break;
    }
    cell->contentView()->addSubview(field);
    return cell;
}

void ModifyViewController::textFieldDidBeginEditing(ui::TextField& field) {
    liftAboveKeyboard(view(), field);
}

// Stored texts change only here, when a field ends editing; the notices see the new password, and
// the confirmation together with the new password as last stored.
void ModifyViewController::textFieldDidEndEditing(ui::TextField& field) {
    switch (field.tag()) {
    case kOldPasswordTag:
        OldPassword_ = field.text();
        break;
    case kNewPasswordTag:
        NewPassword_ = field.text();
        notices_.passwordEnded(NewPassword_);
        break;
    case kConfirmPasswordTag:
        confirmNewPassword_ = field.text();
        notices_.confirmationEnded(NewPassword_, confirmNewPassword_);
        break;
    default:
        break;
    }
}

// Return moves focus from old to new to confirmation; on the confirmation, or any other tag, it
// ends editing and lowers the view.
bool ModifyViewController::textFieldShouldReturn(ui::TextField& field) {
    switch (field.tag()) {
    case kOldPasswordTag:
        textFieldnewpassword_->becomeFirstResponder();
        break;
    case kNewPasswordTag:
        textFieldnewcompassword_->becomeFirstResponder();
        break;
    default:
        field.resignFirstResponder();
        putViewBack(view());
        break;
    }
    return true;
}

void ModifyViewController::touchesBegan(const ui::Touches& touches) {
    BaseViewController::touchesBegan(touches);
    textfieldoldpassword_->resignFirstResponder();
    textFieldnewpassword_->resignFirstResponder();
    textFieldnewcompassword_->resignFirstResponder();
    putViewBack(view());
}

void ModifyViewController::appearPassword() {
    if (busy_) return;
    // Toggles the box image and the flag; reloading makes cellForRowAtIndexPath reapply secure
    // entry to the two new-password fields.
    if (isdisplay_) {
        appearpasswordButton_->setImage(ui::Image::named("checkbox.png"));
        isdisplay_ = false;
    } else {
        appearpasswordButton_->setImage(ui::Image::named("checkbox_hover.png"));
        isdisplay_ = true;
    }
    NewPasswordTableView_->reloadData();
    NewPasswordTableView_->layoutIfNeeded();
}

// Tests the stored texts rather than the fields, so it relies on editing having ended before it
// runs.
bool ModifyViewController::checkValidityTextField() {
    istextlegal validator;
    if (validator.isBlankString(OldPassword_) || validator.isBlankString(NewPassword_) ||
        validator.isBlankString(confirmNewPassword_)) {
        std::make_shared<ui::AlertView>("提示", kPasswordBlankMessage, std::weak_ptr<ui::AlertViewDelegate>(), "取消")
            ->show();
        return false;
    }
    return true;
}

void ModifyViewController::submit() {
    if (busy_) return;
    // A field still being edited counts with what it holds now.
    notices_.commit([this] { view()->endEditing(true); });
    putViewBack(view());
    if (!checkValidityTextField()) return;
    if (!notices_.check(NewPassword_, confirmNewPassword_)) return;

    auto session = sharedFunCommon();
    if (!session) return;
    // The server gets the old password, and the confirmation as the new one.
    Params params = Params::object();
    params["password"] = OldPassword_;
    params["newPassword"] = confirmNewPassword_;

    auto self = shared_from_this();  // stays alive while it waits
    // While the call waits, busy_ makes every button action on this screen return at once.
    busy_ = true;
    std::optional<Answer> answer = session->askAndWait(kChangePasswordPath, params, 1);
    busy_ = false;

    // No usable answer (none, not JSON, empty, the connection dropped): the
    // road has shown its network message; there is nothing to add.
    if (!answer || !answer->is_object()) return;
    std::string message;
    // Only a text under "data" is shown: "SUCCESS" becomes the fixed success message, any other
    // text is shown as the server sent it, and the screen stays open in both cases.
    auto data = answer->find("data");
    if (data != answer->end()) message = textValue(*data);
    if (message.empty()) {
        // An answer without a text to show says no more than no answer.
        session->showPopup(kCheckNetworkMessage);
        return;
    }
    ui::AlertView::showAutoClosing(message == "SUCCESS" ? kPasswordChangedMessage : message, kNoticeSeconds);
}

void ModifyViewController::restore() {
    if (busy_) return;
    // The old fields leave without committing their texts.
    for (const auto& field : {textfieldoldpassword_, textFieldnewpassword_, textFieldnewcompassword_}) {
        field->setDelegate({});
        field->resignFirstResponder();
    }
    putViewBack(view());
    OldPassword_.clear();
    NewPassword_.clear();
    confirmNewPassword_.clear();
    // Fresh empty fields replace the old ones; the reload puts them into new cells with the
    // current show-password setting, which reset leaves as it was.
    makeFields();
    NewPasswordTableView_->reloadData();
    NewPasswordTableView_->layoutIfNeeded();
}

void ModifyViewController::cancel() {
    if (busy_) return;
    // Goes back one screen when there is a navigation stack; without one the tap does nothing.
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

}  // namespace shebao
