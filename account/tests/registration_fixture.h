#pragma once
// The registration screens driven as a person would: from the login screen
// through the terms, identity, password and question steps to the SMS-code
// step, against the sample server.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "account/new_user_reg1_view_controller.h"
#include "account/new_user_reg2_view_controller.h"
#include "account/new_user_reg3_view_controller.h"
#include "account/new_user_reg4_view_controller.h"
#include "account/new_user_reg_view_controller.h"
#include "account/tests/account_fixture.h"

namespace shebao::testing {

// A person who registers: the values typed on the way.
struct Registrant {
    std::string name = "孙七";
    std::string idno = "110101200001010011";
    std::string sino = "";
    std::string tel = "13700001111";
    std::string password = "abc123";
    std::string confirmation = "abc123";
    int question = 0;  // row of the question list
    std::string answer = "苏州";
};

class RegistrationTest : public AccountScreenTest {
public:
    std::shared_ptr<NewUserRegViewController> openTerms() {
        tapAndSettle("注册新用户");
        return top<NewUserRegViewController>();
    }

    std::shared_ptr<NewUserReg1ViewController> openIdentityStep() {
        auto terms = openTerms();
        EXPECT_TRUE(terms);
        if (!terms) return nullptr;
        EXPECT_TRUE(driver->tap(terms->isReadButton()));
        tapAndSettle("下一步");
        return top<NewUserReg1ViewController>();
    }

    // Fills the identity step (the return key moves from field to field).
    void fillIdentity(const std::shared_ptr<NewUserReg1ViewController>& step, const Registrant& who) {
        ASSERT_TRUE(step);
        typeField(step->field(kNameTag), who.name);
        // The return key moved on to the next field: type straight into it.
        for (auto [tag, text] : {std::pair{kIdNumberTag, who.idno}, std::pair{kPersonCodeTag, who.sino},
                                 std::pair{kTelTag, who.tel}}) {
            ASSERT_TRUE(step->field(tag)->isFirstResponder()) << tag;
            if (!text.empty()) {
                ASSERT_TRUE(driver->type(text));
            }
            ASSERT_TRUE(driver->pressReturn());
        }
        settle(0.5);
    }

    std::shared_ptr<NewUserReg2ViewController> openPasswordStep(const Registrant& who) {
        auto step = openIdentityStep();
        fillIdentity(step, who);
        tapAndSettle("下一步");
        return top<NewUserReg2ViewController>();
    }

    void fillPasswords(const std::shared_ptr<NewUserReg2ViewController>& step, const Registrant& who) {
        ASSERT_TRUE(step);
        typeField(step->field(kRegPasswordTag), who.password);
        ASSERT_TRUE(step->field(kRegConfirmTag)->isFirstResponder());
        ASSERT_TRUE(driver->type(who.confirmation));
        ASSERT_TRUE(driver->pressReturn());
        settle(0.5);
    }

    std::shared_ptr<NewUserReg3ViewController> openQuestionStep(const Registrant& who) {
        auto step = openPasswordStep(who);
        fillPasswords(step, who);
        tapAndSettle("下一步");
        return top<NewUserReg3ViewController>();
    }

    void chooseQuestion(const std::shared_ptr<NewUserReg3ViewController>& step, int row) {
        auto tapped = driver->tap(step->chooserButton());
        ASSERT_TRUE(tapped) << tapped.reason;
        settle(0.5);
        ASSERT_TRUE(step->questionList());
        // The list lies over the screen: the top view with the text is its row.
        tapText(securityQuestions()[static_cast<size_t>(row)].text);
        settle(0.5);
        ASSERT_FALSE(step->questionList());
    }

    void fillQuestion(const std::shared_ptr<NewUserReg3ViewController>& step, const Registrant& who) {
        ASSERT_TRUE(step);
        chooseQuestion(step, who.question);
        typeField(step->answerField(), who.answer);
    }

    std::shared_ptr<NewUserReg4ViewController> openSmsStep(const Registrant& who) {
        auto step = openQuestionStep(who);
        fillQuestion(step, who);
        tapAndSettle("下一步");
        return top<NewUserReg4ViewController>();
    }

    // Asks for the code and types the one the server sent.
    void requestAndTypeCode(const std::shared_ptr<NewUserReg4ViewController>& step, const Registrant& who) {
        ASSERT_TRUE(step);
        ASSERT_TRUE(driver->tap(step->verifyButton()));
        // The loading overlay fades out.
        settle(0.6);
        std::string code = server->lastSmsCode(who.tel);
        ASSERT_EQ(code.size(), 6u);
        typeField(step->codeField(), code);
    }
};

}  // namespace shebao::testing
