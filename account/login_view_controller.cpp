/*
 * Runs the login screen: it lays out a header, two captioned fields, a remember-name checkbox and
 * three buttons, then wires their taps to login(), rememberUsername(), findpassword() and
 * regeistNewuser(). login() checks the fields, sends a blocking request through the shared
 * session, copies the user's data into the screen's fields and moves on by segue. The busy_ flag,
 * set only around that request, turns every button handler into a no-op meanwhile. The text-field
 * hooks slide the whole view by an amount derived from KeyBoard_ and the field's position, and
 * putViewBack() returns it to origin 0.
 */
#include "account/login_view_controller.h"

#include <cmath>

#include "account/account_text.h"
#include "account/form_support.h"
#include "account/istextlegal.h"
#include "core/app/fun_common.h"
#include "platform/base/user_defaults.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/animation.h"
#include "platform/ui/navigation.h"
#include "platform/ui/screen.h"

namespace shebao {

namespace {

// Shared by the header, the captions and the register button; the login and find buttons get their
// own colours in viewDidLoad().
const ui::Color kGreen = ui::Color::rgb(65, 163, 25);

std::shared_ptr<ui::Label> caption(const std::string& text, ui::Rect frame) {
    auto label = ui::make<ui::Label>(frame);
    label->setText(text);
    label->setFont(ui::Font::boldSystem(16));
    label->setTextColor(ui::Color::white());
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setBackgroundColor(kGreen);
    // Clipping lets the corner radius set later in viewDidLoad() show on the label's background.
    label->setClipsToBounds(true);
    return label;
}

std::shared_ptr<ui::TextField> field(const std::string& placeholder, ui::Rect frame) {
    auto textField = ui::make<ui::TextField>(frame);
    textField->setPlaceholder(placeholder);
    textField->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    textField->setFont(ui::Font::system(16));
    return textField;
}

std::shared_ptr<ui::Button> button(const std::string& title, ui::Rect frame) {
    auto b = ui::make<ui::Button>(frame);
    b->setTitle(title);
    b->setTitleColor(ui::Color::white());
    b->setTitleFont(ui::Font::boldSystem(18));
    b->setClipsToBounds(true);
    return b;
}

// The alert used for login outcomes: a single confirm button and no delegate.
void showPlainAlert(const std::string& message) {
    auto alert = std::make_shared<ui::AlertView>("提示", message, std::weak_ptr<ui::AlertViewDelegate>(), "确认");
    alert->show();
}

}  // namespace

// Maps a known screen height to the room the keyboard takes; any other height gives 0, and
// textFieldDidBeginEditing then lifts the view by the field's full bottom edge.
float loginViewController::keyboardAllowance(double height) {
    if (height == 480) return 238;
    if (height == 568) return 248;
    if (height == 667) return 258;
    if (height == 736) return 271;
    return 0;
}

void loginViewController::buildLayout() {
    auto root = view();
    double width = root->bounds().size.width;
    double height = root->bounds().size.height;

    // A green header with the service's name.
    double headerHeight = std::round(height * 0.35);
    // The header takes 35% of the height, rounded: a 568-point screen gives 199 points, with the
    // title 30 points above its middle and the subtitle 12 below.
    auto header = ui::make<ui::View>(ui::Rect{0, 0, width, headerHeight});
    header->setBackgroundColor(kGreen);
    root->addSubview(header);
    auto title = ui::make<ui::Label>(ui::Rect{0, headerHeight / 2 - 30, width, 36});
    title->setText("社会保险");
    title->setFont(ui::Font::boldSystem(28));
    title->setTextColor(ui::Color::white());
    title->setTextAlignment(ui::TextAlignment::Center);
    header->addSubview(title);
    auto subtitle = ui::make<ui::Label>(ui::Rect{0, headerHeight / 2 + 12, width, 22});
    subtitle->setText("个人网上服务");
    subtitle->setFont(ui::Font::system(16));
    subtitle->setTextColor(ui::Color::white());
    subtitle->setTextAlignment(ui::TextAlignment::Center);
    header->addSubview(subtitle);

    // Rows start 30 points under the header and step by 55; the fields start at x 100 and leave 20
    // points at the right, so a width of 320 gives 200-point fields.
    double y = headerHeight + 30;
    double fieldX = 100;
    double fieldWidth = width - fieldX - 20;
    UserNameLbl_ = caption("用户名", {20, y, 70, 40});
    root->addSubview(UserNameLbl_);
    usernameTextfield_ = field("请输入用户名", {fieldX, y, fieldWidth, 40});
    root->addSubview(usernameTextfield_);

    passWordLbl_ = caption("密  码", {20, y + 55, 70, 40});
    root->addSubview(passWordLbl_);
    passwordTextfield_ = field("请输入密码", {fieldX, y + 55, fieldWidth, 40});
    root->addSubview(passwordTextfield_);

    isRemberButton_ = ui::make<ui::Button>(ui::Rect{20, y + 108, 24, 24});
    isRemberButton_->setImage(ui::Image::named("checkbox.png"));
    root->addSubview(isRemberButton_);
    rememberLabel_ = ui::make<ui::Label>(ui::Rect{50, y + 108, 120, 24});
    rememberLabel_->setText("记住用户名");
    rememberLabel_->setFont(ui::Font::system(15));
    rememberLabel_->setTextColor(ui::Color::darkGray());
    root->addSubview(rememberLabel_);

    loginButton_ = button("登录", {20, y + 145, width - 40, 42});
    root->addSubview(loginButton_);
    // Two buttons share this row, with 20-point margins and a 10-point gap: a width of 320 gives
    // two 135-point buttons at x 20 and x 165.
    double half = (width - 50) / 2;
    findPassBton_ = button("找回密码", {20, y + 200, half, 40});
    root->addSubview(findPassBton_);
    registerButton_ = button("注册新用户", {30 + half, y + 200, half, 40});
    registerButton_->setBackgroundColor(kGreen);
    registerButton_->setCornerRadius(10);
    root->addSubview(registerButton_);
}

void loginViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    // Computed before layout from the screen's height, not the view's, for the text-field hooks to
    // use.
    KeyBoard_ = keyboardAllowance(ui::Screen::mainBounds().size.height);
    buildLayout();

