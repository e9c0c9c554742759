/*
 * Registers the estimator screens in the shared class registry, each under its class name with the
 * name of its parent class, so that the storyboard can make them by name. The three shared bases
 * go in by name only; each screen goes in through registerControllerClass with its C++ type.
 */
#include "calculators/calculators_classes.h"

#include "calculators/bear_view_controller.h"
#include "calculators/choose_date_view_controller.h"
#include "calculators/contribution_results.h"
#include "calculators/lose_job_view_controller.h"
#include "calculators/person_social_view_controller.h"
#include "calculators/social_security_counter_view_controller.h"
#include "platform/ui/class_registry.h"

namespace shebao {

void registerCalculatorScreens() {
    using ui::registerControllerClass;
    auto& registry = ui::ClassRegistry::shared();
    // The parent chains end in BaseViewController: TheResultOfBearVC, for one, runs through
    // ResultListViewController and then EstimateScreen, and these bases are entered before the
    // screens that name them as parents.
    registry.registerClass("EstimateScreen", "BaseViewController");
    registry.registerClass("ResultListViewController", "EstimateScreen");
    registry.registerClass("ContributionResultBase", "EstimateScreen");
    registerControllerClass<SocialSecurityCounterViewController>("SocialSecurityCounterViewController",
                                                                 "BaseViewController");
    registerControllerClass<PersonSocialViewController>("PersonSocialViewController", "EstimateScreen");
    registerControllerClass<TheResultOfTrade>("TheResultOfTrade", "ContributionResultBase");
    registerControllerClass<TheResultOfSocialSecurityVC>("TheResultOfSocialSecurityVC", "ContributionResultBase");
    registerControllerClass<BearViewController>("BearViewController", "EstimateScreen");
    registerControllerClass<TheResultOfBearVC>("TheResultOfBearVC", "ResultListViewController");
    registerControllerClass<LoseJobViewController>("LoseJobViewController", "EstimateScreen");
    registerControllerClass<TheResultofLosejobVC>("TheResultofLosejobVC", "ResultListViewController");
    registerControllerClass<ChooseDateViewController>("ChooseDateViewController", "EstimateScreen");
}

}  // namespace shebao
