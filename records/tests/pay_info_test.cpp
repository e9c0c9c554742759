/*
 * Drives the contributions screen end to end through the shared records fixture. Each test logs
 * in, opens home, picks a person record and opens the screen, then uses taps, drags and simulated
 * time while the fake server records every request. The fixture subclass reads the result table
 * back as "caption|value" strings per section and can move the picker's month wheel, so the
 * assertions compare plain text instead of views. The cases cover the first query, the no-data
 * panel, cell reuse, unusable or mistyped answers, two choices answered out of order, frames per
 * screen height, glyph coverage and scrolling the last row out from under the tab bar.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/text.h"
#include "records/record_cells.h"
#include "records/tests/records_fixture.h"

namespace shebao {
namespace {

using test_support::RecordsFixture;
using Json = nlohmann::ordered_json;

// Builds the request body with its exact newlines and two-space indentation, so it can be compared
// with the recorded body as a string; monthBody("202603") is the body the screen sends when it
// opens.
std::string monthBody(const std::string& month) {
    return "{\n  \"aae003\": \"" + month + "\",\n  \"aae140\": \"11\"\n}";
}

class PayInfoTest : public RecordsFixture {
protected:
    // Every row of the result table as "caption|value", section by section.
    std::vector<std::vector<std::string>> tableTexts(PayInfoViewController& screen) {
        std::vector<std::vector<std::string>> sections;
        auto table = screen.contentTableView();
        if (!table) return sections;
        for (int s = 0; s < table->numberOfSections(); ++s) {
            std::vector<std::string> rows;
            for (int r = 0; r < table->numberOfRowsInSection(s); ++r) {
                // cellForRowAtIndexPath only yields cells for visible rows, so each row is
                // scrolled into view and laid out first; without this, offscreen rows would come
                // back null and be recorded as "?".
                table->scrollToRowAtIndexPath({s, r}, false);
                table->layoutIfNeeded();
                // A cell of any other class is recorded as "?" rather than failing the cast, so a
                // wrong cell shows up as a text mismatch.
                auto cell = std::dynamic_pointer_cast<PayInfoTVC>(table->cellForRowAtIndexPath({s, r}));
                rows.push_back(cell ? cell->titlelab()->text() + "|" + cell->contentlab()->text() : "?");
            }
            sections.push_back(rows);
        }
        return sections;
    }

    // Opens the picker from the date button, moves the month wheel and confirms.
    void chooseMonthByWheel(PayInfoViewController& screen, int rows) {
        auto opened = driver->tap(screen.frame().searchBtn);
        ASSERT_TRUE(opened) << opened.reason;
        // 0.35 seconds of simulated time lets the picker finish appearing before its wheel is read
        // and dragged.
        time.advance(0.35);
        auto picker = screen.frame().pickerView;
        ASSERT_NE(picker, nullptr);
        auto wheel = picker->monthScrollView();
        ui::Point c = wheel->frameInWindow().center();
        // The finger moves up by rows wheel rows: with -3 it moves down three rows, and with 0 it
        // does not move, so confirming submits the month already shown.
        auto dragged = driver->drag(c, {c.x, c.y - rows * wheel->rowHeight()});
        ASSERT_TRUE(dragged) << dragged.reason;
        // The confirm button is found by its caption, spaces included.
        auto confirmed = driver->tapText("确 认 提 交");
        ASSERT_TRUE(confirmed) << confirmed.reason;
        time.advance(0.35);
    }
};

// Expected first section for the first record's current month: a heading row with an empty value,
// then six caption/value rows.
const std::vector<std::string> kPensionRows{
    "企业职工基本养老保险|", "缴费单位:|市第一建筑工程有限公司", "缴费基数:|6000.00", "单位缴费金额:|960.00",
    "个人缴费金额:|480.00", "划入账户金额:|480.00", "缴费情况:|已实缴"};

TEST_F(PayInfoTest, FirstShowsTheCurrentMonthWithOneSectionPerRecord) {
    logIn();
    openHome();
    chooseFirstRecord();
    auto screen = openContributions();
    ASSERT_NE(screen, nullptr);

    // Opening the screen sends exactly one query, for March 2026 under the simulated clock, as
    // JSON.
    auto asked = server->requestsTo("queryac20/ac20.do");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].body, monthBody("202603"));
    EXPECT_EQ(asked[0].contentType, "application/json");

    // The date button title is compared with its six leading spaces.
    EXPECT_EQ(screen->frame().searchBtn->title(), "      2026年03月");
    EXPECT_TRUE(driver->showsText(kPayInfoTitle));
    auto sections = tableTexts(*screen);
    // One section per record in the answer, three for this month.
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(sections[0], kPensionRows);
    EXPECT_EQ(sections[1][0], "城镇职工基本医疗保险|");
    EXPECT_EQ(sections[2][3], "单位缴费金额:|30.00");
    // Headings in green on the top border, values on the bottom border.
    auto table = screen->contentTableView();
    table->scrollToRowAtIndexPath({0, 0}, false);
    table->layoutIfNeeded();
    auto heading = std::static_pointer_cast<PayInfoTVC>(table->cellForRowAtIndexPath({0, 0}));
    EXPECT_EQ(heading->titlelab()->textColor(), ui::Color::rgb(17, 165, 0));
    EXPECT_EQ(std::static_pointer_cast<ui::ImageView>(heading->backgroundView())->image().name, "bor_top_gray.png");
    auto row = std::static_pointer_cast<PayInfoTVC>(table->cellForRowAtIndexPath({0, 1}));
    EXPECT_EQ(row->titlelab()->textColor(), PayInfoTVC::captionColor());
    EXPECT_EQ(std::static_pointer_cast<ui::ImageView>(row->backgroundView())->image().name, "bor_bottom.png");
    // Section 1 starts below seven 38-point rows framed by two 5-point gaps: 5 + 266 + 5 = 276.
    EXPECT_EQ(table->rectForRowAtIndexPath({1, 0}).y(), 5 + 7 * 38 + 5);
    // The overlay is gone and the table is on top.
    EXPECT_EQ(screen->view()->subviews().back(), table);
    EXPECT_FALSE(driver->showsText("本月暂无数据!"));
}

TEST_F(PayInfoTest, AMonthWithoutRecordsShowsTheNoDataPanelUntilAnotherMonth) {
    logIn();
    openHome();
    chooseFirstRecord();
    auto screen = openContributions();
    ASSERT_NE(screen, nullptr);
    // Three months back on the month wheel: from March to December.
    chooseMonthByWheel(*screen, -3);
    // Waits for the second answer; the first came from opening the screen.
    waitForAnswers(*screen, 2);
    auto asked = server->requestsTo("queryac20/ac20.do");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].body, monthBody("202612"));
    EXPECT_EQ(screen->frame().searchBtn->title(), "      2026年12月");
    // December has records, so the table still has three sections.
    EXPECT_EQ(tableTexts(*screen).size(), 3u);

    // Two years back on the year wheel: the demo user has no records in 2024.
    auto opened = driver->tap(screen->frame().searchBtn);
    ASSERT_TRUE(opened) << opened.reason;
    time.advance(0.35);
    auto years = screen->frame().pickerView->yearScrollView();
    ui::Point c = years->frameInWindow().center();
    // Dragging the year wheel down two rows sets the year two back, which the fake server answers
    // without records.
    ASSERT_TRUE(driver->drag(c, {c.x, c.y + 2 * years->rowHeight()}));
    ASSERT_TRUE(driver->tapText("确 认 提 交"));
    time.advance(0.35);
    waitForAnswers(*screen, 3);
    EXPECT_EQ(server->requestsTo("queryac20/ac20.do").back().body, monthBody("202403"));
    ASSERT_NE(screen->frame().msg, nullptr);
    // The panel is 300 by 120 points at y 184, centred by placing its left edge 150 points left of
    // the view's middle.
    EXPECT_EQ(screen->frame().msg->frame(),
              (ui::Rect{screen->view()->frame().width() / 2 - 150, 184, 300, 120}));
    EXPECT_TRUE(driver->showsText("本月暂无数据!"));
    // The table is emptied to zero sections while the panel shows.
    EXPECT_EQ(screen->contentTableView()->numberOfSections(), 0);

    // Another month removes the panel at once, before its answer is in.
    chooseMonthByWheel(*screen, 0);
    // Checked right after confirming and before the fourth answer arrives, so the panel must go
    // when the month is chosen, not when its answer comes.
    EXPECT_FALSE(driver->showsText("本月暂无数据!"));
    waitForAnswers(*screen, 4);
}

TEST_F(PayInfoTest, ReusedCellsShowOnlyTheirOwnRow) {
    logIn();
    openHome();
    chooseFirstRecord();
    auto screen = openContributions();
    ASSERT_NE(screen, nullptr);
    auto table = screen->contentTableView();
    ASSERT_NE(table, nullptr);
    // A finger scrolls the 21 rows up and down again, so cells are reused
    // for rows of the other kind.
    // (Above the tab bar, which covers the table's foot.)
    ui::Rect f = table->frameInWindow();
    // The low point is 20 points above the 49-point tab bar at the window's bottom, the high point
    // 20 points below the table's top, so each drag runs over the visible part of the table.
    double low = window->bounds().height() - 49 - 20, high = f.minY() + 20;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(driver->drag({f.midX(), low}, {f.midX(), high}));
    // One second of simulated time lets the scroll settle before its offset is compared with the
    // maximum.
    time.advance(1);
    EXPECT_EQ(table->contentOffset().y, table->maximumContentOffset().y);
    table->layoutIfNeeded();
    auto paths = table->indexPathsForVisibleRows();
    ASSERT_FALSE(paths.empty());
    for (const auto& p : paths) {
        auto cell = std::static_pointer_cast<PayInfoTVC>(table->cellForRowAtIndexPath(p));
        auto border = std::static_pointer_cast<ui::ImageView>(cell->backgroundView())->image().name;
        // Row 0 of every section is a heading and row r below it shows kRows[r - 1], so a reused
        // cell must reset colour, text and border for its new kind.
        if (p.row == 0) {
            EXPECT_EQ(cell->titlelab()->textColor(), ui::Color::rgb(17, 165, 0)) << p.section;
            EXPECT_EQ(cell->contentlab()->text(), "");
            EXPECT_EQ(border, "bor_top_gray.png");
        } else {
            EXPECT_EQ(cell->titlelab()->textColor(), PayInfoTVC::captionColor()) << p.section << "/" << p.row;
            EXPECT_EQ(cell->titlelab()->text(), PayInfoViewController::kRows[p.row - 1].caption);
            EXPECT_EQ(border, "bor_bottom.png");
        }
    }
}

TEST_F(PayInfoTest, TheSecondPersonRecordShowsItsOwnContributions) {
    logIn();
    openHome();
    // Picks the person record by its number instead of the first one.
    chooseRecord("3100012399");
    auto screen = openContributions();
    ASSERT_NE(screen, nullptr);
    // Its records end in March 2025: this month has none.
    EXPECT_TRUE(driver->showsText("本月暂无数据!"));
    // One year and two months back from March 2026, which gives the 202501 body checked below.
    choosePeriod(*screen, 1, 2);  // January 2025
    waitForAnswers(*screen, 2);
    EXPECT_EQ(server->requestsTo("queryac20/ac20.do").back().body, monthBody("202501"));
    auto sections = tableTexts(*screen);
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[0][1], "缴费单位:|市建设工程监理有限公司");
    EXPECT_EQ(sections[0][2], "缴费基数:|4200.00");
}

// Takes the raw body the server returns for the contributions query.
class PayInfoAnswerTest : public PayInfoTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(PayInfoAnswerTest, AnAnswerWithoutADataObjectShowsNothingNew) {
    logIn();
    openHome();
    chooseFirstRecord();
    // The override is set before the screen opens, so its very first query already gets the canned
    // body.
    server->overrideEndpoint("queryac20/ac20.do", sample::Override::canned(GetParam()));
    auto screen = openContributions();
    ASSERT_NE(screen, nullptr);
    // No usable data object means neither a table nor the no-data panel is created.
    EXPECT_EQ(screen->contentTableView(), nullptr);
    EXPECT_EQ(screen->frame().msg, nullptr);
    EXPECT_FALSE(driver->showsText("本月暂无数据!"));
    // The overlay is gone and the date button can be used.
    EXPECT_TRUE(driver->tap(screen->frame().searchBtn));
}

// The cases are no data key, an empty object, a string, an array, an empty body and a body that is
// not JSON.
INSTANTIATE_TEST_SUITE_P(Answers, PayInfoAnswerTest,
                         ::testing::Values(R"({"infocode":0,"infomessage":"查询成功"})",
                                           R"({"infocode":0,"infomessage":"","data":{}})",
                                           R"({"infocode":0,"infomessage":"","data":"SUCCESS"})",
                                           R"({"infocode":0,"infomessage":"","data":[1,2]})", "", "<html>"));

TEST_F(PayInfoTest, RecordsOfWrongTypesShowAsText) {
    logIn();
    openHome();
    chooseFirstRecord();
    server->overrideEndpoint(
        "queryac20/ac20.do",
        sample::Override::canned(R"({"infocode":0,"data":{"data":[{"aab004":null,"aac150":6000,"dwj":["x"]},"oops"]}})"));
    auto screen = openContributions();
    ASSERT_NE(screen, nullptr);
    auto sections = tableTexts(*screen);
    ASSERT_EQ(sections.size(), 2u);
    // The null and the array come out empty, the number 6000 as plain text without decimals, and
    // the heading has no text; the string element still gets its own section of empty values.
    EXPECT_EQ(sections[0], (std::vector<std::string>{"|", "缴费单位:|", "缴费基数:|6000", "单位缴费金额:|",
                                                     "个人缴费金额:|", "划入账户金额:|", "缴费情况:|"}));
    EXPECT_EQ(sections[1][1], "缴费单位:|");
}

TEST_F(PayInfoTest, OnlyTheLaterOfTwoQuickMonthChoicesShows) {
    logIn();
    openHome();
    chooseFirstRecord();
    auto screen = openContributions();
    ASSERT_NE(screen, nullptr);

    // The first choice (a month without records) is answered late ...
    server->overrideEndpoint("queryac20/ac20.do", sample::Override::delayed(0.5));
    auto opened = driver->tap(screen->frame().searchBtn);
    ASSERT_TRUE(opened) << opened.reason;
    time.advance(0.35);
    auto years = screen->frame().pickerView->yearScrollView();
    ui::Point c = years->frameInWindow().center();
    // Three rows down on the year wheel selects a year without records, sent as 202303.
    ASSERT_TRUE(driver->drag(c, {c.x, c.y + 3 * years->rowHeight()}));
    ASSERT_TRUE(driver->tapText("确 认 提 交"));
    time.advance(0.35);
    // Waits until the delayed request has reached the server, so clearing the override does not
    // affect it.
    waitForRequests("queryac20/ac20.do", 2);
    server->clearOverrides();

    // ... the second (a month with records) at once. The loading layer is
    // 320 points wide, so the right end of the date button is still free.
    time.idle();
    ui::Rect button = screen->frame().searchBtn->frameInWindow();
    // The tap 20 points in from the button's right end must land outside the loading layer, which
    // is still up while the delayed answer is pending.
    ASSERT_GT(button.maxX(), 330);
    auto again = driver->tapAt({button.maxX() - 20, button.midY()});
    ASSERT_TRUE(again) << again.reason;
    time.advance(0.35);
    auto months = screen->frame().pickerView->monthScrollView();
    c = months->frameInWindow().center();
    ASSERT_TRUE(driver->drag(c, {c.x, c.y + months->rowHeight()}));
    ASSERT_TRUE(driver->tapText("确 认 提 交"));
    time.advance(0.35);

    waitForAnswers(*screen, 3);
    auto asked = server->requestsTo("queryac20/ac20.do");
    ASSERT_EQ(asked.size(), 3u);
    // The late answer belongs to the earlier choice; the title, the missing panel and the three
    // sections show the later choice won.
    EXPECT_EQ(asked[1].body, monthBody("202303"));
    EXPECT_EQ(asked[2].body, monthBody("202602"));
    EXPECT_EQ(screen->frame().searchBtn->title(), "      2026年02月");
    EXPECT_FALSE(driver->showsText("本月暂无数据!"));
    auto sections = tableTexts(*screen);
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(sections[0], kPensionRows);
    // One result table at a time.
    int tables = 0;
    // Counts result tables by class name, so a late answer adding a second table would fail.
    for (const auto& v : screen->view()->subviews()) tables += v->className() == "TableView";
    EXPECT_EQ(tables, 1);
}

class PayInfoFrameTest : public PayInfoTest, public ::testing::WithParamInterface<double> {
protected:
    // Overrides the fixture's screen height so the window is built at the parameter's height.
    double screenHeight() const override { return GetParam(); }
};

TEST_P(PayInfoFrameTest, TheTableHasTheFrameOfTheScreenHeight) {
    logIn();
    openHome();
    chooseFirstRecord();
    auto screen = openContributions();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->contentTableView(), nullptr);
    // Compares with the controller's own frame function for the same height, so the test follows
    // any change to that table.
    EXPECT_EQ(screen->contentTableView()->frame(), PayInfoViewController::tableFrameForScreenHeight(GetParam()));
    EXPECT_EQ(screen->frame().searchView->frame().width(), screen->view()->frame().width());
}

INSTANTIATE_TEST_SUITE_P(Heights, PayInfoFrameTest, ::testing::Values(568.0, 736.0));

// The fonts have a glyph for every character of the busiest screens: the
// home tab under the person-record chooser, and a month's contributions.
TEST_F(PayInfoTest, EveryCharacterOfTheHomeChooserAndContributionsHasAGlyph) {
    logIn();
    openHome();
    // More than ten texts guards against checking an empty screen; each text must report zero
    // missing glyphs.
    auto expectGlyphs = [&](const char* screen) {
        auto texts = driver->allText();
        EXPECT_GT(texts.size(), 10u) << screen;
        for (const auto& text : texts) EXPECT_EQ(render::missingGlyphs(text, {}), 0) << screen << ": " << text;
    };
    ASSERT_TRUE(driver->showsText("请选择："));
    expectGlyphs("home with the chooser");
    chooseFirstRecord();
    ASSERT_NE(openContributions(), nullptr);
    expectGlyphs("contributions");
}

class PayInfoReachTest : public PayInfoTest, public ::testing::WithParamInterface<double> {
protected:
    double screenHeight() const override { return GetParam(); }
};

// The month's last row (the third insurance's "缴费情况") comes out from
// under the tab bar, by finger and by the mouse wheel, at every height.
TEST_P(PayInfoReachTest, TheLastRowCanBeScrolledOutFromUnderTheTabBar) {
    logIn();
    openHome();
    chooseFirstRecord();
    auto screen = openContributions();
    ASSERT_NE(screen, nullptr);
    auto table = screen->contentTableView();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->numberOfSections(), 3);
    // Last row of the third section.
    const ui::IndexPath last{2, table->numberOfRowsInSection(2) - 1};
    const double barTop = tabs->tabBar()->frameInWindow().y();
    auto lastRowBottom = [&] {
        window->layoutIfNeeded();
        ui::Rect row = table->rectForRowAtIndexPath(last);
        // The row's bottom is converted to window coordinates so it can be compared with the tab
        // bar's top.
        return table->convertPointToWindow({0, row.maxY()}).y;
    };
    // Precondition: the last row starts hidden under the bar, or the scrolling below would prove
    // nothing.
    ASSERT_GT(lastRowBottom(), barTop);

    ui::Point middle = table->frameInWindow().center();
    // Eight 200-point upward drags, more than the content needs, to reach the end.
    for (int i = 0; i < 8; ++i) {
        auto dragged = driver->drag(middle, {middle.x, middle.y - 200});
        ASSERT_TRUE(dragged) << dragged.reason;
    }
    EXPECT_LE(lastRowBottom(), barTop);
    // Within 20 points above the bar's top: scrolling stops at the content's end rather than
    // showing space beyond it.
    EXPECT_GT(lastRowBottom(), barTop - 20);  // and no further than its end

    table->setContentOffset({0, 0});
    // Steps until sendWheel returns false or 40 steps have been sent.
    for (int i = 0; i < 40 && window->sendWheel(middle, {0, 40}); ++i) {
    }
    EXPECT_LE(lastRowBottom(), barTop);
}

INSTANTIATE_TEST_SUITE_P(Heights, PayInfoReachTest, ::testing::Values(480.0, 568.0, 667.0, 736.0));

TEST(PayInfoTableFrames, FollowTheScreenHeight) {
    // Known heights give fixed frames: 480 gives 290 by 352 and 667 gives 343 by 550, while 700
    // gives the empty rect.
    EXPECT_EQ(PayInfoViewController::tableFrameForScreenHeight(480), (ui::Rect{15, 105, 290, 352}));
    EXPECT_EQ(PayInfoViewController::tableFrameForScreenHeight(667), (ui::Rect{16, 105, 343, 550}));
    EXPECT_EQ(PayInfoViewController::tableFrameForScreenHeight(700), ui::Rect{});
}

}  // namespace
}  // namespace shebao