    // The captions were clipped in caption(), so this radius shows on them; the register button
    // got its radius in buildLayout().
    for (const auto& rounded : {std::static_pointer_cast<ui::View>(loginButton_),
                                std::static_pointer_cast<ui::View>(findPassBton_),
                                std::static_pointer_cast<ui::View>(UserNameLbl_),
                                std::static_pointer_cast<ui::View>(passWordLbl_)}) {
        rounded->setCornerRadius(10);
    }
    loginButton_->setBackgroundColor(ui::Color::rgb(79, 79, 79));
    findPassBton_->setBackgroundColor(ui::Color::rgb(229, 171, 20));

    auto self = this->self<loginViewController>();
    // Both fields share this screen as a weak delegate, so neither field keeps the screen alive.
    std::weak_ptr<ui::TextFieldDelegate> asDelegate = std::static_pointer_cast<ui::TextFieldDelegate>(self);
    usernameTextfield_->setDelegate(asDelegate);
    passwordTextfield_->setDelegate(asDelegate);
    passwordTextfield_->setSecureTextEntry(true);

    // Each action captures a weak pointer and does nothing once the screen is gone, so the buttons
    // never hold the screen.
    std::weak_ptr<loginViewController> weak = self;
    loginButton_->addAction(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto screen = weak.lock()) screen->login();
    });
    isRemberButton_->addAction(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto screen = weak.lock()) screen->rememberUsername();
    });
    findPassBton_->addAction(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto screen = weak.lock()) screen->findpassword();
    });
    registerButton_->addAction(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto screen = weak.lock()) screen->regeistNewuser();
    });

    auto& defaults = platform::UserDefaults::standard();
    // A ticked flag restores the stored name, the ticked image and the session's user name; a
    // missing stored name fills in empty text.
    if (defaults.boolForKey(kRememberFlagKey)) {
        usernameTextfield_->setText(defaults.stringForKey(kRememberedNameKey).value_or(""));
        isRemberButton_->setImage(ui::Image::named("checkbox_hover.png"));
        if (auto session = sharedFunCommon()) session->setUserName(usernameTextfield_->text());
        isRember_ = true;
    }
}

void loginViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, animated);
}

