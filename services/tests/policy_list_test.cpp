// The policy list through the road and the sample server: the first page,
// load more page by page to the end with no request past the last page,
// the list's ends for several document counts, answers that come late or
// not at all, and answers of the wrong shape.

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/image_view.h"
#include "services/tests/services_fixture.h"

namespace shebao {
namespace {

using test_support::ServicesFixture;
using test_support::Json;
using test_support::pageBody;
using test_support::policyFile;

// The demo data's documents, in order.
Json demoPolicies() {
    // Opens the data file in the server's default data folder on every call and returns its
    // "policies" array. This is the same file the server serves when the fixture gets no data file
    // of its own.
    std::ifstream in(sample::SampleServer::defaultDataDir() + "/policies.json");
    return Json::parse(in)["policies"];
}

// Takes titles in file order until `count` are collected. The size check comes before each push,
// so count 0 gives an empty vector. A count past the file's length gives every title.
std::vector<std::string> demoTitles(size_t count) {
    std::vector<std::string> titles;
    for (const Json& p : demoPolicies()) {
        if (titles.size() == count) break;
        titles.push_back(p["title"].get<std::string>());
    }
    return titles;
}

// Keeps the fixture's defaults: the demo data at screen height 667.
class PolicyListTest : public ServicesFixture {};

TEST_F(PolicyListTest, TheFirstPageShowsItsTitlesWithThePullUpControl) {
    logIn();
    openServicesTab();
    auto list = openPolicyList();
    ASSERT_NE(list, nullptr);
    // Exactly one request, page 1. openServicesTab cleared the server's record before the list was
    // opened, so only the list's own request can be here.
    ASSERT_EQ(pageRequests(), std::vector<std::string>{pageBody(1)});
    EXPECT_EQ(server->requestsTo(kPolicyListPath)[0].contentType, "application/json");
    EXPECT_TRUE(driver->showsText("政策查询"));

    EXPECT_EQ(rowTitles(*list), demoTitles(10));
    auto table = list->conditionTableView();
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 3}).height(), 60.3);
    table->scrollToRowAtIndexPath({0, 0}, false);
    table->layoutIfNeeded();
    // The cast gives null for a cell of any other type, so the assertion stops the test before the
    // cell is used.
    auto cell = std::dynamic_pointer_cast<GovemmentTableViewCell>(table->cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(std::static_pointer_cast<ui::ImageView>(cell->backgroundView())->image().name, "bor_bottom.png");

    // bv() is null when the list made no pull-up control. This assertion guards every later bv()
    // call.
    ASSERT_NE(list->bv(), nullptr) << "a first page of 10 gets the pull-up control";
    EXPECT_EQ(list->bv()->iconView()->image().name, "launchpad");
    EXPECT_EQ(list->bv()->borderLineColor(), ui::Color::white());
    EXPECT_EQ(list->pageNo(), 1);
    // The overlay is gone: the table is on top.
    EXPECT_FALSE(road->loading.load());
    // The last subview is the frontmost one, so the table being last shows that nothing is left
    // over it.
    EXPECT_EQ(list->view()->subviews().back(), table);
}

TEST_F(PolicyListTest, LoadMoreToTheEndAsksNoPagePastTheLast) {
    // Counts the same file the server serves, so the page arithmetic below matches its answers.
    const size_t total = demoPolicies().size();
    ASSERT_GT(total, 30u) << "the demo has more than three pages";
    // Ceiling division by the page size of 10. For example, 35 documents give (35 + 9) / 10 = 4,
    // and the loop then pulls pages 2 to 4.
    const int lastPage = static_cast<int>((total + 9) / 10);
    logIn();
    openServicesTab();
    auto list = openPolicyList();
    ASSERT_NE(list, nullptr);

    std::vector<std::string> expected{pageBody(1)};
    for (int page = 2; page <= lastPage; ++page) {
        pullUpAndWait(*list);
        expected.push_back(pageBody(page));
        ASSERT_EQ(pageRequests(), expected);
        // After page p the list holds min(total, 10p) rows. With 35 documents that is 30 after
        // page 3 and 35 after page 4.
        EXPECT_EQ(list->listArray().size(), std::min<size_t>(total, page * 10u));
        EXPECT_EQ(alertMessage(), "");
    }
    EXPECT_EQ(rowTitles(*list), demoTitles(total));

    // One pull more: the end, said twice, with no request.
    for (int again = 0; again < 2; ++again) {
        // Each round pulls past the last page. Running it twice checks that a second pull at the
        // end still shows the alert and still sends nothing.
        pullUp(*list);
        time.idle();
        EXPECT_EQ(alertMessage(), kEndOfListMessage);
        auto alert = ui::AlertView::topAlert();
        EXPECT_EQ(alert->title(), "");
        ASSERT_EQ(alert->numberOfButtons(), 1);
        EXPECT_TRUE(list->bv()->isAnimating());
        ASSERT_TRUE(driver->tapText("确定"));
        EXPECT_EQ(alertMessage(), "");
        // The checks at 0.9 s and 1.1 s bracket the indicator's one-second run from both sides.
        // The further 0.5 s spaces the next round from this one.
        time.advance(0.9);
        EXPECT_TRUE(list->bv()->isAnimating()) << "the indicator runs for a second";
        time.advance(0.2);
        EXPECT_FALSE(list->bv()->isAnimating());
        time.advance(0.5);
    }
    EXPECT_EQ(pageRequests(), expected);
    EXPECT_EQ(list->listArray().size(), total);

    // Leaving drops everything; opening again starts at page 1.
    nav->popViewControllerAnimated(false);
    time.advance(0.5);
    server->clearRequests();
    auto again = openPolicyList();
    ASSERT_NE(again, nullptr);
    // A new controller, not the old one shown again, so its rows and page number begin afresh.
    EXPECT_NE(again, list);
    EXPECT_EQ(pageRequests(), std::vector<std::string>{pageBody(1)});
    EXPECT_EQ(again->listArray().size(), 10u);
}

