#include <string>

#include "sample-server/agency.h"
#include "sample-server/agency_support.h"

// The record endpoints: the person records of the session's user, and the
// contributions, participation, card, pensions and medical account of the
// person record the session works with (the login's, until another one is
// chosen).

namespace sample {
using namespace detail;

namespace {

// The user's person record of `code`, or null.
const Json& personRecord(const Json& userRecords, const std::string& code) {
    for (const Json& person : member(userRecords, "persons")) {
        if (person.is_object() && member(person, "aac001") == code) return person;
    }
    static const Json none;
    return none;
}

bool isYear(const std::string& s) { return allDigits(s, 4); }

// The record endpoints that only read: the parameter their answer depends on
// ("" for none), how it is checked and the refusal of a malformed one.
struct RecordEndpoint {
    const char* endpoint;
    const char* parameter;
    bool (*valid)(const std::string&);
    const char* refusal;
};
constexpr RecordEndpoint kRecordEndpoints[] = {
    {"queryac01/queryab01.do", "", nullptr, ""},
    {"queryac01/checkmutlac01.do", "", nullptr, ""},
    {"queryac20/ac20.do", "aae003", isMonth, "缴费年月格式错误"},
    {"queryac02/ac02.do", "", nullptr, ""},
    {"sbcard/sbcardquery.do", "", nullptr, ""},
    {"queryic13/aac008status.do", "", nullptr, ""},
    {"queryic13/ic13.do", "aae003", isYear, "年度格式错误"},
    {"queryic15/ic15.do", "aae003", isMonth, "发放年月格式错误"},
    {"queryac20/ac20yil.do", "aae003", isMonth, "年月格式错误"},
    {"querykc24/kc24.do", "aae040", isMonth, "年月格式错误"},
};

}  // namespace

std::optional<Reply> Agency::records(const std::string& endpoint, const Json& params, Session* session, Json* user) {
    if (endpoint == "queryac01/confirmaac001.do") {
        std::string code = text(params, "aac001");
        if (!code.empty() && personRecord(recordsOf(session->user), code).is_object()) {
            session->personCode = code;
            return reply(ok("OK"));
        }
        return reply(ok("人员编号不存在"));
    }
    const RecordEndpoint* found = nullptr;
    for (const RecordEndpoint& e : kRecordEndpoints) {
        if (endpoint == e.endpoint) found = &e;
    }
    if (!found) return std::nullopt;
    std::string parameter;
    if (found->valid) {
        parameter = text(params, found->parameter);
        if (!found->valid(parameter)) return reply(invalid(found->refusal));
    }
    // The same keys always give the same bytes: built and dumped once.
    const std::string key = AnswerMemo::key({session->user, session->personCode, endpoint, parameter});
    Reply r;
    if (recordAnswers_.find(key, r.text)) return r;
    r.text = serialise(recordAnswer(endpoint, parameter, *session, *user));
    recordAnswers_.insert(key, r.text);
    return r;
}

Json Agency::recordAnswer(const std::string& endpoint, const std::string& parameter, const Session& session,
                          const Json& user) const {
    const Json& userRecords = recordsOf(session.user);
    // What the endpoints below answer belongs to one person record.
    const Json& records = member(member(userRecords, "byPerson"), session.personCode.c_str());
    if (endpoint == "queryac01/queryab01.do") return ok(member(user, "employer").is_string() ? member(user, "employer") : Json(""));
    if (endpoint == "queryac01/checkmutlac01.do") return ok(wrap(listIn(member(userRecords, "persons"))));
    if (endpoint == "queryac20/ac20.do") {
        return ok(wrap(listIn(member(member(records, "contributions"), parameter.c_str()))));
    }
    if (endpoint == "queryac02/ac02.do") return ok(wrap(listIn(member(records, "participation"))));
    if (endpoint == "sbcard/sbcardquery.do") {
        const Json& card = member(records, "card");
        return ok(card.is_object() ? card : Json::object({{"code", "1"}, {"cardno", ""}, {"state", "未制卡"}}));
    }
    if (endpoint == "queryic13/aac008status.do") {
        // The chosen person record's status tells; without one, the user's flag.
        const Json& person = personRecord(userRecords, session.personCode);
        bool retired = person.is_object() ? member(person, "aac008") == "退休"
                                          : member(user, "retired").is_boolean() && member(user, "retired").get<bool>();
        return ok(retired ? "1" : "0");
    }
    if (endpoint == "queryic13/ic13.do") {
        return ok(wrap(listIn(member(member(records, "pensionAdjustments"), parameter.c_str()))));
    }
    if (endpoint == "queryic15/ic15.do") {
        return ok(wrap(listIn(member(member(records, "pensionPayments"), parameter.c_str()))));
    }
    if (endpoint == "queryac20/ac20yil.do") {
        Json data = Json::object();
        data["list"] = listIn(member(member(records, "medicalAccount"), parameter.c_str()));
        return ok(std::move(data));
    }
    // querykc24/kc24.do
    const Json& spending = member(member(records, "medicalSpending"), parameter.c_str());
    Json data = Json::object();
    data["akc087"] = member(spending, "akc087").is_string() ? spending["akc087"] : Json("0.00");
    data["list"] = listIn(member(spending, "list"));
    return ok(std::move(data));
}

}  // namespace sample
