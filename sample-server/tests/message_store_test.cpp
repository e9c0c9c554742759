// The message endpoints of the sample agency: each user's notices and
// reminders page by page, the read mark per user, and that a mark is stored
// in the data folder, whole or not at all, so a restart of the server keeps
// it.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "sample-server/tests/test_support.h"

namespace sample::testing {
namespace {

namespace fs = std::filesystem;


// Collects the mids in page order. get<std::string> throws if a mid is not a string.
std::vector<std::string> mids(const Json& answer) {
    std::vector<std::string> out;
    for (const Json& message : answer["data"]["data"]) out.push_back(message["mid"].get<std::string>());
    return out;
}

// Searches only the one page it is given. "(absent)" never equals "Read" or "Unread", so a missing
// message fails the check instead of passing it.
std::string statusOf(const Json& answer, const std::string& mid) {
    for (const Json& message : answer["data"]["data"]) {
        if (message["mid"] == mid) return message["mstat"].get<std::string>();
    }
    return "(absent)";
}

// Each test gets its own freshly seeded data folder, and the server stores the read marks there.
class StoredMessages : public ServerTest {
protected:
    SampleServer::Options options() override {
        SampleServer::Options o = ServerTest::options();
        // dir is assigned in SetUp before ServerTest::SetUp runs, so the server created there
        // already uses this test's folder.
        o.dataDir = dir.string();
        return o;
    }

