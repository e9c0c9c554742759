#include "calculators/choose_date_view_controller.h"

#include "calculators/bear_view_controller.h"
#include "platform/ui/navigation.h"

namespace shebao {

namespace {
// The calendar starts right under the navigation bar (64 points), ten points
// in from either side; its layout sets its own height.
constexpr double kCalendarInset = 10;
constexpr double kCalendarTop = 65;
constexpr double kCalendarHeight = 470;
}  // namespace

void ChooseDateViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle(kChooseDateTitle);
    navigationItem()->setTitle(kChooseDateTitle);
    auto root = view();
    calendar_ = MonthCalendarView::create(2);
    calendar_->setFrame(
        {kCalendarInset, kCalendarTop, root->bounds().width() - 2 * kCalendarInset, kCalendarHeight});
    root->addSubview(calendar_);
    root->setBackgroundColor(ui::Color::rgb(235, 235, 235));

    auto weak = weakSelf<ChooseDateViewController>();
    observer_ = platform::NotificationCenter::defaultCenter().addObserver(
        kSendTrueDateValue, [weak](const platform::Notification& n) {
            if (auto self = weak.lock()) self->changenextPage(n);
        });
}

void ChooseDateViewController::changenextPage(const platform::Notification& notification) {
    // One day per visit: a second tap while the screen leaves changes nothing.
    if (closing_) return;
    closing_ = true;
    platform::NotificationCenter::defaultCenter().post(kDateValueNotification, notification.object);
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

}  // namespace shebao
