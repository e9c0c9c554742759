#include <algorithm>
#include <ctime>
#include <fstream>
#include <string>

#include "sample-server/agency.h"
#include "sample-server/agency_support.h"

// The employment-service endpoints that the pages of the web screen call:
// the person's resume (read and change the job wanted), applications and
// their states, the job search with filters and pages, one job, applying
// for a job, the job fairs of a day, and the agency-held personnel file,
// personnel agency and collective household registration.
//
// The pages run in the web view, whose cookies are kept apart from the
// application's session, so these endpoints need no session: the page
// names the person by the identity number it gets from the application.

namespace sample {
using namespace detail;

namespace {

const char* const kEndpoints[] = {
    "func/jy/resume.do",   "func/jy/resumesave.do", "func/jy/applications.do", "func/jy/jobs.do",
    "func/jy/job.do",      "func/jy/apply.do",      "func/jy/fairs.do",        "func/jy/agency.do",
    "func/jy/archive.do",  "func/jy/household.do",
};

bool inList(const Json& list, const std::string& value) {
    if (!list.is_array()) return false;
    return std::any_of(list.begin(), list.end(), [&](const Json& v) { return v.is_string() && v == value; });
}

long long integer(const Json& v, long long fallback) { return v.is_number_integer() ? v.get<long long>() : fallback; }

// The salary band of a job as shown: "5000-7000元/月".
std::string salaryText(const Json& job) {
    return std::to_string(integer(member(job, "salaryMin"), 0)) + "-" + std::to_string(integer(member(job, "salaryMax"), 0)) +
           "元/月";
}

// Whether a job's salary band meets one of the filter's bands.
bool salaryMatches(const Json& job, const std::string& band) {
    long long low = integer(member(job, "salaryMin"), 0), high = integer(member(job, "salaryMax"), 0);
    if (band == "3000以下") return low < 3000;
    if (band == "3000-5000") return low < 5000 && high >= 3000;
    if (band == "5000-8000") return low < 8000 && high >= 5000;
    if (band == "8000以上") return high >= 8000;
    return false;
}

// The job as a list shows it.
Json jobSummary(const Json& job) {
    Json out = Json::object();
    for (const char* key : {"jobid", "title", "employer", "area", "category"}) out[key] = member(job, key);
    out["salary"] = salaryText(job);
    for (const char* key : {"count", "education", "published"}) out[key] = member(job, key);
    return out;
}

// "yyyyMMdd" of a real day, with its weekday (1 Monday .. 7 Sunday).
bool parseDay(const std::string& s, int& weekday) {
    if (!allDigits(s, 8)) return false;
    int year = std::stoi(s.substr(0, 4)), month = std::stoi(s.substr(4, 2)), day = std::stoi(s.substr(6, 2));
    if (year < 1900 || year > 2999 || month < 1 || month > 12 || day < 1) return false;
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (day > days[month - 1] + (month == 2 && leap ? 1 : 0)) return false;
    // Zeller's congruence on the Gregorian calendar.
    int m = month, y = year;
    if (m < 3) {
        m += 12;
        y -= 1;
    }
    int h = (day + 13 * (m + 1) / 5 + y % 100 + (y % 100) / 4 + (y / 100) / 4 + 5 * (y / 100)) % 7;  // 0 Saturday
    weekday = (h + 5) % 7 + 1;
    return true;
}

std::string today() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[16];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d", &local);
    return buffer;
}

}  // namespace

bool Agency::isEmploymentEndpoint(const std::string& endpoint) {
    // Asked of every request: most are told apart by their folder at once.
    return endpoint.starts_with("func/jy/") &&
           std::find(std::begin(kEndpoints), std::end(kEndpoints), endpoint) != std::end(kEndpoints);
}

