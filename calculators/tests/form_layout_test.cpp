// Where the contribution and maternity forms and the date chooser's calendar
// stand on each of the four screen sizes, reached through the menu as a
// person gets there: the forms keep one place on every size, ten points in
// from the left, and the calendar starts right under the navigation bar.

#include <algorithm>
#include <string>

#include "calculators/tests/calculators_fixture.h"
#include "platform/ui/navigation.h"

namespace shebao {
namespace {

using test_support::CalculatorsFixture;

class FormLayoutTest : public CalculatorsFixture, public ::testing::WithParamInterface<double> {
protected:
    double screenHeight() const override { return GetParam(); }

    void SetUp() override {
        CalculatorsFixture::SetUp();
        if (HasFatalFailure()) return;
        PersonSocialViewController::industryIndex() = "0";
        PersonSocialViewController::baseTierIndex() = "0";
    }
    void choose(const std::string& row, const std::string& entry) {
        tap(row);
        tap(entry);
    }
    // The button stands under the form's last row shown and on the screen.
    static void expectButtonUnderTheRows(const ui::TableView& form, const ui::Button& button, double rows) {
        EXPECT_EQ(button.frame().x(), form.frame().x());
        EXPECT_GE(button.frame().y(), form.frame().y() + std::min(form.frame().height(), rows * 40));
        EXPECT_LE(button.frameInWindow().maxY(), ui::Screen::mainBounds().height());
    }
};

TEST_P(FormLayoutTest, TheContributionFormKeepsItsPlaceOnEverySize) {
    auto form = openPersonForm();
    ASSERT_NE(form, nullptr);
    auto table = form->conditionTableView();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->frame(), (ui::Rect{10, 221, 300, 165}));
    EXPECT_EQ(table->frameInWindow().x(), 10);
    EXPECT_EQ(form->labforTitle()->frame().x(), 10);
    expectButtonUnderTheRows(*table, *form->resultButton(), 4);

    choose("人员类型:", kFlexibleType);
    EXPECT_EQ(table->frame(), (ui::Rect{10, 221, 300, 200}));
    expectButtonUnderTheRows(*table, *form->resultButton(), 5);

    choose("人员类型:", kEnterpriseType);
    EXPECT_EQ(table->frame(), (ui::Rect{10, 221, 300, 160}));
    expectButtonUnderTheRows(*table, *form->resultButton(), 4);
}

TEST_P(FormLayoutTest, TheMaternityFormKeepsItsPlaceOnEverySize) {
    auto form = openBearForm();
    ASSERT_NE(form, nullptr);
    auto table = form->conditionTableView();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->frame(), (ui::Rect{10, 100, 300, 285}));
    EXPECT_EQ(table->frameInWindow().x(), 10);
    EXPECT_EQ(form->labforTitle()->frame().x(), 10);
    expectButtonUnderTheRows(*table, *form->resultButton(), 7);

    // Nine rows; the smallest screen shows eight of them and scrolls.
    choose("生产方式:", "流产");
    EXPECT_EQ(table->frame(), (ui::Rect{10, 100, 300, GetParam() == 480 ? 320.0 : 360.0}));
    expectButtonUnderTheRows(*table, *form->resultButton(), 9);

    choose("生产方式:", "顺产");
    EXPECT_EQ(table->frame(), (ui::Rect{10, 100, 300, 280}));
    expectButtonUnderTheRows(*table, *form->resultButton(), 7);
}

TEST_P(FormLayoutTest, TheDateChoosersCalendarStartsRightUnderTheNavigationBar) {
    auto form = openBearForm();
    ASSERT_NE(form, nullptr);
    tap("生育日期:");
    auto chooser = top<ChooseDateViewController>();
    ASSERT_NE(chooser, nullptr);
    window->layoutIfNeeded();
    auto calendar = chooser->calendar();
    const double width = ui::Screen::mainBounds().width();
    ui::Rect f = calendar->frameInWindow();
    EXPECT_EQ(calendar->frame().origin, (ui::Point{10, 65}));
    EXPECT_EQ(f.x(), 10);
    EXPECT_EQ(f.y(), 65);
    EXPECT_GE(f.y(), ui::kStatusBarHeight + ui::kNavigationBarHeight);
    EXPECT_EQ(f.width(), width - 20);
    // March 2026 begins on a Sunday: six week rows with Monday first.
    const double cell = (width - 30) / 7 - 1;
    EXPECT_DOUBLE_EQ(f.height(), 6 * (cell + 1) + 22 + 49);
    EXPECT_LE(f.maxY(), ui::Screen::mainBounds().height());
}

INSTANTIATE_TEST_SUITE_P(Heights, FormLayoutTest, ::testing::Values(480.0, 568.0, 667.0, 736.0),
                         [](const auto& info) { return std::to_string(int(info.param)); });

}  // namespace
}  // namespace shebao
