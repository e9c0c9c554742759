#pragma once
// The date chooser: the month calendar with weeks starting on Monday. A
// tapped day ("SendTrueDateValue") is handed on as "GetDateValue" to the
// estimate underneath, and the chooser closes; the back button closes it
// without a day.

#include <memory>
#include <string>

#include "calculators/month_calendar_view.h"
#include "calculators/estimate_support.h"
#include "core/app/screen_bases.h"
#include "platform/base/notification_center.h"

namespace shebao {

class ChooseDateViewController : public EstimateScreen {
public:
    std::string className() const override { return "ChooseDateViewController"; }
    void viewDidLoad() override;
    void changenextPage(const platform::Notification& notification);

    const std::shared_ptr<MonthCalendarView>& calendar() const { return calendar_; }

private:
    std::shared_ptr<MonthCalendarView> calendar_;
    platform::ObserverToken observer_;
    bool closing_ = false;
};

inline constexpr const char* kChooseDateTitle = "选择日期";

}  // namespace shebao