// Document counts and page sizes, and the pages the pulls ask for.
struct EndCase {
    // Used by the instantiation below as the test's name suffix, so each case's name must be
    // unique and made only of letters, digits or underscores.
    const char* name;
    int count;
    int pageSize;
    bool control;              // the first page gets the pull-up control
    std::vector<int> pages;    // pages asked for before the end
    size_t rows;               // rows at the end
};

class PolicyListEndTest : public ServicesFixture, public ::testing::WithParamInterface<EndCase> {
protected:
    // Hands the fixture a data file of `count` documents in pages of `pageSize`, which SetUp
    // writes into a data folder of the test's own.
    std::optional<Json> policies() const override { return policyFile(GetParam().count, GetParam().pageSize); }
};

TEST_P(PolicyListEndTest, PullsAskForThePagesUpToTheEnd) {
    const EndCase& c = GetParam();
    logIn();
    openServicesTab();
    auto list = openPolicyList();
    ASSERT_NE(list, nullptr);
    // The control exists exactly when the case says it should. The nine-document case is the only
    // one here without it.
    ASSERT_EQ(list->bv() != nullptr, c.control);
    if (!c.control) {
        // Pulling the short list does nothing at all.
        pullUp(*list);
        time.advance(2);
        EXPECT_EQ(alertMessage(), "");
        EXPECT_EQ(pageRequests().size(), 1u);
        EXPECT_EQ(list->listArray().size(), c.rows);
        return;
    }
    std::vector<std::string> expected{pageBody(1)};
    for (int page : c.pages) {
        pullUpAndWait(*list);
        expected.push_back(pageBody(page));
        ASSERT_EQ(pageRequests(), expected);
        ASSERT_EQ(alertMessage(), "") << "page " << page;
    }
    pullUp(*list);
    time.idle();
    EXPECT_EQ(alertMessage(), kEndOfListMessage);
    EXPECT_EQ(pageRequests(), expected);
    std::vector<std::string> titles = rowTitles(*list);
    ASSERT_EQ(titles.size(), c.rows);
    // policyFile titles its documents "文件1" onward, so row i must read "文件(i+1)". This catches a
    // page that was skipped, repeated or put out of order.
    for (size_t i = 0; i < titles.size(); ++i) EXPECT_EQ(titles[i], "文件" + std::to_string(i + 1));
}

// The expected pages per case: ten documents still ask for page 2, twenty ask for pages 2 and 3,
// twenty-five ask for 2 and 3, and thirty in pages of twelve ask for 2 and 3 before the end.
INSTANTIATE_TEST_SUITE_P(Counts, PolicyListEndTest,
                         ::testing::Values(EndCase{"NineDocuments", 9, 10, false, {}, 9},
                                           EndCase{"TenDocuments", 10, 10, true, {2}, 10},
                                           EndCase{"TwentyFiveInPagesOfTen", 25, 10, true, {2, 3}, 25},
                                           EndCase{"ExactlyTwenty", 20, 10, true, {2, 3}, 20},
                                           EndCase{"PagesOfTwelve", 30, 12, true, {2, 3}, 30}),
                         [](const ::testing::TestParamInfo<EndCase>& info) { return info.param.name; });

