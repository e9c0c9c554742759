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
    registerControllerClass<SocialSecurityCounterViewController>("SocialSecurityCounterViewController",
                                                                 "BaseViewController");
    registerControllerClass<PersonSocialViewController>("PersonSocialViewController", "BaseViewController");
    registerControllerClass<TheResultOfTrade>("TheResultOfTrade", "BaseViewController");
    registerControllerClass<TheResultOfSocialSecurityVC>("TheResultOfSocialSecurityVC", "BaseViewController");
    registerControllerClass<BearViewController>("BearViewController", "BaseViewController");
    registerControllerClass<TheResultOfBearVC>("TheResultOfBearVC", "BaseViewController");
    registerControllerClass<LoseJobViewController>("LoseJobViewController", "BaseViewController");
    registerControllerClass<TheResultofLosejobVC>("TheResultofLosejobVC", "BaseViewController");
    registerControllerClass<ChooseDateViewController>("ChooseDateViewController", "BaseViewController");
}

}  // namespace shebao
