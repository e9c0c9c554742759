/*
 * Covers the home screen: the entry grid for each user status and screen height against
 * HomeLayout, each entry pushing its screen, the person-record chooser built from the
 * checkmutlac01 answer, the confirm request a row tap sends, closing the chooser by tapping
 * outside it, and the banner turning every five seconds with a held finger pausing it.
 * personsAnswer crafts the record lists the chooser reads, so its row count and texts can be set
 * per case.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "platform/kits/list_popover_view.h"
#include "platform/ui/image_view.h"
#include "records/record_cells.h"
#include "records/tests/records_fixture.h"

namespace shebao {
namespace {

using test_support::RecordsFixture;
using Json = nlohmann::ordered_json;

// The label texts in the order of home's labels, which line up index by index with its buttons.
std::vector<std::string> captions(const FirstViewController& home) {
    std::vector<std::string> texts;
    for (const auto& label : home.labels()) texts.push_back(label->text());
    return texts;
}

// One person record under the server's keys: person code, name, unit code and state.
Json person(const std::string& code, const std::string& name, const std::string& unit, const std::string& state) {
    return Json{{"aac001", code}, {"aac003", name}, {"aab001", unit}, {"aac008", state}};
}

// Puts count records under data.data. Record i gets the code "31000" followed by 10+i and the unit
// "52000" followed by i, and states cycle through 在职, 中断, 退休. For example, i = 1 gives 3100011,
// 520001, 中断, and count 0 gives an empty list.
std::string personsAnswer(size_t count) {
    Json list = Json::array();
    const char* states[] = {"在职", "中断", "退休"};
    for (size_t i = 0; i < count; ++i)
        list.push_back(person("31000" + std::to_string(10 + i), "张三", "52000" + std::to_string(i), states[i % 3]));
    return Json{{"infocode", 0}, {"infomessage", "查询成功"}, {"data", {{"data", list}}}}.dump();
}

// ---- the entry grid by status, at two screen heights -----------------------

struct GridCase {
    const char* status;
    double height;
};

class EntryGridTest : public RecordsFixture, public ::testing::WithParamInterface<GridCase> {
protected:
    // The case's height goes to the fixture, so home is laid out for that screen.
    double screenHeight() const override { return GetParam().height; }
};

TEST_P(EntryGridTest, OffersTheMenuOfTheUsersStatusWithTheFramesOfTheScreen) {
    const GridCase& c = GetParam();
    logIn();
    auto user = road->user();
    // The status is set on the session's user before the home screen opens.
    user.userStatus = c.status;
    road->setUser(user);
    // With no records the chooser does not show, so no popover stands over the buttons during the
    // hit tests below.
    server->overrideEndpoint("queryac01/checkmutlac01.do", sample::Override::canned(personsAnswer(0)));
    openHome();

    const HomeLayout l = HomeLayout::forScreenHeight(c.height);
    EXPECT_EQ(home->contentView()->frame(), l.contentFrame);
    EXPECT_EQ(home->carousel()->scrllimageview()->frame(),
              (ui::Rect{0, 64, l.WidthForSBPageImage, l.HeightForSBPageImage}));
    // Status "2" or "3" gets the nine-entry menu. Any other status, including the empty one and
    // "9", gets the two-entry menu.
    bool full = std::string(c.status) == "2" || std::string(c.status) == "3";
    const auto& entries = full ? fullMenu() : shortMenu();
    ASSERT_EQ(home->buttons().size(), entries.size());
    if (full) {
        EXPECT_EQ(captions(*home), (std::vector<std::string>{"参保信息查询", "社保缴费查询", "医保卡状态",
                                                             "养老退休调待", "养老退休发放", "医疗账户查询",
                                                             "医疗消费明细", "社保服务网点", "社保计算器"}));
    } else {
        EXPECT_EQ(captions(*home), (std::vector<std::string>{"社保服务网点", "社保计算器"}));
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        const HomeEntry& e = entries[i];
        SCOPED_TRACE(e.caption);
        auto button = home->buttons()[i];
        auto label = home->labels()[i];
        ui::Rect buttonFrame{l.columnX(e.column), l.rowY(e.row), l.width, l.height};
        EXPECT_EQ(button->frame(), buttonFrame);
        // The short menu's captions stand at 100 but on the largest screen,
        // where the buttons reach below it.
        double captionY = full ? l.captionY(e.row) : c.height == 736 ? 120 : 100;
        EXPECT_EQ(label->frame(), (ui::Rect{buttonFrame.x(), captionY, l.width, l.heightForlab}));
        EXPECT_GE(label->frame().y(), buttonFrame.maxY()) << "the caption stands below its button";
        EXPECT_EQ(label->font().size, full ? l.labTitSize : 10);
        EXPECT_EQ(button->image(ui::Normal).name, e.icon);
        EXPECT_EQ(button->image(ui::Highlighted).name, e.highlightedIcon);
        EXPECT_EQ(button->backgroundColor().isClear(), !e.grey);
        // Each button is on screen and takes a finger.
        EXPECT_EQ(window->hitTestWindow(button->frameInWindow().center()), button);
    }
}

// The cases put both menus at each of the four heights 480, 568, 667 and 736, and include the
// empty status and the unknown "9".
INSTANTIATE_TEST_SUITE_P(StatusesAndHeights, EntryGridTest,
                         ::testing::Values(GridCase{"2", 667}, GridCase{"3", 568}, GridCase{"1", 667},
                                           GridCase{"", 568}, GridCase{"9", 736}, GridCase{"2", 480},
                                           GridCase{"1", 480}, GridCase{"2", 736}));

TEST(HomeLayoutTest, AnotherScreenHeightLeavesEveryValueZero) {
    // 600 is none of the four known heights, so every value stays zero.
    HomeLayout l = HomeLayout::forScreenHeight(600);
    EXPECT_EQ(l.width, 0);
    EXPECT_EQ(l.contentFrame, ui::Rect{});
    EXPECT_EQ(l.WidthForSBPageImage, 0);
}

// ---- the entries open their screens ----------------------------------------

struct EntryCase {
    const char* caption;
    const char* screenClass;
};

class EntryTest : public RecordsFixture, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(EntryTest, PushesItsScreenOntoTheHomeStack) {
    logIn();
    openHome();
    chooseFirstRecord();
    tapEntry(GetParam().caption);
    auto nav = homeNavigation();
    // Home stays at the bottom, and the tapped entry's screen is pushed above it.
    ASSERT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_EQ(nav->topViewController()->className(), GetParam().screenClass);
    EXPECT_TRUE(nav->topViewController()->isKindOfClass("BaseViewController"));
    // The seven record entries open real record screens, no stand-ins.
    bool record = std::string(GetParam().screenClass).find("SocialSecurity") == std::string::npos;
    EXPECT_EQ(nav->topViewController()->isKindOfClass("RecordScreen"), record);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, EntryTest,
    ::testing::Values(EntryCase{"参保信息查询", "PersonalInsuranceVC"}, EntryCase{"社保缴费查询", "PayInfoViewController"},
                      EntryCase{"医保卡状态", "CardOfHealthViewController"},
                      EntryCase{"养老退休调待", "YanglaoMoveDetailViewController"},
                      EntryCase{"养老退休发放", "YanglaogiveoutDetailViewController"},
                      EntryCase{"医疗账户查询", "YiliaoPersonIDViewController"},
                      EntryCase{"医疗消费明细", "YiliaoPersonIDDetailVC"},
                      EntryCase{"社保服务网点", "SocialSecurityViewController"},
                      EntryCase{"社保计算器", "SocialSecurityCounterViewController"}));

// ---- the person-record chooser ----------------------------------------------

class ChooserTest : public RecordsFixture {
protected:
    // Looks the popover up by class name on screen, and returns null when none is shown.
    std::shared_ptr<kits::ListPopoverView> shownPopover() const {
        auto found = driver->findByClass("UIPopoverFirstcodeView");
        return found.empty() ? nullptr : std::static_pointer_cast<kits::ListPopoverView>(found.front());
    }
    // The four labels of a chooser row, or nothing when that row's cell is not a
    // personcodeTableViewCell.
    std::vector<std::string> rowTexts(int row) const {
        auto cell = std::dynamic_pointer_cast<personcodeTableViewCell>(
            home->popover()->listView()->cellForRowAtIndexPath({0, row}));
        if (!cell) return {};
        return {cell->lab(0)->text(), cell->lab(1)->text(), cell->lab(2)->text(), cell->lab(3)->text()};
    }
};

class ChooserCountTest : public ChooserTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(ChooserCountTest, OffersAtMostTwoRecordsAndNoneWithoutRecords) {
    size_t count = GetParam();
    logIn();
    server->overrideEndpoint("queryac01/checkmutlac01.do", sample::Override::canned(personsAnswer(count)));
    openHome();

    auto asked = server->requestsTo("queryac01/checkmutlac01.do");
    ASSERT_EQ(asked.size(), 1u);
    // The record list is asked for with an empty JSON body sent as application/json.
    EXPECT_EQ(asked[0].body, "{}");
    EXPECT_EQ(asked[0].contentType, "application/json");

    if (count == 0) {
        EXPECT_EQ(shownPopover(), nullptr);
        EXPECT_FALSE(driver->showsText("请选择："));
        return;
    }
    ASSERT_NE(shownPopover(), nullptr);
    EXPECT_TRUE(driver->showsText("请选择："));
    for (const char* header : {"个人编号", "姓名", "单位编号", "人员状态"}) EXPECT_TRUE(driver->showsText(header)) << header;
    auto list = home->popover()->listView();
    // The list shows at most two rows, so with three records the third code, 3100012, never shows.
    size_t rows = std::min<size_t>(count, 2);
    ASSERT_EQ(list->numberOfRowsInSection(0), static_cast<int>(rows));
    EXPECT_EQ(rowTexts(0), (std::vector<std::string>{"3100010", "张三", "520000", "在职"}));
    if (rows > 1) {
        EXPECT_EQ(rowTexts(1), (std::vector<std::string>{"3100011", "张三", "520001", "中断"}));
    }
    if (count > 2) {
        EXPECT_FALSE(driver->showsText("3100012"));
    }
    auto first = list->cellForRowAtIndexPath({0, 0});
    EXPECT_EQ(std::static_pointer_cast<ui::ImageView>(first->backgroundView())->image().name, "bor_top_gray.png");
    EXPECT_EQ(list->rectForRowAtIndexPath({0, 0}).height(), 30);
    // Rows 30 points tall and a maximum offset of 0 mean the list fits without scrolling.
    EXPECT_EQ(list->maximumContentOffset().y, 0);
    EXPECT_FALSE(list->isScrollEnabled());  // a fixed list; its rows still take taps
    // The popover's own frame, centred on the window.
    EXPECT_EQ(home->popover()->frame().size, (ui::Size{window->bounds().width() - 20, 153}));
}

INSTANTIATE_TEST_SUITE_P(Counts, ChooserCountTest, ::testing::Values(0u, 1u, 2u, 3u));

TEST_F(ChooserTest, ChoosingARecordConfirmsItAndTakesItsPersonCodeOnOK) {
    logIn();
    openHome();
    // Before any choice, the person code is the login's.
    EXPECT_EQ(road->userPersoncode(), "3100012345");
    ASSERT_NE(shownPopover(), nullptr);
    // The demo user has three records; the second row is "3100012399".
    auto tapped = driver->tapText("3100012399");
    ASSERT_TRUE(tapped) << tapped.reason;
    auto confirm = server->requestsTo("queryac01/confirmaac001.do");
    ASSERT_EQ(confirm.size(), 1u);
    // The confirm body is the object, pretty-printed with a two-space indent, carrying the tapped
    // code under aac001.
    EXPECT_EQ(confirm[0].body, "{\n  \"aac001\": \"3100012399\"\n}");
    EXPECT_EQ(road->userPersoncode(), "3100012399");
    // 0.4 s lets the popover's closing run to its end.
    time.advance(0.4);
    EXPECT_EQ(shownPopover(), nullptr);
    EXPECT_FALSE(driver->showsText("请选择："));
}

class ConfirmAnswerTest : public ChooserTest, public ::testing::WithParamInterface<const char*> {};

// Each of these answers leaves the person code as it was, yet the chooser still closes.
TEST_P(ConfirmAnswerTest, AnAnswerOtherThanOKKeepsThePersonCode) {
    logIn();
    server->overrideEndpoint("queryac01/confirmaac001.do", sample::Override::canned(GetParam()));
    openHome();
    auto tapped = driver->tapText("3100012399");
    ASSERT_TRUE(tapped) << tapped.reason;
    EXPECT_EQ(server->requestsTo("queryac01/confirmaac001.do").size(), 1u);
    EXPECT_EQ(road->userPersoncode(), "3100012345");
    time.advance(0.4);
    EXPECT_EQ(shownPopover(), nullptr);
}

// The answers are a lowercase ok, another text, OK nested one level deeper, no data at all, and a
// body that is not JSON. In none of them is the top-level data the string "OK".
INSTANTIATE_TEST_SUITE_P(Answers, ConfirmAnswerTest,
                         ::testing::Values(R"({"infocode":0,"infomessage":"","data":"ok"})",
                                           R"({"infocode":0,"infomessage":"","data":"人员编号不存在"})",
                                           R"({"infocode":0,"infomessage":"","data":{"data":"OK"}})",
                                           R"({"infocode":0,"infomessage":""})", "not json"));

TEST_F(ChooserTest, ATapOutsideClosesTheChooserWithoutAChoice) {
    logIn();
    openHome();
    ASSERT_NE(shownPopover(), nullptr);
    // The tap lands at the bottom centre, 20 points above the window's lower edge and outside the
    // popover.
    auto tapped = driver->tapAt({window->bounds().width() / 2, window->bounds().height() - 20});
    ASSERT_TRUE(tapped) << tapped.reason;
    time.advance(0.4);
    EXPECT_EQ(shownPopover(), nullptr);
    EXPECT_TRUE(server->requestsTo("queryac01/confirmaac001.do").empty());
    EXPECT_EQ(road->userPersoncode(), "3100012345");
}

TEST_F(ChooserTest, NoAnswerToThePersonRecordsOffersNoChooser) {
    logIn();
    // An empty body brings no chooser, but the home grid is still built.
    server->overrideEndpoint("queryac01/checkmutlac01.do", sample::Override::emptyBody());
    openHome();
    EXPECT_EQ(shownPopover(), nullptr);
    // The home screen itself is there.
    EXPECT_TRUE(driver->showsText("社保缴费查询"));
}

// ---- the banner on the home screen ------------------------------------------

TEST_F(ChooserTest, TheBannerTurnsEveryFiveSecondsOnTheHomeScreen) {
    logIn();
    server->overrideEndpoint("queryac01/checkmutlac01.do", sample::Override::canned(personsAnswer(0)));
    openHome();
    auto dots = home->carousel()->pageControl();
    // The page dots keep a fixed frame at 320,190, 40 by 40...
    EXPECT_EQ(dots->frame(), (ui::Rect{320, 190, 40, 25}));
    time.advance(5);
    EXPECT_EQ(dots->currentPage(), 1);
    // A finger drags the banner back to the first page and holds it there.
    auto banner = home->carousel()->scrllimageview()->frameInWindow();
    // The finger drags rightward from x 50 to x 300 and stays down, which brings the banner back
    // to page 0 and holds it there.
    window->sendTouch(ui::TouchPhase::Began, {50, banner.midY()});
    window->sendTouch(ui::TouchPhase::Moved, {200, banner.midY()});
    window->sendTouch(ui::TouchPhase::Moved, {300, banner.midY()});
    // Twelve seconds with the finger down bring no turn.
    time.advance(12);
    EXPECT_EQ(dots->currentPage(), 0);
    window->sendTouch(ui::TouchPhase::Ended, {300, banner.midY()});
    // After the release, nothing turns within 4.5 s and the turn comes by 5.5 s, so the five
    // seconds count again from the release.
    time.advance(4.5);
    EXPECT_EQ(dots->currentPage(), 0);
    time.advance(1);
    EXPECT_EQ(dots->currentPage(), 1);
}

}  // namespace
}  // namespace shebao