TEST_F(PolicyListTest, APageWithoutAnAnswerIsAskedForAgainOnTheNextPull) {
    logIn();
    openServicesTab();
    auto list = openPolicyList();
    ASSERT_NE(list, nullptr);
    // Makes the server drop the connection without answering. pullUpAndWait still returns, so the
    // failed pull counts among the answers taken.
    server->overrideEndpoint(kPolicyListPath, sample::Override::dropConnection());
    pullUpAndWait(*list);
    EXPECT_EQ(list->listArray().size(), 10u) << "nothing added, least of all page 1 again";
    EXPECT_FALSE(list->bv()->isAnimating()) << "the indicator stopped";
    EXPECT_EQ(alertMessage(), "");

    // The transfer may be sent twice: a dropped connection that had been
    // kept alive is retried once on a fresh one by the HTTP layer. Either
    // way it asked for page 2 and nothing else.
    std::vector<std::string> failed = pageRequests();
    // At least page 1 and one attempt at page 2.
    ASSERT_GE(failed.size(), 2u);
    EXPECT_EQ(failed[0], pageBody(1));
    for (size_t i = 1; i < failed.size(); ++i) EXPECT_EQ(failed[i], pageBody(2)) << "request " << i;

    // Clearing the overrides restores normal answers. Clearing the requests leaves the next pull's
    // request as the only one recorded.
    server->clearOverrides();
    server->clearRequests();
    pullUpAndWait(*list);
    // The next pull asks for page 2 again, not page 3: the failed page did not move the page
    // number on.
    EXPECT_EQ(pageRequests(), std::vector<std::string>{pageBody(2)});
    EXPECT_EQ(rowTitles(*list), demoTitles(20));
}

TEST_F(PolicyListTest, ALateAnswerReachesOnlyTheListThatAskedForIt) {
    logIn();
    openServicesTab();
    auto first = openPolicyList();
    ASSERT_NE(first, nullptr);
    // Page 2 of the first list takes a while; meanwhile the user leaves,
    // opens the list anew and loads its page 2 at once.
    server->overrideEndpoint(kPolicyListPath, sample::Override::delayed(4));
    pullUp(*first);
    // (The server records the request before it waits.)
    while (server->requestsTo(kPolicyListPath).size() < 2) std::this_thread::yield();
    nav->popViewControllerAnimated(false);
    time.advance(0.5);
    server->clearOverrides();
    auto second = openPolicyList();
    ASSERT_NE(second, nullptr);
    pullUpAndWait(*second);
    EXPECT_EQ(second->listArray().size(), 20u);
    ASSERT_EQ(first->answersTaken(), 1) << "the first list's page is still on its way";

    // The late answer arrives: it belongs to the first list alone.
    platform::RunLoop::main().runUntil([&] { return first->answersTaken() >= 2; });
    time.advance(1.5);
    EXPECT_EQ(first->listArray().size(), 20u);
    std::vector<std::string> titles = rowTitles(*second);
    EXPECT_EQ(titles, demoTitles(20));
    EXPECT_EQ(std::set<std::string>(titles.begin(), titles.end()).size(), 20u) << "no row twice";
    // Two requests per list in the order they were sent: page 1 and page 2 of the first list, then
    // of the second.
    EXPECT_EQ(pageRequests(), (std::vector<std::string>{pageBody(1), pageBody(2), pageBody(1), pageBody(2)}));
}

// A first page of the wrong shape, and what the pulls after it do.
struct BadCase {
    const char* name;
    std::string firstPage;          // the answer's body
    std::vector<std::string> rows;  // titles shown
    // Whether the first page gets the pull-up control.
    bool control;
    // Pages the next pulls ask for (each answered with an empty list) before
    // the end shows.
    std::vector<int> pages;
};

// Builds a well-formed answer of ten items titled T1 to T10, each with udate 0. `counts` is
// inserted right after the list inside "data", so it must start with a comma, e.g.
// `,"recordCount":30`.
std::string tenItems(const std::string& counts) {
    Json list = Json::array();
    for (int i = 1; i <= 10; ++i) list.push_back(Json{{"title", "T" + std::to_string(i)}, {"udate", 0}});
    return R"({"infocode":0,"infomessage":"","data":{"policyList":)" + list.dump() + counts + "}}";
}

// The titles tenItems puts in its list, in the same order.
std::vector<std::string> tenTitles() {
    std::vector<std::string> t;
    for (int i = 1; i <= 10; ++i) t.push_back("T" + std::to_string(i));
    return t;
}

class PolicyListBadAnswerTest : public ServicesFixture, public ::testing::WithParamInterface<BadCase> {};