void loginViewController::login() {
    // Taps that arrive while a request waits are dropped.
    if (busy_) return;
    istextlegal validator;
    // Blank means empty or only spaces and tabs, so a password made only of spaces is refused
    // before any request.
    if (validator.isBlankString(usernameTextfield_->text()) || validator.isBlankString(passwordTextfield_->text())) {
        showPlainAlert(kLoginBlankMessage);
        return;
    }
    auto session = sharedFunCommon();
    // Without a session nothing happens and no alert is shown.
    if (!session) return;

    Params params = Params::object();
    params["username"] = usernameTextfield_->text();
    // Only the digest of the password goes into the request, not the typed text.
    params["password"] = passwordDigest(passwordTextfield_->text());
    session->heigth = view()->frame().size.height;

    // The screen stays alive and ignores its own taps while it waits.
    auto self = shared_from_this();
    busy_ = true;
    // askAndWait returns only when the request ends; an empty answer falls through to the checks
    // below with an empty message.
    std::optional<Answer> answer = session->askAndWait("user/login.action", params, 0);
    busy_ = false;

    std::string message;
    if (answer && answer->is_object()) {
        auto it = answer->find("infomessage");
        if (it != answer->end() && it->is_string()) message = it->get<std::string>();
    }
    // Only a text "infomessage" is read; the wrong-answer reply gets its own message, while the
    // no-labor-account reply is shown as it came.
    if (message == kLoginWrongAnswer) {
        showPlainAlert(kLoginWrongMessage);
        return;
    }
    if (message == kLoginNoLaborAccount) {
        showPlainAlert(kLoginNoLaborAccount);
        return;
    }
    // Only an answer that carries the user's data logs in; anything else
    // leaves the road's popup as the only feedback.
    auto data = loginData(answer);
    if (!data) return;

    // The data object is kept whole and handed to the session, which fills in its user; the screen
    // then copies each field from that user, with userCid_ taken from the person code.
    userBaseInfo_ = std::move(*data);
    session->fillUserFromLoginData(userBaseInfo_);
    FunCommon::User user = session->user();
    userName_ = user.userName;
    userPassword_ = user.userPassword;
    userAuthname_ = user.userAuthname;
    userTel_ = user.userTel;
    userIdnum_ = user.userIdnum;
    userCid_ = user.userPersoncode;
    userStatus_ = user.userStatus;
    performSegueWithIdentifier(kLoginToHomeSegue);
}

void loginViewController::rememberUsername() {
    if (busy_) return;
    // A blank name changes nothing, neither the box nor the stored values.
    if (istextlegal().isBlankString(usernameTextfield_->text())) return;
    auto& defaults = platform::UserDefaults::standard();
    if (isRember_) {
        isRemberButton_->setImage(ui::Image::named("checkbox.png"));
        // Unticking writes only the flag, so the stored name stays, but viewDidLoad() ignores it
        // while the flag is false.
        defaults.setBool(kRememberFlagKey, false);
        isRember_ = false;
    } else {
        isRemberButton_->setImage(ui::Image::named("checkbox_hover.png"));
        // The flag and the name reach the file together: a crash between
        // two writes would tick the box under the previous user's name.
        defaults.apply(platform::UserDefaults::Changes()
                           .setBool(kRememberFlagKey, true)
                           .setString(kRememberedNameKey, usernameTextfield_->text()));
        isRember_ = true;
    }
}

void loginViewController::findpassword() {
    if (busy_) return;
    performSegueWithIdentifier(kLoginToFindPasswordSegue);
}

void loginViewController::regeistNewuser() {
    if (busy_) return;
    performSegueWithIdentifier(kLoginToRegisterSegue);
}

void loginViewController::textFieldDidBeginEditing(ui::TextField& field) {
    double fieldY = field.frame().origin.y;
    // The lift is the field's bottom edge, 40 points below its top, minus KeyBoard_: on a
    // 568-point screen the username field at y 229 gives 229 + 40 - 248 = 21, and the password
    // field at 284 gives 76.
    int offset = static_cast<int>(std::trunc(fieldY + 40 - KeyBoard_));
    auto root = view();
    ui::Rect frame = root->frame();
    // A lift of at least 1 moves the view up by that amount; any smaller value places the view at
    // that value plus 75.
    double y = offset >= 1 ? -offset : offset + 75;
    // The size is captured so that only the origin animates, over 0.3 seconds.
    ui::animate(0.3, [root, frame, y] { root->setFrame({0, y, frame.size.width, frame.size.height}); });
}

bool loginViewController::textFieldShouldReturn(ui::TextField& field) {
    // Return resigns the keyboard and slides the view back, whichever field was active.
    field.resignFirstResponder();
    putViewBack();
    return true;
}

void loginViewController::touchesBegan(const ui::Touches&) {
    // A touch outside the fields resigns both, since either may hold the keyboard.
    usernameTextfield_->resignFirstResponder();
    passwordTextfield_->resignFirstResponder();
    putViewBack();
}

void loginViewController::putViewBack() {
    auto root = view();
    ui::Size size = root->frame().size;
    // The size is kept and the origin set back to 0, which undoes any lift from
    // textFieldDidBeginEditing.
    ui::animate(0.3, [root, size] { root->setFrame({0, 0, size.width, size.height}); });
}

}  // namespace shebao
