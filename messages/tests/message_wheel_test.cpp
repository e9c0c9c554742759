// The mouse wheel on the system notices and the business reminders, by the
// road the desktop's events take (SDL's wheel events through the phone
// window): turned on past the last message it loads the next page exactly
// as pulling the list up does, one request a pull whatever the notches that
// follow; after the last page it asks nothing.

#include <gtest/gtest.h>

#include <set>
#include <ostream>
#include <string>
#include <vector>

#include "messages/tests/messages_fixture.h"
#include "platform/shell/tests/sdl_input.h"

namespace shebao {
namespace {

using test_support::pageBody;

// A page of `count` reminders with ids R<from> onwards.
std::string reminderPage(int from, int count) {
    std::string list;
    for (int i = from; i < from + count; ++i) {
        if (!list.empty()) list += ",";
        list += R"({"mid":"R)" + std::to_string(i) + R"(","ml":"提醒)" + std::to_string(i) +
                R"(","mb":"内容","mstat":"Unread","ti":"2026-12-01 09:30:00"})";
    }
    return R"({"infocode":0,"infomessage":"","data":{"data":[)" + list + "]}}";
}

struct WheelListCase {
    const char* name;
    bool notices;
    const char* type;  // the list's "mt"
    int rowsAfter;     // rows after the second page
};

void PrintTo(const WheelListCase& c, std::ostream* os) { *os << c.name; }

class MessageWheelTest : public test_support::MessagesFixture,
                         public ::testing::WithParamInterface<WheelListCase> {
protected:
    void SetUp() override {
        MessagesFixture::SetUp();
        if (HasFatalFailure()) return;
        input = std::make_unique<shell::testing::SdlInput>(window);
        ASSERT_TRUE(input->ready()) << input->error();
    }
    void TearDown() override {
        input.reset();
        MessagesFixture::TearDown();
    }

    std::shared_ptr<MessageListScreen> open() {
        if (GetParam().notices) return openNotices();
        // A full first page of reminders, so that there is a second.
        server->overrideEndpoint("func/mess/query.do", sample::Override::canned(reminderPage(1, 20)));
        auto list = openReminders();
        server->overrideEndpoint("func/mess/query.do", sample::Override::canned(reminderPage(21, 3)));
        return list;
    }

    ui::Point overTheRows(MessageListScreen& list) {
        window->layoutIfNeeded();
        ui::Rect f = list.contentTableView()->frameInWindow();
        return {f.midX(), f.midY()};
    }

    // Turns the wheel down a notch at a time until the list starts a pull;
    // every notch before it moved the rows, and it came at their end.
    void wheelUntilAPull(MessageListScreen& list) {
        auto table = list.contentTableView();
        ui::Point over = overTheRows(list);
        for (int notches = 1; !list.bv()->isAnimating(); ++notches) {
            ASSERT_LT(notches, 500) << "no pull";
            window->layoutIfNeeded();
            double before = table->contentOffset().y;
            bool atEnd = before >= table->maximumContentOffset().y;
            input->wheel(over, 1);
            if (list.bv()->isAnimating()) {
                EXPECT_TRUE(atEnd) << "a pull before the end";
            } else {
                ASSERT_GT(table->contentOffset().y, before) << "notch " << notches << " moved nothing";
            }
        }
    }

    // A pull by the wheel, the wheel turning on while it loads, and its end.
    void pullByTheWheel(MessageListScreen& list) {
        const auto before = list.loadsEnded();
        wheelUntilAPull(list);
        if (HasFatalFailure()) return;
        input->wheel(overTheRows(list), 8);
        ASSERT_TRUE(ui::Driver::runLoopUntil([&] { return list.loadsEnded() > before; }, 20)) << "no pull ended";
        EXPECT_EQ(list.loadsEnded(), before + 1) << "one pull";
        time.advance(1.1);
        EXPECT_FALSE(list.bv()->isAnimating());
    }

    std::unique_ptr<shell::testing::SdlInput> input;
};

TEST_P(MessageWheelTest, TheWheelPastTheLastMessageLoadsTheNextPageOnce) {
    const WheelListCase& c = GetParam();
    auto list = open();
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->bv(), nullptr);
    auto first = bodiesTo("func/mess/query.do");
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(list->contentTableView()->numberOfSections(), 20);

    pullByTheWheel(*list);
    if (HasFatalFailure()) return;
    EXPECT_EQ(bodiesTo("func/mess/query.do"), (std::vector<std::string>{first[0], pageBody(c.type, 2)}));
    EXPECT_EQ(list->pageNo(), 2);
    auto rows = allRows(*list);
    ASSERT_EQ(static_cast<int>(rows.size()), c.rowsAfter);
    std::set<std::string> titles;
    for (const auto& r : rows) titles.insert(r.title);
    EXPECT_EQ(titles.size(), rows.size()) << "no row twice";

    // The short page was the last: the wheel past the end asks nothing.
    EXPECT_TRUE(list->reachedEnd());
    pullByTheWheel(*list);
    EXPECT_EQ(server->requestsTo("func/mess/query.do").size(), 2u);
    EXPECT_EQ(list->contentTableView()->numberOfSections(), c.rowsAfter);
}

INSTANTIATE_TEST_SUITE_P(Lists, MessageWheelTest,
                         ::testing::Values(WheelListCase{"SystemNotices", true, "0001", 31},
                                           WheelListCase{"BusinessReminders", false, "0001", 23}),
                         [](const ::testing::TestParamInfo<WheelListCase>& info) { return info.param.name; });

}  // namespace
}  // namespace shebao
