#include "app/demo_screen.h"

#include <array>
#include <utility>

#include "platform/base/timer.h"
#include "platform/ui/control.h"
#include "platform/ui/image_view.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_field.h"

namespace app {
namespace {

// Shared by the login button and the navigation bar tint in makeDemoScreen.
const ui::Color kGreen = ui::Color::rgb(65, 163, 25);
const ui::Color kRecordGreen = ui::Color::rgb(17, 165, 0);

const char* const kTitle = "社保服务演示";
const char* const kWelcome = "欢迎使用社会保险个人服务";
const char* const kUserPlaceholder = "请输入身份证号/社保卡号";
const char* const kPasswordPlaceholder = "请输入密码";
const char* const kRemember = "记住用户名";
const char* const kLogin = "登 录";
const char* const kWaiting = "正在查询，请稍候…";
const char* const kRecordTitle = "养老保险 2016年03月";
const char* const kAlertTitle = "提示";
const char* const kOk = "确定";
// A std::string rather than a char pointer so that kDone + name in the timer callback
// concatenates.
const std::string kDone = "查询完成：";

// Row 0 of the table is the record title, so row n (1 to 6) shows kRows[n - 1].
const std::array<std::pair<const char*, const char*>, 6> kRows = {{
    {"缴费单位:", "本市某某科技有限公司"},
    {"缴费基数:", "3,500.00"},
    {"单位缴费金额:", "700.00"},
    {"个人缴费金额:", "280.00"},
    {"划入账户金额:", "105.00"},
    {"缴费情况:", "已到账"},
}};

class DemoScreen final : public ui::ViewController,
                         public ui::TableViewDataSource,
                         public ui::TableViewDelegate {
public:
    std::string className() const override { return "DemoScreen"; }

    void viewDidLoad() override {
        auto root = view();
        root->setBackgroundColor(ui::Color::rgb(239, 239, 244));
        // The layout uses fixed y offsets; most widths are w - 30 for a 15-point margin on each
        // side, so a 375-wide root gives 345-wide fields and button.
        double w = root->bounds().width();
        double h = root->bounds().height();

        // The navigation bar's title and a back arrow on the left.
        setTitle(kTitle);
        auto back = ui::make<ui::Button>(ui::Rect{0, 0, 35, 30});
        back->setImage(ui::Image::named("ico_arrow_white.png"));
        navigationItem()->setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(back));

        auto welcome = ui::make<ui::Label>(ui::Rect{15, 72, w - 30, 28});
        welcome->setText(kWelcome);
        welcome->setFont(ui::Font::system(15));
        welcome->setTextColor(ui::Color::rgb(80, 80, 80));
        welcome->setTextAlignment(ui::TextAlignment::Center);
        root->addSubview(welcome);

        // field adds its bordered box to the root itself and returns only the inner text field,
        // which is all startQuery reads.
        user_ = field({15, 104, w - 30, 40}, kUserPlaceholder, "ico_zh.png");
        password_ = field({15, 150, w - 30, 40}, kPasswordPlaceholder, "ico_mm.png");
        password_->setSecureTextEntry(true);

        remember_ = ui::make<ui::Button>(ui::Rect{15, 198, 110, 24});
        remember_->setImage(ui::Image::named("checkbox.png"));
        remember_->setTitle(kRemember);
        remember_->setTitleColor(ui::Color::rgb(100, 100, 100));
        remember_->setTitleFont(ui::Font::system(14));
        // checked_ alone holds the state and the image only mirrors it; it starts false, matching
        // the initial checkbox.png.
        remember_->addAction(ui::TouchUpInside, [this](ui::Control&) {
            checked_ = !checked_;
            remember_->setImage(ui::Image::named(checked_ ? "checkbox_hover.png" : "checkbox.png"));
        });
        root->addSubview(remember_);

        auto login = ui::make<ui::Button>(ui::Rect{15, 230, w - 30, 44});
        login->setTitle(kLogin);
        login->setTitleFont(ui::Font::boldSystem(18));
        login->setBackgroundColor(kGreen);
        login->setCornerRadius(5);
        login->addAction(ui::TouchUpInside, [this](ui::Control&) { startQuery(); });
        root->addSubview(login);

        // Spinner and status label sit just under the login button; the status stays empty until
        // startQuery writes into it.
        spinner_ = ui::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorView::Style::Gray);
        spinner_->setFrame({15, 282, 20, 20});
        root->addSubview(spinner_);
        status_ = ui::make<ui::Label>(ui::Rect{40, 278, w - 55, 28});
        status_->setFont(ui::Font::system(14));
        status_->setTextColor(ui::Color::rgb(100, 100, 100));
        root->addSubview(status_);

        // Starting at y 312 with height h - 322 leaves a 10-point bottom margin; at h = 667 the
        // table is 345 tall, room for about 9 rows of 36.
        table_ = ui::make<ui::TableView>(ui::Rect{10, 312, w - 20, h - 322});
        table_->setRowHeight(36);
        table_->setSeparatorStyle(ui::CellSeparatorStyle::None);
        table_->setBackgroundColor(ui::Color::clear());
        // The table gets the screen itself as data source and delegate, cast to each base type;
        // shared_from_this needs the screen to be owned by a shared_ptr, which makeDemoScreen
        // provides.
        auto self = std::static_pointer_cast<DemoScreen>(shared_from_this());
        table_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
        table_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
        root->addSubview(table_);
    }

