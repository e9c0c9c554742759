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

const char* const kNoResume = "您还没有简历，请到就业服务窗口登记";

// The salary band of a job as shown: "5000-7000元/月".
std::string salaryText(const Json& job) {
    return std::to_string(integerOr(job, "salaryMin", 0)) + "-" + std::to_string(integerOr(job, "salaryMax", 0)) +
           "元/月";
}

// Whether a job's salary band meets one of the filter's bands.
bool salaryMatches(const Json& job, const std::string& band) {
    long long low = integerOr(job, "salaryMin", 0), high = integerOr(job, "salaryMax", 0);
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

// The job the parameter "jobid" names; null, with the refusal, when it
// names none.
const Json* askedJob(const Json& employment, const Json& params, Reply& refusal) {
    const std::string id = text(params, "jobid");
    if (id.empty()) {
        refusal = reply(invalid("岗位编号不能为空"));
        return nullptr;
    }
    for (const Json& job : member(employment, "jobs")) {
        if (member(job, "jobid") == id) return &job;
    }
    refusal = reply(refused("该岗位已停止招聘"));
    return nullptr;
}

// What a job search asks for; an empty part asks for any.
struct JobFilter {
    std::string keyword, area, category, salary;

    explicit JobFilter(const Json& params)
        : keyword(text(params, "keyword")),
          area(text(params, "area")),
          category(text(params, "category")),
          salary(text(params, "salary")) {}

    // The refusal of a filter outside the lists of employment.json; null
    // when it is sound.
    const char* problem(const Json& employment) const {
        if (characters(keyword) > 30) return "关键字不能超过30个字";
        if (!area.empty() && !inList(member(employment, "areas"), area)) return "工作地区错误";
        if (!category.empty() && !inList(member(employment, "categories"), category)) return "岗位类别错误";
        if (!salary.empty() && !inList(member(employment, "salaries"), salary)) return "薪资范围错误";
        return nullptr;
    }

    bool matches(const Json& job) const {
        if (!keyword.empty() && textOr(job, "title", "").find(keyword) == std::string::npos &&
            textOr(job, "employer", "").find(keyword) == std::string::npos) {
            return false;
        }
        return (area.empty() || member(job, "area") == area) &&
               (category.empty() || member(job, "category") == category) &&
               (salary.empty() || salaryMatches(job, salary));
    }
};

// The jobs the filter finds, the newest first.
Json foundJobs(const Json& employment, const JobFilter& filter) {
    Json found = Json::array();
    for (const Json& job : member(employment, "jobs")) {
        if (job.is_object() && filter.matches(job)) found.push_back(job);
    }
    std::stable_sort(found.begin(), found.end(), [](const Json& a, const Json& b) {
        return member(a, "published").dump() > member(b, "published").dump();
    });
    return found;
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
    int m = month < 3 ? month + 12 : month, y = month < 3 ? year - 1 : year;
    int h = (day + 13 * (m + 1) / 5 + y % 100 + (y % 100) / 4 + (y / 100) / 4 + 5 * (y / 100)) % 7;  // 0 Saturday
    weekday = (h + 5) % 7 + 1;
    return true;
}

// The fair as a day's list shows it, on `day` ("yyyyMMdd").
Json fairOn(const Json& fair, const std::string& day) {
    Json out = fair;
    out.erase("weekday");
    out["date"] = day.substr(0, 4) + "-" + day.substr(4, 2) + "-" + day.substr(6, 2);
    return out;
}

std::string today() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[16];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d", &local);
    return buffer;
}

// An application as the list shows it; the state it holds counts as told
// from now on.
Json toldApplication(Json& application) {
    Json out = application;
    // "isNew": a state the person has not been told of yet.
    const Json& notified = member(application, "notified");
    const bool told = notified.is_boolean() && notified.get<bool>();
    out.erase("notified");
    out["isNew"] = told ? "0" : "1";
    application["notified"] = true;
    return out;
}

Json newApplication(const Json& job, const std::string& id, size_t earlier) {
    Json application = Json::object();
    application["applyid"] = "A" + std::to_string(9000 + earlier);
    application["jobid"] = id;
    application["title"] = member(job, "title");
    application["employer"] = member(job, "employer");
    application["applied"] = today();
    application["state"] = "已投递";
    application["stateTime"] = today();
    application["notified"] = true;
    return application;
}

}  // namespace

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

Reply Agency::jobs(const Call& call) {
    const long page = positiveNumber(text(call.params, "pageNumber"), 6, 1);
    if (page < 1) return reply(invalid("页码错误"));
    const JobFilter filter(call.params);
    if (const char* problem = filter.problem(employment_)) return reply(invalid(problem));
    const Json found = foundJobs(employment_, filter);
    const long pageSize = std::max<long long>(1, integerOr(employment_, "pageSize", 10));
    Json items = Json::array();
    for (const Json& job : pageOf(found, page, pageSize)) items.push_back(jobSummary(job));
    return reply(ok(Json::object({{"jobList", std::move(items)}, {"recordCount", found.size()},
                                  {"pageSize", pageSize}, {"pageNumber", page}})));
}

