#include <gtest/gtest.h>

#include "account/tests/registration_fixture.h"
#include "platform/base/log.h"

namespace shebao::testing {
namespace {

TEST_F(RegistrationTest, Smoke) {
    Registrant who;
    auto step = openSmsStep(who);
    ASSERT_TRUE(step) << driver->dumpText();
    requestAndTypeCode(step, who);
    tapText("完成注册");
    driver->advance(0.6);
    driver->idle();
    EXPECT_EQ(topAlertMessage(), registrationSuccessMessage(who.idno, who.name));
    settle(2.5);
    EXPECT_EQ(session->user().userIdnum, who.idno);
    EXPECT_TRUE(window->rootViewController()->presentedViewController());
}

}  // namespace
}  // namespace shebao::testing