    // Six data rows plus the title row: 7.
    int numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(kRows.size()) + 1; }

    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& path) override {
        // Each property below is set on every call because a reused cell may still carry the
        // styling of the other row kind.
        auto cell = table.dequeueReusableCellWithIdentifier("cell");
        if (!cell) cell = ui::make<ui::TableViewCell>(ui::TableViewCellStyle::Value1, "cell");
        cell->setSelectionStyle(ui::CellSelectionStyle::None);
        bool first = path.row == 0;
        cell->setBackgroundView(
            ui::make<ui::ImageView>(ui::Rect{}, ui::Image::named(first ? "bor_top_gray.png" : "bor_bottom.png")));
        auto text = cell->textLabel();
        auto detail = cell->detailTextLabel();
        text->setFont(ui::Font::system(first ? 16 : 13));
        text->setTextColor(first ? kRecordGreen : ui::Color::black());
        detail->setFont(ui::Font::system(13));
        detail->setTextColor(ui::Color::rgb(90, 90, 90));
        detail->setTextAlignment(ui::TextAlignment::Right);
        if (first) {
            text->setText(kRecordTitle);
            // Cleared because a reused data cell would otherwise keep its old value on the title
            // row.
            detail->setText("");
        } else {
            text->setText(kRows[path.row - 1].first);
            detail->setText(kRows[path.row - 1].second);
        }
        return cell;
    }

private:
    // A white rounded box with an icon on the left and the text field beside it.
    std::shared_ptr<ui::TextField> field(ui::Rect frame, const char* placeholder, const char* icon) {
        auto box = ui::make<ui::View>(frame);
        box->setBackgroundColor(ui::Color::white());
        box->setBorderWidth(0.5);
        box->setBorderColor(ui::Color::rgb(204, 204, 204));
        box->setCornerRadius(4);
        box->addSubview(ui::make<ui::ImageView>(ui::Rect{8, 10, 20, 20}, ui::Image::named(icon)));
        // The icon covers x 8 to 28, and the field starts at 36 and ends 8 points short of the
        // box; a 345-wide box gives a 301-wide field.
        auto f = ui::make<ui::TextField>(ui::Rect{36, 0, frame.width() - 44, frame.height()});
        f->setPlaceholder(placeholder);
        f->setFont(ui::Font::system(15));
        box->addSubview(f);
        view()->addSubview(box);
        return f;
    }

    void startQuery() {
        // Ends editing first, so the keyboard goes away and the field is no longer first
        // responder, whichever branch follows.
        view()->endEditing(true);
        std::string name = user_->text();
        // With no name, an alert with the placeholder text as its message and a single OK button
        // is shown, and the method returns before the spinner or status change.
        if (name.empty()) {
            auto alert = std::make_shared<ui::AlertView>(kAlertTitle, kUserPlaceholder,
                                                         std::weak_ptr<ui::AlertViewDelegate>{}, kOk);
            alert->show();
            return;
        }
        spinner_->startAnimating();
        status_->setText(kWaiting);
        // One-shot timer (false: no repeat) after 1.0 seconds; name is captured by value, so later
        // edits to the field don't change the shown result. Storing it in timer_ keeps the shared
        // timer object referenced.
        timer_ = platform::Timer::scheduled(1.0, false, [this, name](platform::Timer&) {
            spinner_->stopAnimating();
            status_->setText(kDone + name);
        });
    }

    std::shared_ptr<ui::TextField> user_, password_;
    std::shared_ptr<ui::Button> remember_;
    std::shared_ptr<ui::ActivityIndicatorView> spinner_;
    std::shared_ptr<ui::Label> status_;
    std::shared_ptr<ui::TableView> table_;
    std::shared_ptr<platform::Timer> timer_;
    bool checked_ = false;
};

}  // namespace

// The navigation controller owns the screen; the bar gets the same green as the login button and a
// white bold title.
std::shared_ptr<ui::ViewController> makeDemoScreen() {
    auto navigation = std::make_shared<ui::NavigationController>(std::make_shared<DemoScreen>());
    auto bar = navigation->navigationBar();
    bar->setBarTintColor(kGreen);
    bar->setTitleTextAttributes({ui::Color::white(), ui::Font::boldSystem(18)});
    return navigation;
}

// Collects 11 fixed texts and then 12 strings from kRows, 23 in all. kDone is included only as the
// prefix, since the name typed at run time can't be known here.
std::vector<std::string> demoScreenTexts() {
    std::vector<std::string> texts = {kTitle,  kWelcome, kUserPlaceholder, kPasswordPlaceholder, kRemember,
                                      kLogin, kWaiting, kRecordTitle,      kAlertTitle,          kOk, kDone};
    for (const auto& [caption, value] : kRows) {
        texts.push_back(caption);
        texts.push_back(value);
    }
    return texts;
}

}  // namespace app