TEST_P(PolicyListBadAnswerTest, TheListShowsWhatItCanAndStopsCleanly) {
    const BadCase& c = GetParam();
    logIn();
    openServicesTab();
    // Set before the list opens, so the canned body is the answer to page 1.
    server->overrideEndpoint(kPolicyListPath, sample::Override::canned(c.firstPage));
    auto list = openPolicyList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(rowTitles(*list), c.rows);
    ASSERT_EQ(list->bv() != nullptr, c.control);
    // Without the control there is nothing to pull.
    if (!c.control) return;

    // Every later page gets an empty list with recordCount 0.
    server->overrideEndpoint(kPolicyListPath, sample::Override::canned(
                                                  R"({"infocode":0,"data":{"policyList":[],"recordCount":0}})"));
    std::vector<std::string> expected{pageBody(1)};
    for (int page : c.pages) {
        pullUpAndWait(*list);
        expected.push_back(pageBody(page));
        ASSERT_EQ(pageRequests(), expected);
    }
    pullUp(*list);
    time.idle();
    EXPECT_EQ(alertMessage(), kEndOfListMessage);
    EXPECT_EQ(pageRequests(), expected) << "no request past the end";
    EXPECT_EQ(rowTitles(*list), c.rows) << "no row added, none twice";
}

// Data that is not an object, a list that is not a list, and an empty list all show no rows and no
// control. Of the eight mixed entries only the five objects become rows. A title of 7 shows as
// "7", and a missing or null title shows as empty. Where the ten good items carry odd counts,
// NegativeCount and HugePageSize reach the end at once; every other case asks for page 2 first.
INSTANTIATE_TEST_SUITE_P(
    Answers, PolicyListBadAnswerTest,
    ::testing::Values(
        BadCase{"DataIsText", R"({"infocode":0,"data":"SUCCESS"})", {}, false, {}},
        BadCase{"DataIsAList", R"({"infocode":0,"data":[{"title":"x"}]})", {}, false, {}},
        BadCase{"DataIsEmpty", R"({"infocode":0,"data":{}})", {}, false, {}},
        BadCase{"ListIsText", R"({"infocode":0,"data":{"policyList":"x","recordCount":5}})", {}, false, {}},
        BadCase{"EmptyList", R"({"infocode":0,"data":{"policyList":[],"recordCount":0,"pageSize":10}})", {}, false, {}},
        BadCase{"ItemsOfEveryShape",
                R"({"infocode":0,"data":{"policyList":[{"title":"甲","udate":"soon"},5,null,{"udate":1},)"
                R"({"title":7},{"title":null},["x"],{"title":"乙","udate":{"a":1}}],"recordCount":8,"pageSize":8}})",
                {"甲", "", "7", "", "乙"}, false, {}},
        BadCase{"NegativeCount", tenItems(R"(,"recordCount":-5,"pageSize":10)"), tenTitles(), true, {}},
        BadCase{"HugeCount", tenItems(R"(,"recordCount":99999999999999,"pageSize":10)"), tenTitles(), true, {2}},
        BadCase{"HugePageSize", tenItems(R"(,"recordCount":100,"pageSize":2147483647)"), tenTitles(), true, {}},
        BadCase{"BothAtTheTop", tenItems(R"(,"recordCount":2147483647,"pageSize":2147483647)"), tenTitles(), true,
                {2}},
        BadCase{"NegativePageSize", tenItems(R"(,"recordCount":30,"pageSize":-10)"), tenTitles(), true, {2}},
        BadCase{"NoPageSize", tenItems(R"(,"recordCount":30)"), tenTitles(), true, {2}},
        BadCase{"CountsAsTexts", tenItems(R"(,"recordCount":"15","pageSize":"10")"), tenTitles(), true, {2}},
        BadCase{"CountsOfNoNumber", tenItems(R"(,"recordCount":"many","pageSize":[10])"), tenTitles(), true, {2}}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return info.param.name; });

TEST_F(PolicyListTest, NoAnswerLeavesTheListEmptyWithoutAControl) {
    logIn();
    openServicesTab();
    // The server answers with a body that is not JSON.
    server->overrideEndpoint(kPolicyListPath, sample::Override::notJson());
    auto list = openPolicyList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(driver->showsText(kCheckNetworkMessage)) << "the road's popup, nothing of the list's own";
    EXPECT_EQ(list->listArray().size(), 0u);
    // No page arrived, so no control was made and the list has no rows.
    EXPECT_EQ(list->bv(), nullptr);
    time.advance(1.5);
    EXPECT_EQ(list->view()->subviews().back(), list->conditionTableView()) << "the overlay and the popup are gone";
}

}  // namespace
}  // namespace shebao
