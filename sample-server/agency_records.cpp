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

}  // namespace

std::optional<Reply> Agency::records(const std::string& endpoint, const Json& params, Session* session, Json* user) {
    const Json& userRecords = recordsOf(session->user);
    // What the endpoints below answer belongs to one person record.
    const Json& records = member(member(userRecords, "byPerson"), session->personCode.c_str());
    if (endpoint == "queryac01/queryab01.do") return reply(ok(member(*user, "employer").is_string() ? member(*user, "employer") : Json("")));
    if (endpoint == "queryac01/checkmutlac01.do") return reply(ok(wrap(listIn(member(userRecords, "persons")))));
    if (endpoint == "queryac01/confirmaac001.do") {
        std::string code = text(params, "aac001");
        if (!code.empty() && personRecord(userRecords, code).is_object()) {
            session->personCode = code;
            return reply(ok("OK"));
        }
        return reply(ok("人员编号不存在"));
    }
    if (endpoint == "queryac20/ac20.do") {
        std::string month = text(params, "aae003");
        if (!isMonth(month)) return reply(invalid("缴费年月格式错误"));
        return reply(ok(wrap(listIn(member(member(records, "contributions"), month.c_str())))));
    }
    if (endpoint == "queryac02/ac02.do") return reply(ok(wrap(listIn(member(records, "participation")))));
    if (endpoint == "sbcard/sbcardquery.do") {
        const Json& card = member(records, "card");
        return reply(ok(card.is_object() ? card : Json::object({{"code", "1"}, {"cardno", ""}, {"state", "未制卡"}})));
    }
    if (endpoint == "queryic13/aac008status.do") {
        // The chosen person record's status tells; without one, the user's flag.
        const Json& person = personRecord(userRecords, session->personCode);
        bool retired = person.is_object() ? member(person, "aac008") == "退休"
                                          : member(*user, "retired").is_boolean() && member(*user, "retired").get<bool>();
        return reply(ok(retired ? "1" : "0"));
    }
    if (endpoint == "queryic13/ic13.do") {
        std::string year = text(params, "aae003");
        if (!allDigits(year, 4)) return reply(invalid("年度格式错误"));
        return reply(ok(wrap(listIn(member(member(records, "pensionAdjustments"), year.c_str())))));
    }
    if (endpoint == "queryic15/ic15.do") {
        std::string month = text(params, "aae003");
        if (!isMonth(month)) return reply(invalid("发放年月格式错误"));
        return reply(ok(wrap(listIn(member(member(records, "pensionPayments"), month.c_str())))));
    }
    if (endpoint == "queryac20/ac20yil.do") {
        std::string month = text(params, "aae003");
        if (!isMonth(month)) return reply(invalid("年月格式错误"));
        Json data = Json::object();
        data["list"] = listIn(member(member(records, "medicalAccount"), month.c_str()));
        return reply(ok(std::move(data)));
    }
    if (endpoint == "querykc24/kc24.do") {
        std::string month = text(params, "aae040");
        if (!isMonth(month)) return reply(invalid("年月格式错误"));
        const Json& spending = member(member(records, "medicalSpending"), month.c_str());
        Json data = Json::object();
        data["akc087"] = member(spending, "akc087").is_string() ? spending["akc087"] : Json("0.00");
        data["list"] = listIn(member(spending, "list"));
        return reply(ok(std::move(data)));
    }
    return std::nullopt;
}

}  // namespace sample