Reply Agency::job(const Call& call) {
    Reply refusal;
    const Json* job = askedJob(employment_, call.params, refusal);
    if (!job) return refusal;
    Json out = jobSummary(*job);
    for (const char* key : {"contact", "tel", "address", "description"}) out[key] = member(*job, key);
    return reply(ok(std::move(out)));
}

Reply Agency::fairs(const Call& call) {
    const std::string day = text(call.params, "date");
    int weekday = 0;
    if (!parseDay(day, weekday)) return reply(invalid("日期格式错误"));
    Json list = Json::array();
    for (const Json& fair : member(employment_, "fairs")) {
        if (member(fair, "date") == day || integerOr(fair, "weekday", 0) == weekday) {
            list.push_back(fairOn(fair, day));
        }
    }
    return reply(ok(wrap(std::move(list))));
}

Agency::PagePerson Agency::pagePerson(const Json& params) {
    // The rest belong to one person, named by the identity number.
    const std::string idno = text(params, "idno");
    PagePerson person;
    if (idno.empty() || !isValidIdno(idno)) {
        person.refusal = reply(invalid(idno.empty() ? "身份证号码不能为空" : "身份证号码格式错误"));
        return person;
    }
    Json* user = findUserByIdno(idno);
    Json& people = employment_["people"];
    auto it = user ? people.find((*user)["un"].get<std::string>()) : people.end();
    if (it != people.end() && it->is_object()) person.data = &*it;
    return person;
}

Json* Agency::PagePerson::part(const char* key) const {
    if (!data) return nullptr;
    auto it = data->find(key);
    return it != data->end() && it->is_object() ? &*it : nullptr;
}

Reply Agency::personPart(const Call& call, const char* key, const char* missing) {
    PagePerson person = pagePerson(call.params);
    if (person.refusal) return std::move(*person.refusal);
    Json* found = person.part(key);
    return found ? reply(ok(*found)) : reply(refused(missing));
}

Reply Agency::resume(const Call& call) { return personPart(call, "resume", kNoResume); }

Reply Agency::personnelAgency(const Call& call) { return personPart(call, "agency", "未查询到您的人事代理信息"); }

Reply Agency::personnelFile(const Call& call) { return personPart(call, "archive", "未查询到您的档案信息"); }

Reply Agency::household(const Call& call) { return personPart(call, "household", "未查询到您的集体户口信息"); }

Reply Agency::saveResume(const Call& call) {
    PagePerson person = pagePerson(call.params);
    if (person.refusal) return std::move(*person.refusal);
    Json* resume = person.part("resume");
    if (!resume) return reply(refused(kNoResume));
    const std::string position = text(call.params, "position"), area = text(call.params, "area"),
                      salary = text(call.params, "salary");
    if (position.empty()) return reply(invalid("请填写期望岗位"));
    if (characters(position) > 20) return reply(invalid("期望岗位不能超过20个字"));
    if (!inList(member(employment_, "areas"), area)) return reply(invalid("工作地区错误"));
    if (!inList(member(employment_, "salaries"), salary)) return reply(invalid("薪资范围错误"));
    (*resume)["intention"] = Json::object({{"position", position}, {"area", area}, {"salary", salary}});
    (*resume)["updated"] = today();
    return reply(ok("SUCCESS"));
}

Reply Agency::applications(const Call& call) {
    PagePerson person = pagePerson(call.params);
    if (person.refusal) return std::move(*person.refusal);
    Json list = Json::array();
    if (person.data && member(*person.data, "applications").is_array()) {
        for (Json& application : (*person.data)["applications"]) {
            if (application.is_object()) list.push_back(toldApplication(application));
        }
    }
    return reply(ok(wrap(std::move(list))));
}

Reply Agency::apply(const Call& call) {
    PagePerson person = pagePerson(call.params);
    if (person.refusal) return std::move(*person.refusal);
    Reply refusal;
    const Json* job = askedJob(employment_, call.params, refusal);
    if (!job) return refusal;
    if (!person.part("resume")) return reply(refused(kNoResume));
    const std::string id = text(call.params, "jobid");
    Json& applications = (*person.data)["applications"];
    if (!applications.is_array()) applications = Json::array();
    for (const Json& a : applications) {
        if (member(a, "jobid") == id) return reply(refused("您已申请过该岗位"));
    }
    applications.insert(applications.begin(), newApplication(*job, id, applications.size()));
    return reply(ok("SUCCESS"));
}

}  // namespace sample
