// The employment pages' endpoints: no session, the person named by the
// identity number; the job search's filters and pages; applying for a job;
// the job fairs of a day; the same bad-input rules as the other endpoints;
// and the header that lets the pages (their own origin) read the answers.

#include <gtest/gtest.h>

#include "sample-server/tests/test_support.h"

namespace sample::testing {
namespace {

// The demo people's identity numbers, used only as strings. By the cases below, kWangwu has no
// archive and no resume.
const char* kZhangsan = "110101199003071234";
const char* kLisi = "110101195505120026";
const char* kWangwu = "11010119880808003X";

class Employment : public ServerTest {
protected:
    // The pages send the form body "data={...}", without any cookie.
    Json page(const std::string& endpoint, const Json& params) {
        // Every page answer, refusals included, must carry Access-Control-Allow-Origin "*".
        // lastStatus keeps the HTTP status for the bad-input cases. Parsing without exceptions
        // turns a body that is not JSON into a discarded value, so the later checks fail instead
        // of throwing.
        auto response = raw(endpoint, kForm, "data=" + params.dump());
        EXPECT_EQ(response.allowOrigin, "*") << endpoint;
        lastStatus = response.status;
        return Json::parse(response.body, nullptr, false);
    }
    struct Raw {
        int status = 0;
        std::string body, allowOrigin;
    };
    // A request as a page sends it (no cookie), with the answer's headers.
    Raw raw(const std::string& endpoint, const char* type, const std::string& body) {
        // A new client for each call, so no cookie from an earlier call is sent along. kBasePath
        // is put in front of each endpoint.
        httplib::Client client("127.0.0.1", server->port());
        auto result = client.Post(std::string(kBasePath) + endpoint, body, type);
        Raw out;
        // With no response, a failure is recorded and an empty Raw is returned (status 0, empty
        // body and header), so the callers' own checks fail as well.
        if (!result) {
            ADD_FAILURE() << "no answer from " << endpoint;
            return out;
        }
        out.status = result->status;
        out.body = result->body;
        // The header is read as an empty string when the answer lacks it. The last check of the
        // malformed-body test relies on this.
        out.allowOrigin = result->get_header_value("Access-Control-Allow-Origin");
        return out;
    }
    std::vector<std::string> titles(const Json& answer) {
        std::vector<std::string> out;
        // The titles are kept in the order the answer lists them, so the search cases check both
        // the ordering and the filtering.
        for (const Json& job : answer["data"]["jobList"]) out.push_back(job["title"]);
        return out;
    }
    // The status of the latest page call, or 0 before any call and when there was no answer.
    int lastStatus = 0;
};

TEST_F(Employment, PersonalPartsAnswerTheOwnerOfTheIdentityNumber) {
    Json resume = page("func/jy/resume.do", {{"idno", kZhangsan}});
    ASSERT_EQ(resume["infocode"], 0) << resume.dump();
    EXPECT_EQ(resume["data"]["name"], "张三");
    EXPECT_EQ(resume["data"]["intention"]["position"], "会计");
    EXPECT_EQ(resume["data"]["experience"].size(), 2u);
    EXPECT_EQ(page("func/jy/resume.do", {{"idno", kLisi}})["data"]["name"], "李四");

    Json agency = page("func/jy/agency.do", {{"idno", kZhangsan}});
    EXPECT_EQ(agency["data"]["organization"], "市人才服务中心");
    Json archive = page("func/jy/archive.do", {{"idno", kLisi}});
    EXPECT_EQ(archive["data"]["state"], "已转出");
    Json household = page("func/jy/household.do", {{"idno", kZhangsan}});
    EXPECT_EQ(household["data"]["office"], "市人才服务中心集体户");

    // What a person does not have is said in words, infocode 1.
    struct Missing {
        const char* endpoint;
        const char* idno;
        const char* message;
    };
    for (Missing m : {Missing{"func/jy/agency.do", kLisi, "未查询到您的人事代理信息"},
                      Missing{"func/jy/household.do", kLisi, "未查询到您的集体户口信息"},
                      Missing{"func/jy/archive.do", kWangwu, "未查询到您的档案信息"},
                      Missing{"func/jy/resume.do", kWangwu, "您还没有简历，请到就业服务窗口登记"},
                      Missing{"func/jy/resume.do", "110101200001010011", "您还没有简历，请到就业服务窗口登记"}}) {
        Json answer = page(m.endpoint, {{"idno", m.idno}});
        EXPECT_EQ(answer["infocode"], 1) << m.endpoint;
        EXPECT_EQ(answer["infomessage"], m.message) << m.endpoint;
        EXPECT_TRUE(answer["data"].is_null());
    }
    // A person without applications gets success with an empty list, not the infocode 1 used for a
    // missing record.
    EXPECT_TRUE(page("func/jy/applications.do", {{"idno", kWangwu}})["data"]["data"].empty());
}

struct SearchCase {
    const char* name;
    Json params;
    std::vector<std::string> titles;
    int count;
};

class JobSearch : public Employment, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(JobSearch, FiltersAndPages) {
    const SearchCase& c = GetParam();
    Json answer = page("func/jy/jobs.do", c.params);
    ASSERT_EQ(answer["infocode"], 0) << answer.dump();
    EXPECT_EQ(titles(answer), c.titles);
    // recordCount counts every match, not only those on the page, while pageSize stays 5.
    EXPECT_EQ(answer["data"]["recordCount"], c.count);
    EXPECT_EQ(answer["data"]["pageSize"], 5);
}

// There are 13 jobs at 5 a page, newest first, so page 3 holds the last three. Page 9 is past the
// end and gives an empty list that still counts 13. Here pageNumber is a number rather than a
// string. A keyword matches a job's title or its employer.
INSTANTIATE_TEST_SUITE_P(
    Cases, JobSearch,
    ::testing::Values(
        SearchCase{"FirstPageNewestFirst", Json::object(), {"网店客服", "财务主管", "服务员", "软件开发工程师", "行政文员"}, 13},
        SearchCase{"LastPage", {{"pageNumber", "3"}}, {"会计", "货车司机", "电工"}, 13},
        SearchCase{"KeywordInTitle", {{"keyword", "会计"}}, {"会计"}, 1},
        SearchCase{"KeywordInEmployer", {{"keyword", "老城饭店"}}, {"服务员", "厨师"}, 2},
        SearchCase{"AreaAndCategory", {{"area", "崂山区"}, {"category", "财务会计"}}, {"财务主管"}, 1},
        SearchCase{"SalaryBand", {{"salary", "8000以上"}, {"area", "李沧区"}}, {"货车司机"}, 1},
        SearchCase{"PageBeyondTheEnd", {{"pageNumber", 9}}, {}, 13},
        SearchCase{"NothingFound", {{"keyword", "飞行员"}}, {}, 0}),
    [](const auto& info) { return info.param.name; });

TEST_F(Employment, JobSearchLastPageHoldsTheRest) {
    Json all;
    std::vector<std::string> seen;
    for (int p = 1; p <= 3; ++p) {
        auto list = titles(page("func/jy/jobs.do", {{"pageNumber", std::to_string(p)}}));
        // Pages 1 and 2 hold 5 jobs each and page 3 holds the remaining 3, which adds up to 13.
        EXPECT_EQ(list.size(), p < 3 ? 5u : 3u);
        seen.insert(seen.end(), list.begin(), list.end());
    }
    std::sort(seen.begin(), seen.end());
    // After sorting, unique reaching the end means no title appears twice, so no job shows up on
    // two pages. This relies on the 13 titles being distinct.
    EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end()) << "no job on two pages";
    EXPECT_EQ(seen.size(), 13u);
}

TEST_F(Employment, AJobsDetailAndApplying) {
    Json job = page("func/jy/job.do", {{"jobid", "J1001"}});
    ASSERT_EQ(job["infocode"], 0);
    EXPECT_EQ(job["data"]["title"], "会计");
    EXPECT_EQ(job["data"]["salary"], "5000-7000元/月");
    EXPECT_EQ(job["data"]["tel"], "13800010001");
    // An unknown job id is answered with a message instead of details.
    EXPECT_EQ(page("func/jy/job.do", {{"jobid", "J9999"}})["infomessage"], "该岗位已停止招聘");

    // The first application answers SUCCESS. Applying again for the same job gives infocode 1, and
    // so does kWangwu, who has no resume.
    Json applied = page("func/jy/apply.do", {{"idno", kZhangsan}, {"jobid", "J1001"}});
    EXPECT_EQ(applied["data"], "SUCCESS") << applied.dump();
    Json again = page("func/jy/apply.do", {{"idno", kZhangsan}, {"jobid", "J1001"}});
    EXPECT_EQ(again["infocode"], 1);
    EXPECT_EQ(again["infomessage"], "您已申请过该岗位");
    EXPECT_EQ(page("func/jy/apply.do", {{"idno", kWangwu}, {"jobid", "J1001"}})["infocode"], 1) << "no resume";

    // The new application is listed first; a state the person was not told
    // of yet is new once.
    Json list = page("func/jy/applications.do", {{"idno", kZhangsan}});
    // zhangsan now lists four applications, the new one first. The second entry's state is new
    // ("1") on this read and "0" on the next, so reading the list changes it. The field that
    // records this is not in the answer.
    ASSERT_EQ(list["data"]["data"].size(), 4u);
    EXPECT_EQ(list["data"]["data"][0]["title"], "会计");
    EXPECT_EQ(list["data"]["data"][0]["state"], "已投递");
    EXPECT_EQ(list["data"]["data"][0]["isNew"], "0");
    EXPECT_EQ(list["data"]["data"][1]["state"], "邀请面试");
    EXPECT_EQ(list["data"]["data"][1]["isNew"], "1");
    EXPECT_FALSE(list["data"]["data"][1].contains("notified"));
    Json later = page("func/jy/applications.do", {{"idno", kZhangsan}});
    EXPECT_EQ(later["data"]["data"][1]["isNew"], "0");
}

TEST_F(Employment, ChangingTheJobWanted) {
    Json saved = page("func/jy/resumesave.do",
                      {{"idno", kZhangsan}, {"position", "财务主管"}, {"area", "崂山区"}, {"salary", "8000以上"}});
    // Saving replaces the whole intention, and the resume's update date changes from its demo
    // value.
    ASSERT_EQ(saved["data"], "SUCCESS") << saved.dump();
    Json resume = page("func/jy/resume.do", {{"idno", kZhangsan}});
    EXPECT_EQ(resume["data"]["intention"], (Json{{"position", "财务主管"}, {"area", "崂山区"}, {"salary", "8000以上"}}));
    EXPECT_NE(resume["data"]["updated"], "2026-11-20");
}

TEST_F(Employment, JobFairsOfADay) {
    // 2026-12-19 is a Saturday: the weekly fair and that day's own.
    Json saturday = page("func/jy/fairs.do", {{"date", "20261219"}});
    ASSERT_EQ(saturday["infocode"], 0);
    ASSERT_EQ(saturday["data"]["data"].size(), 2u);
    EXPECT_EQ(saturday["data"]["data"][0]["title"], "周六综合人才招聘会");
    EXPECT_EQ(saturday["data"]["data"][0]["date"], "2026-12-19");
    EXPECT_FALSE(saturday["data"]["data"][0].contains("weekday"));
    EXPECT_EQ(saturday["data"]["data"][1]["title"], "技能人才专场招聘会");
    EXPECT_EQ(page("func/jy/fairs.do", {{"date", "20261216"}})["data"]["data"][0]["title"], "周三高校毕业生专场招聘会");
    EXPECT_TRUE(page("func/jy/fairs.do", {{"date", "20261214"}})["data"]["data"].empty()) << "a Monday";
    EXPECT_EQ(page("func/jy/fairs.do", {{"date", "20240229"}})["infocode"], 0) << "a leap day";
}

struct BadCase {
    const char* name;
    const char* endpoint;
    Json params;
    const char* message;
};

class EmploymentBadInput : public Employment, public ::testing::WithParamInterface<BadCase> {};

TEST_P(EmploymentBadInput, AnswersMinusOneWithAMessage) {
    const BadCase& c = GetParam();
    Json answer = page(c.endpoint, c.params);
    // Bad input is answered with HTTP 200 and infocode -1, while a body that cannot be parsed gets
    // status 400.
    EXPECT_EQ(lastStatus, 200);
    EXPECT_EQ(answer["infocode"], -1) << answer.dump();
    EXPECT_EQ(answer["infomessage"], c.message);
    EXPECT_TRUE(answer["data"].is_null());
}

// An idno given as a list counts as missing, not as malformed. 20260230 is refused by the calendar
// even though its digits look valid. The long position has 21 characters, one more than allowed.
// An empty area on save is refused like an unknown one.
INSTANTIATE_TEST_SUITE_P(
    Cases, EmploymentBadInput,
    ::testing::Values(
        BadCase{"NoIdno", "func/jy/resume.do", Json::object(), "身份证号码不能为空"},
        BadCase{"IdnoOfLetters", "func/jy/archive.do", {{"idno", "ABCDEFGHIJKLMNOPQR"}}, "身份证号码格式错误"},
        BadCase{"IdnoAsAList", "func/jy/household.do", {{"idno", Json::array({kZhangsan})}}, "身份证号码不能为空"},
        BadCase{"PageZero", "func/jy/jobs.do", {{"pageNumber", "0"}}, "页码错误"},
        BadCase{"PageNegative", "func/jy/jobs.do", {{"pageNumber", -2}}, "页码错误"},
        BadCase{"UnknownArea", "func/jy/jobs.do", {{"area", "火星"}}, "工作地区错误"},
        BadCase{"UnknownCategory", "func/jy/jobs.do", {{"category", "魔法"}}, "岗位类别错误"},
        BadCase{"UnknownSalary", "func/jy/jobs.do", {{"salary", "100万"}}, "薪资范围错误"},
        BadCase{"NoJob", "func/jy/job.do", Json::object(), "岗位编号不能为空"},
        BadCase{"NotADay", "func/jy/fairs.do", {{"date", "20261332"}}, "日期格式错误"},
        BadCase{"February30", "func/jy/fairs.do", {{"date", "20260230"}}, "日期格式错误"},
        BadCase{"DayWithDashes", "func/jy/fairs.do", {{"date", "2026-12-19"}}, "日期格式错误"},
        BadCase{"EmptyPosition", "func/jy/resumesave.do",
                {{"idno", kZhangsan}, {"position", ""}, {"area", "市南区"}, {"salary", "3000以下"}}, "请填写期望岗位"},
        BadCase{"LongPosition", "func/jy/resumesave.do",
                {{"idno", kZhangsan}, {"position", "一二三四五六七八九十一二三四五六七八九十一"}, {"area", "市南区"}, {"salary", "3000以下"}},
                "期望岗位不能超过20个字"},
        BadCase{"SaveUnknownArea", "func/jy/resumesave.do",
                {{"idno", kZhangsan}, {"position", "会计"}, {"area", ""}, {"salary", "3000以下"}}, "工作地区错误"}),
    [](const auto& info) { return info.param.name; });

TEST_F(Employment, MalformedBodiesAndOtherMethodsAreRefusedAsElsewhere) {
    // A truncated JSON after "data=" gets status 400 with the -1 envelope, and the header is still
    // present.
    auto broken = raw("func/jy/jobs.do", kForm, "data={\"pageNumber\":");
    EXPECT_EQ(broken.status, 400);
    EXPECT_EQ(Json::parse(broken.body)["infocode"], -1);
    EXPECT_EQ(broken.allowOrigin, "*") << "a page can read the refusal";
    // A JSON body works as everywhere.
    Json viaJson = call("func/jy/job.do", {{"jobid", "J1004"}});
    EXPECT_EQ(viaJson["data"]["title"], "电工");
    // The session's endpoints give no such header.
    EXPECT_EQ(raw("queryac02/ac02.do", kJson, "{}").allowOrigin, "");
}

}  // namespace
}  // namespace sample::testing