bool Agency::loadEmployment(const std::string& dir, const std::string& fallbackDir, std::string& error) {
    // A data folder seeded before the employment data existed lacks the file:
    // the demo's own is read then.
    Json employment;
    std::string file = dir + "employment.json";
    if (!std::ifstream(file).good()) file = fallbackDir + (fallbackDir.ends_with("/") ? "" : "/") + "employment.json";
    if (!readJsonFile(file, employment, error)) return false;
    if (!member(employment, "jobs").is_array() || !member(employment, "fairs").is_array() ||
        !member(employment, "people").is_object()) {
        error = "malformed data file " + file + ": \"jobs\", \"fairs\" (lists) and \"people\" (an object) are needed";
        return false;
    }
    std::unique_lock<std::shared_mutex> lock(dataMutex_);
    employment_ = std::move(employment);
    return true;
}

Reply Agency::employment(const std::string& endpoint, const Json& params) {
    if (endpoint == "func/jy/jobs.do") {
        std::string pageText = text(params, "pageNumber");
        if (pageText.empty()) pageText = "1";
        if (pageText.size() > 6 || !allDigits(pageText, pageText.size()) || std::stol(pageText) < 1) {
            return reply(invalid("页码错误"));
        }
        std::string keyword = text(params, "keyword"), area = text(params, "area"), category = text(params, "category"),
                    salary = text(params, "salary");
        if (characters(keyword) > 30) return reply(invalid("关键字不能超过30个字"));
        if (!area.empty() && !inList(member(employment_, "areas"), area)) return reply(invalid("工作地区错误"));
        if (!category.empty() && !inList(member(employment_, "categories"), category)) {
            return reply(invalid("岗位类别错误"));
        }
        if (!salary.empty() && !inList(member(employment_, "salaries"), salary)) return reply(invalid("薪资范围错误"));
        Json found = Json::array();
        for (const Json& job : employment_["jobs"]) {
            if (!job.is_object()) continue;
            if (!keyword.empty()) {
                std::string title = member(job, "title").is_string() ? job["title"].get<std::string>() : "";
                std::string employer = member(job, "employer").is_string() ? job["employer"].get<std::string>() : "";
                if (title.find(keyword) == std::string::npos && employer.find(keyword) == std::string::npos) continue;
            }
            if (!area.empty() && member(job, "area") != area) continue;
            if (!category.empty() && member(job, "category") != category) continue;
            if (!salary.empty() && !salaryMatches(job, salary)) continue;
            found.push_back(job);
        }
        // The newest first.
        std::stable_sort(found.begin(), found.end(), [](const Json& a, const Json& b) {
            return member(a, "published").dump() > member(b, "published").dump();
        });
        long pageSize = std::max<long long>(1, integer(member(employment_, "pageSize"), 10));
        long page = std::stol(pageText);
        Json items = Json::array();
        for (long i = (page - 1) * pageSize; i < page * pageSize && i < static_cast<long>(found.size()); ++i) {
            items.push_back(jobSummary(found[static_cast<size_t>(i)]));
        }
        Json data = Json::object();
        data["jobList"] = std::move(items);
        data["recordCount"] = found.size();
        data["pageSize"] = pageSize;
        data["pageNumber"] = page;
        return reply(ok(std::move(data)));
    }
    if (endpoint == "func/jy/job.do") {
        std::string id = text(params, "jobid");
        if (id.empty()) return reply(invalid("岗位编号不能为空"));
        for (const Json& job : employment_["jobs"]) {
            if (member(job, "jobid") != id) continue;
            Json out = jobSummary(job);
            for (const char* key : {"contact", "tel", "address", "description"}) out[key] = member(job, key);
            return reply(ok(std::move(out)));
        }
        return reply(refused("该岗位已停止招聘"));
    }
    if (endpoint == "func/jy/fairs.do") {
        std::string day = text(params, "date");
        int weekday = 0;
        if (!parseDay(day, weekday)) return reply(invalid("日期格式错误"));
        Json list = Json::array();
        for (const Json& fair : employment_["fairs"]) {
            bool on = member(fair, "date") == day || integer(member(fair, "weekday"), 0) == weekday;
            if (!on) continue;
            Json out = fair;
            out.erase("weekday");
            out["date"] = day.substr(0, 4) + "-" + day.substr(4, 2) + "-" + day.substr(6, 2);
            list.push_back(std::move(out));
        }
        return reply(ok(wrap(std::move(list))));
    }

    // The rest belong to one person, named by the identity number.
    std::string idno = text(params, "idno");
    if (idno.empty()) return reply(invalid("身份证号码不能为空"));
    if (!isValidIdno(idno)) return reply(invalid("身份证号码格式错误"));
    Json* user = findUserByIdno(idno);
    Json* person = nullptr;
    if (user) {
        Json& people = employment_["people"];
        auto it = people.find((*user)["un"].get<std::string>());
        if (it != people.end() && it->is_object()) person = &*it;
    }
    auto part = [&](const char* key) -> Json* {
        if (!person) return nullptr;
        auto it = person->find(key);
        return it != person->end() && it->is_object() ? &*it : nullptr;
    };

    if (endpoint == "func/jy/resume.do") {
        Json* resume = part("resume");
        if (!resume) return reply(refused("您还没有简历，请到就业服务窗口登记"));
        return reply(ok(*resume));
    }
    if (endpoint == "func/jy/resumesave.do") {
        Json* resume = part("resume");
        if (!resume) return reply(refused("您还没有简历，请到就业服务窗口登记"));
        std::string position = text(params, "position"), area = text(params, "area"), salary = text(params, "salary");
        if (position.empty()) return reply(invalid("请填写期望岗位"));
        if (characters(position) > 20) return reply(invalid("期望岗位不能超过20个字"));
        if (!inList(member(employment_, "areas"), area)) return reply(invalid("工作地区错误"));
        if (!inList(member(employment_, "salaries"), salary)) return reply(invalid("薪资范围错误"));
        Json intention = Json::object();
        intention["position"] = position;
        intention["area"] = area;
        intention["salary"] = salary;
        (*resume)["intention"] = std::move(intention);
        (*resume)["updated"] = today();
        return reply(ok("SUCCESS"));
    }
    if (endpoint == "func/jy/applications.do") {
        Json list = Json::array();
        if (person && member(*person, "applications").is_array()) {
            for (Json& application : (*person)["applications"]) {
                if (!application.is_object()) continue;
                Json out = application;
                // "isNew": a state the person has not been told of yet; the
                // listing tells.
                bool told = member(application, "notified").is_boolean() && application["notified"].get<bool>();
                out.erase("notified");
                out["isNew"] = told ? "0" : "1";
                application["notified"] = true;
                list.push_back(std::move(out));
            }
        }
        return reply(ok(wrap(std::move(list))));
    }
    if (endpoint == "func/jy/apply.do") {
        std::string id = text(params, "jobid");
        if (id.empty()) return reply(invalid("岗位编号不能为空"));
        const Json* job = nullptr;
        for (const Json& j : employment_["jobs"])
            if (member(j, "jobid") == id) job = &j;
        if (!job) return reply(refused("该岗位已停止招聘"));
        if (!part("resume")) return reply(refused("您还没有简历，请到就业服务窗口登记"));
        Json& applications = (*person)["applications"];
        if (!applications.is_array()) applications = Json::array();
        for (const Json& a : applications)
            if (member(a, "jobid") == id) return reply(refused("您已申请过该岗位"));
        Json application = Json::object();
        application["applyid"] = "A" + std::to_string(9000 + applications.size());
        application["jobid"] = id;
        application["title"] = member(*job, "title");
        application["employer"] = member(*job, "employer");
        application["applied"] = today();
        application["state"] = "已投递";
        application["stateTime"] = today();
        application["notified"] = true;
        applications.insert(applications.begin(), std::move(application));
        return reply(ok("SUCCESS"));
    }
    const char* key = endpoint == "func/jy/agency.do"    ? "agency"
                      : endpoint == "func/jy/archive.do" ? "archive"
                                                         : "household";
    Json* found = part(key);
    if (!found) {
        return reply(refused(endpoint == "func/jy/agency.do"    ? "未查询到您的人事代理信息"
                             : endpoint == "func/jy/archive.do" ? "未查询到您的档案信息"
                                                                : "未查询到您的集体户口信息"));
    }
    return reply(ok(*found));
}

}  // namespace sample
