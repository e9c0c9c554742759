#pragma once
// The estimator screens on the manual clock against the sample agency server
// on a free loopback port: a demo user logs in, the home tab opens, and its
// entry "社保计算器" leads to the menu, as a person gets there.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "calculators/bear_view_controller.h"
#include "calculators/calculators_classes.h"
#include "calculators/choose_date_view_controller.h"
#include "calculators/contribution_results.h"
#include "calculators/lose_job_view_controller.h"
#include "calculators/person_social_view_controller.h"
#include "calculators/social_security_counter_view_controller.h"
#include "platform/ui/alert_view.h"
#include "records/tests/records_fixture.h"

namespace shebao::test_support {

using Json = nlohmann::ordered_json;

class CalculatorsFixture : public RecordsFixture {
protected:
    void SetUp() override {
        RecordsFixture::SetUp();
        if (HasFatalFailure()) return;
        registerCalculatorScreens();
    }

    // Logs in, opens the home tab, chooses a person record and opens the menu.
    void openMenu() {
        logIn();
        openHome();
        chooseFirstRecord();
        tapEntry("社保计算器");
        menu = std::dynamic_pointer_cast<SocialSecurityCounterViewController>(homeNavigation()->topViewController());
        ASSERT_NE(menu, nullptr);
    }

    // The screen on top of the home stack, as `T`.
    template <typename T>
    std::shared_ptr<T> top() const {
        return std::dynamic_pointer_cast<T>(homeNavigation()->topViewController());
    }

    void tap(const std::string& text) {
        auto tapped = driver->tapText(text);
        ASSERT_TRUE(tapped) << text << ": " << tapped.reason;
        time.advance(0.4);
    }

    void type(const std::string& text) {
        auto typed = driver->type(text);
        ASSERT_TRUE(typed) << typed.reason;
    }

    // Opens the contribution form and waits for the wage answer.
    std::shared_ptr<PersonSocialViewController> openPersonForm() {
        openMenu();
        if (HasFatalFailure()) return nullptr;
        tap("个人参保缴费测算");
        auto form = top<PersonSocialViewController>();
        if (!form) return nullptr;
        platform::RunLoop::main().runUntil([&] { return form->formReady(); });
        time.advance(0.6);
        return form;
    }

    std::shared_ptr<BearViewController> openBearForm() {
        openMenu();
        if (HasFatalFailure()) return nullptr;
        tap("生育待遇测算");
        window->layoutIfNeeded();
        return top<BearViewController>();
    }

    std::shared_ptr<LoseJobViewController> openLoseJobForm() {
        openMenu();
        if (HasFatalFailure()) return nullptr;
        tap("失业金测算");
        window->layoutIfNeeded();
        return top<LoseJobViewController>();
    }

    // The bodies the server received at `endpoint`, in order.
    std::vector<std::string> bodiesTo(const std::string& endpoint) const {
        std::vector<std::string> bodies;
        for (const auto& request : server->requestsTo(endpoint)) bodies.push_back(request.body);
        return bodies;
    }

    // The message of the alert on top, "" without one.
    static std::string alertMessage() {
        auto alert = ui::AlertView::topAlert();
        return alert && alert->isVisible() ? alert->message() : "";
    }
    static std::string alertTitle() {
        auto alert = ui::AlertView::topAlert();
        return alert && alert->isVisible() ? alert->title() : "";
    }

    std::shared_ptr<SocialSecurityCounterViewController> menu;
};

// A JSON body as the road writes it for pattern 1.
inline std::string jsonBodyOf(const Json& params) { return jsonBody(params); }

}  // namespace shebao::test_support
