// The mouse wheel on the policy list, by the road the desktop's events take
// (SDL's wheel events through the phone window): turned on past the last
// row it loads the next page exactly as pulling the list up does, one
// request a pull whatever the notches that follow, and at the end it says
// "已加载全部数据..." without a request.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/shell/tests/sdl_input.h"
#include "services/tests/services_fixture.h"

namespace shebao {
namespace {

using test_support::ServicesFixture;
using test_support::Json;
using test_support::pageBody;
using test_support::policyFile;

class PolicyWheelTest : public ServicesFixture, public ::testing::WithParamInterface<double> {
protected:
    double screenHeight() const override { return GetParam(); }
    // 25 documents in pages of 10: pages 2 and 3, then the end.
    std::optional<Json> policies() const override { return policyFile(25, 10); }

    void SetUp() override {
        ServicesFixture::SetUp();
        if (HasFatalFailure()) return;
        input = std::make_unique<shell::testing::SdlInput>(window);
        ASSERT_TRUE(input->ready()) << input->error();
    }
    void TearDown() override {
        input.reset();
        ServicesFixture::TearDown();
    }

    // The middle of the rows on screen (above the tab bar).
    ui::Point overTheRows(GovemmentViewController& list) {
        window->layoutIfNeeded();
        ui::Rect f = list.conditionTableView()->frameInWindow();
        return {f.midX(), (f.minY() + window->bounds().height() - 49) / 2};
    }

    // Turns the wheel down a notch at a time until the list starts a pull;
    // answers the notches turned, and checks that every notch but the last
    // moved the rows and that the last came with the rows at their end.
    int wheelUntilAPull(GovemmentViewController& list) {
        auto table = list.conditionTableView();
        ui::Point over = overTheRows(list);
        int notches = 0;
        while (!list.bv()->isAnimating() && notches < 200) {
            window->layoutIfNeeded();
            double before = table->contentOffset().y;
            bool atEnd = before >= table->maximumContentOffset().y;
            input->wheel(over, 1);
            ++notches;
            if (list.bv()->isAnimating()) {
                EXPECT_TRUE(atEnd) << "a pull before the end";
            } else if (table->contentOffset().y <= before) {
                ADD_FAILURE() << "notch " << notches << " moved nothing and pulled nothing";
                break;
            }
        }
        return notches;
    }

    std::unique_ptr<shell::testing::SdlInput> input;
};

TEST_P(PolicyWheelTest, TheWheelPastTheLastRowLoadsEachPageOnceAndThenSaysItIsAll) {
    logIn();
    openServicesTab();
    auto list = openPolicyList();
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->bv(), nullptr);
    std::vector<std::string> expected{pageBody(1)};

    for (int page = 2; page <= 3; ++page) {
        int before = list->answersTaken();
        int notches = wheelUntilAPull(*list);
        ASSERT_TRUE(list->bv()->isAnimating()) << "no pull after " << notches << " notches";
        EXPECT_EQ(list->bv()->textLabel()->text(), ui::PullToRefreshControl::kLoadingText);
        // The wheel goes on turning while the page loads: the same pull.
        input->wheel(overTheRows(*list), 6);
        waitForAnswers(*list, before + 1);
        expected.push_back(pageBody(page));
        ASSERT_EQ(pageRequests(), expected);
        time.advance(1.0);
        EXPECT_FALSE(list->bv()->isAnimating());
        EXPECT_EQ(list->listArray().size(), std::min<size_t>(25, page * 10u));
        EXPECT_EQ(alertMessage(), "");
    }

    // The end: the alert, no request.
    wheelUntilAPull(*list);
    time.idle();
    EXPECT_EQ(alertMessage(), kEndOfListMessage);
    // The alert covers the list: the wheel reaches nothing under it.
    input->wheel(overTheRows(*list), 3);
    EXPECT_EQ(pageRequests(), expected);
    ASSERT_TRUE(driver->tapText("确定"));
    time.advance(1.1);
    EXPECT_FALSE(list->bv()->isAnimating());
    // And once more, as with the finger.
    wheelUntilAPull(*list);
    time.idle();
    EXPECT_EQ(alertMessage(), kEndOfListMessage);
    EXPECT_EQ(pageRequests(), expected);
    EXPECT_EQ(list->listArray().size(), 25u);
}

// Up the list, the wheel only scrolls.
TEST_P(PolicyWheelTest, TheWheelUpTheListAsksForNothing) {
    logIn();
    openServicesTab();
    auto list = openPolicyList();
    ASSERT_NE(list, nullptr);
    // One notch down, not yet past the end, then up past the top.
    input->wheel(overTheRows(*list), 1);
    auto table = list->conditionTableView();
    double down = table->contentOffset().y;
    EXPECT_GT(down, 0);
    input->wheel(overTheRows(*list), -10);
    EXPECT_LT(table->contentOffset().y, down);
    EXPECT_FALSE(list->bv()->isAnimating());
    time.advance(2);
    EXPECT_EQ(pageRequests(), std::vector<std::string>{pageBody(1)});
}

INSTANTIATE_TEST_SUITE_P(Heights, PolicyWheelTest, ::testing::Values(480.0, 667.0),
                         [](const ::testing::TestParamInfo<double>& info) {
                             return "At" + std::to_string(int(info.param));
                         });

}  // namespace
}  // namespace shebao
