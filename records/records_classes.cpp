/*
 * Fills the shared class registry with the home tab's navigation controller, its first screen, the
 * record screens and their three abstract bases, each under its name and parent name, so that a
 * controller can be built by name and asked what it descends from. Each controller is given a
 * factory that makes a fresh instance. RecordScreen, PeriodScreen, PensionScreen and MedicalScreen
 * get only a name and a parent, with no factory. The home-screen tests rely on this through
 * isKindOfClass("BaseViewController") and isKindOfClass("RecordScreen").
 */
#include "records/records_classes.h"

#include <memory>
#include <utility>

#include "platform/ui/class_registry.h"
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
    // The payment screen sits directly under PeriodScreen, outside the pension and medical
    // branches.
    registry.registerController("PayInfoViewController", "PeriodScreen",
                                [] { return std::make_shared<PayInfoViewController>(); });
    // The insurance screen and the card screen hang directly under RecordScreen and not under
    // PeriodScreen.
    registry.registerController("PersonalInsuranceVC", "RecordScreen",
                                [] { return std::make_shared<PersonalInsuranceVC>(); });
    registry.registerController("CardOfHealthViewController", "RecordScreen",
                                [] { return std::make_shared<CardOfHealthViewController>(); });
    // The two pension screens belong to the PensionScreen branch, and the two medical screens
    // below belong to MedicalScreen.
    registry.registerController("YanglaoMoveDetailViewController", "PensionScreen",
                                [] { return std::make_shared<YanglaoMoveDetailViewController>(); });
    registry.registerController("YanglaogiveoutDetailViewController", "PensionScreen",
                                [] { return std::make_shared<YanglaogiveoutDetailViewController>(); });
    registry.registerController("YiliaoPersonIDViewController", "MedicalScreen",
                                [] { return std::make_shared<YiliaoPersonIDViewController>(); });
    registry.registerController("YiliaoPersonIDDetailVC", "MedicalScreen",
                                [] { return std::make_shared<YiliaoPersonIDDetailVC>(); });
}

}  // namespace shebao
