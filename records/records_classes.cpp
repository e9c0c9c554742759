#include "core/app/stand_in_screens.h"

#include <memory>
#include <utility>

#include "platform/ui/class_registry.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation.h"
#include "records/card_of_health_view_controller.h"
#include "records/first_view_controller.h"
#include "records/medical_account_view_controller.h"
#include "records/medical_spending_view_controller.h"
#include "records/pay_info_view_controller.h"
#include "records/pension_adjustment_view_controller.h"
#include "records/pension_payment_view_controller.h"
#include "records/personal_insurance_view_controller.h"

namespace shebao {
namespace {

std::shared_ptr<ui::Label> notice(const std::shared_ptr<ui::View>& view) {
    auto label = ui::make<ui::Label>(ui::Rect{0, 200, view->frame().width(), 30});
    label->setText(kNotYetOpenText);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setTextColor(ui::Color::gray());
    label->setFont(ui::Font::system(16));
    return label;
}

}  // namespace

void RecordPlaceholderViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle(title_);
    navigationItem()->setTitle(title_);
    view()->addSubview(notice(view()));
}

void TabPlaceholderViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    setTitle(title_);
    navigationItem()->setTitle(title_);
    view()->setBackgroundColor(ui::Color::white());
    view()->addSubview(notice(view()));
}

void registerRecordScreens() {
    auto& registry = ui::ClassRegistry::shared();
    registry.registerController("FirstNavigationC", "NavigationController",
                                [] { return std::make_shared<FirstNavigationC>(); });
    registry.registerController("FirstViewController", "ViewController",
                                [] { return std::make_shared<FirstViewController>(); });
    // The record screens and the bases they share.
    registry.registerClass("RecordScreen", "BaseViewController");
    registry.registerClass("PeriodScreen", "RecordScreen");
    registry.registerClass("PensionScreen", "PeriodScreen");
    registry.registerClass("MedicalScreen", "PeriodScreen");
    registry.registerController("PayInfoViewController", "PeriodScreen",
                                [] { return std::make_shared<PayInfoViewController>(); });
    registry.registerController("PersonalInsuranceVC", "RecordScreen",
                                [] { return std::make_shared<PersonalInsuranceVC>(); });
    registry.registerController("CardOfHealthViewController", "RecordScreen",
                                [] { return std::make_shared<CardOfHealthViewController>(); });
    registry.registerController("YanglaoMoveDetailViewController", "PensionScreen",
                                [] { return std::make_shared<YanglaoMoveDetailViewController>(); });
    registry.registerController("YanglaogiveoutDetailViewController", "PensionScreen",
                                [] { return std::make_shared<YanglaogiveoutDetailViewController>(); });
    registry.registerController("YiliaoPersonIDViewController", "MedicalScreen",
                                [] { return std::make_shared<YiliaoPersonIDViewController>(); });
    registry.registerController("YiliaoPersonIDDetailVC", "MedicalScreen",
                                [] { return std::make_shared<YiliaoPersonIDDetailVC>(); });

    // Screens of the storyboard that are built elsewhere: a stand-in until
    // their own class is registered.
    static const std::pair<const char*, const char*> screens[] = {
        {"SocialSecurityViewController", "社保服务网点"},
        {"SocialSecurityCounterViewController", "社保计算器"},
    };
    for (const auto& [name, title] : screens) {
        if (registry.makeController(name)) continue;
        std::string n = name, t = title;
        registry.registerController(n, "BaseViewController",
                                    [n, t] { return std::make_shared<RecordPlaceholderViewController>(n, t); });
    }
    static const std::pair<const char*, const char*> tabs[] = {
        {"SecondViewController", "就业服务"},
        {"ThirdViewController", "便民服务"},
    };
    for (const auto& [name, title] : tabs) {
        if (registry.makeController(name)) continue;
        std::string n = name, t = title;
        registry.registerController(n, "ViewController",
                                    [n, t] { return std::make_shared<TabPlaceholderViewController>(n, t); });
    }
}

}  // namespace shebao