    void SetUp() override {
        // The process id and the test's name keep the folder apart from other runs and other
        // tests. The next line removes anything left over from an earlier run.
        dir = fs::temp_directory_path() / ("shebao-messages-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        std::string error;
        // Seeding must succeed before any server starts, and the error text is shown if it fails.
        ASSERT_TRUE(SampleServer::seedDataDir(dir.string(), error)) << error;
        ServerTest::SetUp();
    }

    void TearDown() override {
        // The server is stopped before its folder is removed.
        ServerTest::TearDown();
        fs::remove_all(dir);
    }

    // Builds a new server from the same options, and so on the same data folder. Clearing the
    // shared cookies drops the old session, which is why the tests log in again after a restart.
    void restart() {
        server->stop();
        platform::net::CookieStore::shared().clear();
        server = std::make_unique<SampleServer>(options());
        ASSERT_TRUE(server->start(0)) << server->error();
    }

    Json page(const std::string& type, const std::string& size, const std::string& number = "") {
        Json params{{"mt", type}, {"s", size}};
        // With an empty number no pageNumber is sent, and the answer matches the "AllWithoutPage"
        // case, the first page.
        if (!number.empty()) params["pageNumber"] = number;
        return call("func/mess/query.do", params);
    }

    fs::path dir;
};

struct PageCase {
    const char* name;
    const char* user;
    const char* password;
    const char* type;
    const char* size;
    // Mirrors page(): an empty text means the parameter is left out.
    const char* number;  // "" sends none
    size_t count;
    const char* first;  // mid of the first message ("" with none)
};

class MessagePages : public StoredMessages, public ::testing::WithParamInterface<PageCase> {};

TEST_P(MessagePages, HoldTheUsersMessagesOfTheTypeNewestFirst) {
    const PageCase& c = GetParam();
    ASSERT_EQ(login(c.user, c.password)["infocode"], 0);
    Json answer = page(c.type, c.size, c.number);
    ASSERT_EQ(answer["infocode"], 0) << answer.dump();
    std::vector<std::string> got = mids(answer);
    ASSERT_EQ(got.size(), c.count) << answer.dump();
    if (c.count) {
        EXPECT_EQ(got.front(), c.first);
    }
    // Times are compared as text, so newest-first holds only if the ti strings sort like the times
    // they stand for and all sort below "9999".
    std::string previous = "9999";
    for (const Json& message : answer["data"]["data"]) {
        // "0001", which both lists of the application ask for, is all of them.
        if (std::string(c.type) == "0001") {
            EXPECT_TRUE(message["mt"] == "0001" || message["mt"] == "0002") << message.dump();
        } else {
            EXPECT_EQ(message["mt"], c.type);
        }
        const std::string time = message["ti"].get<std::string>();
        EXPECT_LE(time, previous) << "newest first";
        previous = time;
        // The answer must not contain a message's "to" member.
        EXPECT_FALSE(message.contains("to")) << "the addressees stay on the server";
        EXPECT_TRUE(message["mstat"] == "Read" || message["mstat"] == "Unread");
    }
}

// Counts: zhangsan has 25 + 6 = 31 messages, so pages of 20 hold 20 and 11. Lisi has 25 + 3 = 28,
// so page 2 holds 8. Wangwu has 25, so page 2 holds 5, and pages of 4 put messages 9 to 12 on page
// 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, MessagePages,
    ::testing::Values(
        // "0001": the 25 notices for everyone and the user's own reminders
        // (zhangsan six, lisi three), newest first: for zhangsan pages of 20
        // hold 20 and 11, the third none.
        PageCase{"AllWithoutPage", "zhangsan", "123456", "0001", "20", "", 20, "R0001"},
        PageCase{"AllPage2", "zhangsan", "123456", "0001", "20", "2", 11, "M0015"},
        PageCase{"AllPastTheEnd", "zhangsan", "123456", "0001", "20", "3", 0, ""},
        PageCase{"AllOfLisi", "lisi", "654321", "0001", "20", "2", 8, "M0018"},
        PageCase{"NoticesOnlyForWangwu", "wangwu", "111111", "0001", "20", "2", 5, "M0021"},
        PageCase{"AllSmallPages", "wangwu", "111111", "0001", "4", "3", 4, "M0009"},
        // Reminders only for the user they are addressed to.
        PageCase{"RemindersOfZhangsan", "zhangsan", "123456", "0002", "20", "1", 6, "R0001"},
        PageCase{"RemindersOfLisi", "lisi", "654321", "0002", "20", "1", 3, "R0007"},
        PageCase{"NoRemindersForWangwu", "wangwu", "111111", "0002", "20", "", 0, ""}),
    [](const ::testing::TestParamInfo<PageCase>& info) { return info.param.name; });

struct BadPageCase {
    const char* name;
    const char* size;
    const char* number;
};

class BadMessagePages : public StoredMessages, public ::testing::WithParamInterface<BadPageCase> {};

TEST_P(BadMessagePages, AreRefusedWithAMessage) {
    ASSERT_EQ(login("zhangsan", "123456")["infocode"], 0);
    Json answer = page("0001", GetParam().size, GetParam().number);
    EXPECT_EQ(answer["infocode"], -1) << answer.dump();
    EXPECT_FALSE(answer["infomessage"].get<std::string>().empty());
}

// Sizes 0 and 101 are refused, and so is a page number past the 32-bit integer range.
INSTANTIATE_TEST_SUITE_P(Cases, BadMessagePages,
                         ::testing::Values(BadPageCase{"SizeZero", "0", "1"}, BadPageCase{"SizeTooLarge", "101", "1"},
                                           BadPageCase{"SizeNotANumber", "2x", "1"},
                                           BadPageCase{"SizeNegative", "-5", "1"}, BadPageCase{"PageZero", "20", "0"},
                                           BadPageCase{"PageNegative", "20", "-1"},
                                           BadPageCase{"PageHuge", "20", "99999999999"}),
                         [](const ::testing::TestParamInfo<BadPageCase>& info) { return info.param.name; });

TEST_F(StoredMessages, AReadMarkIsTheUsersOwnAndOutlivesARestart) {
    ASSERT_EQ(login("zhangsan", "123456")["infocode"], 0);
    EXPECT_EQ(statusOf(page("0001", "20"), "M0001"), "Unread");
    // M0002 starts out read in the seeded data, while M0001 does not.
    EXPECT_EQ(statusOf(page("0001", "20"), "M0002"), "Read");
    Json marked = call("func/mess/read.do", Json{{"mid", "M0001"}});
    EXPECT_EQ(marked["infocode"], 0) << marked.dump();
    EXPECT_EQ(marked["data"], "SUCCESS");
    EXPECT_EQ(statusOf(page("0001", "20"), "M0001"), "Read");
    // Marking it again changes nothing.
    EXPECT_EQ(call("func/mess/read.do", Json{{"mid", "M0001"}})["data"], "SUCCESS");

    // Another user's mark of the same notice is his own.
    ASSERT_EQ(login("wangwu", "111111")["infocode"], 0);
    // Wangwu still sees M0001 as unread, because marks are kept per user.
    EXPECT_EQ(statusOf(page("0001", "20"), "M0001"), "Unread");

    restart();
    ASSERT_EQ(login("zhangsan", "123456")["infocode"], 0);
    EXPECT_EQ(statusOf(page("0001", "20"), "M0001"), "Read");
    EXPECT_EQ(statusOf(page("0001", "20"), "M0003"), "Unread");
    // The stored file holds the mark once.
    Json stored = Json::parse(fileText(dir / "messages.json"));
    // The file lists M0001 once under zhangsan, even though it was marked twice.
    EXPECT_EQ(std::count(stored["readBy"]["zhangsan"].begin(), stored["readBy"]["zhangsan"].end(), Json("M0001")), 1);
}

TEST_F(StoredMessages, OnlyAMessageTheUserCanSeeIsMarked) {
    std::string before = fileText(dir / "messages.json");
    ASSERT_EQ(login("zhangsan", "123456")["infocode"], 0);
    // Five ways the mid can fail: another user's reminder, an unknown mid, an empty one, none at
    // all, and a number.
    for (const Json& params : {Json{{"mid", "R0007"}},  // lisi's reminder
                               Json{{"mid", "X9999"}}, Json{{"mid", ""}}, Json::object(), Json{{"mid", 1}}}) {
        Json answer = call("func/mess/read.do", params);
        // These refusals answer infocode 1, not the -1 of the refused inputs in the endpoint
        // tests.
        EXPECT_EQ(answer["infocode"], 1) << params.dump();
        EXPECT_EQ(answer["infomessage"], "消息不存在");
    }
    // The file must be unchanged byte for byte after all five refusals.
    EXPECT_EQ(fileText(dir / "messages.json"), before);
    ASSERT_EQ(login("lisi", "654321")["infocode"], 0);
    EXPECT_EQ(statusOf(page("0002", "20"), "R0007"), "Unread");
}

TEST_F(StoredMessages, AMarkThatCannotBeStoredIsRefusedAndLeavesNoTrace) {
    std::string before = fileText(dir / "messages.json");
    // The temporary file's place is taken by a folder: the write fails.
    fs::path blocker = dir / ("messages.json.tmp-" + std::to_string(::getpid()));
    fs::create_directory(blocker);
    ASSERT_EQ(login("zhangsan", "123456")["infocode"], 0);
    auto response = postRaw("func/mess/read.do", kJson, Json{{"mid", "M0003"}}.dump());
    EXPECT_EQ(response.status, 500);
    EXPECT_EQ(Json::parse(response.body, nullptr, false)["infomessage"], "服务器暂时无法保存，请稍后重试");
    EXPECT_EQ(fileText(dir / "messages.json"), before);
    // The failed mark is not kept in memory either, so M0003 still reads as unread.
    EXPECT_EQ(statusOf(page("0001", "20"), "M0003"), "Unread");
    fs::remove(blocker);
    // Once the blocker is gone, the same mark goes through, so the failure left no state behind
    // that would block it.
    EXPECT_EQ(call("func/mess/read.do", Json{{"mid", "M0003"}})["data"], "SUCCESS");
    EXPECT_EQ(statusOf(page("0001", "20"), "M0003"), "Read");
}

}  // namespace
}  // namespace sample::testing
