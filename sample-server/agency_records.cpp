/*
 * Every endpoint here except choosePersonRecord goes through recordReply. recordReply checks the
 * endpoint's parameter and looks the answer up in a memo keyed by user, chosen person record,
 * endpoint and parameter value. Only on a miss does it build the answer from the user's records
 * and store the serialised text. Each endpoint supplies just its parameter rule and a builder that
 * picks its part of RecordData. choosePersonRecord changes the session's personCode, which is part
 * of every memo key, so later answers follow the new choice.
 */
#include <string>

#include "sample-server/agency.h"
#include "sample-server/agency_support.h"

// The record endpoints: the person records of the session's user, and the
// contributions, participation, card, pensions and medical account of the
// person record the session works with (the login's, until another one is
// chosen). All but the choice only read: their answers are kept serialised.

namespace sample {
using namespace detail;

namespace {

// The user's person record of `code`, or null.
const Json& personRecord(const Json& userRecords, const std::string& code) {
    // The search is linear and the first person whose aac001 equals code wins; a person with an
    // aac001 that is not a text never matches.
    for (const Json& person : member(userRecords, "persons")) {
        if (person.is_object() && member(person, "aac001") == code) return person;
    }
    // A shared static null, so the returned reference stays valid after the call.
    static const Json none;
    return none;
}

bool isYear(const std::string& s) { return allDigits(s, 4); }

}  // namespace

// Looks up records[key][parameter]. A missing key or a non-object at either level yields
// member()'s null, which listIn turns into an empty list.
const Json& RecordData::byParameter(const char* key) const { return member(member(records, key), parameter.c_str()); }

Reply Agency::recordReply(const Call& call, const RecordParameter& parameter, RecordBuilder build) {
    // Endpoints without a parameter pass an empty RecordParameter, so value stays empty and no
    // check runs.
    const std::string value = parameter.name ? text(call.params, parameter.name) : std::string();
    if (parameter.name && !parameter.valid(value)) return reply(invalid(parameter.refusal));
    // The same keys always give the same bytes: built and dumped once.
    const Session& session = *call.session;
    const std::string key = AnswerMemo::key({session.user, session.personCode, call.endpoint, value});
    Reply r;
    // A hit returns the stored text as it is, without reading recordsOf at all.
    if (recordAnswers_.find(key, r.text)) return r;
    const Json& userRecords = recordsOf(session.user);
    const Json& records = member(member(userRecords, "byPerson"), session.personCode.c_str());
    // records is null when byPerson has no entry for the chosen personCode, so builders read empty
    // parts rather than failing.
    r.text = serialise(build(RecordData{*call.user, userRecords, records, session.personCode, value}));
    recordAnswers_.insert(key, r.text);
    return r;
}

Reply Agency::employer(const Call& call) {
    return recordReply(call, {}, [](const RecordData& d) {
        return ok(member(d.user, "employer").is_string() ? member(d.user, "employer") : Json(""));
    });
}

Reply Agency::personRecords(const Call& call) {
    return recordReply(call, {}, [](const RecordData& d) { return ok(wrap(listIn(member(d.userRecords, "persons")))); });
}

Reply Agency::choosePersonRecord(const Call& call) {
    const std::string code = text(call.params, "aac001");
    if (code.empty() || !personRecord(recordsOf(call.session->user), code).is_object()) {
        // An unknown code is still answered with ok, carrying its message as data, and the
        // session's choice stays as it was.
        return reply(ok("人员编号不存在"));
    }
    call.session->personCode = code;
    return reply(ok("OK"));
}

Reply Agency::contributions(const Call& call) {
    return recordReply(call, {"aae003", isMonth, "缴费年月格式错误"},
                       [](const RecordData& d) { return ok(wrap(listIn(d.byParameter("contributions")))); });
}

Reply Agency::participation(const Call& call) {
    return recordReply(call, {}, [](const RecordData& d) { return ok(wrap(listIn(member(d.records, "participation")))); });
}

Reply Agency::card(const Call& call) {
    return recordReply(call, {}, [](const RecordData& d) {
        const Json& card = member(d.records, "card");
        // Without a card record the answer is a default object with code "1" and an empty card
        // number.
        return ok(card.is_object() ? card : Json::object({{"code", "1"}, {"cardno", ""}, {"state", "未制卡"}}));
    });
}

Reply Agency::retirement(const Call& call) {
    return recordReply(call, {}, [](const RecordData& d) {
        // The chosen person record's status tells; without one, the user's flag.
        const Json& person = personRecord(d.userRecords, d.personCode);
        const Json& flag = member(d.user, "retired");
        // A person record with any aac008 other than the retired value gives "0", even when the
        // user's retired flag is true.
        bool retired = person.is_object() ? member(person, "aac008") == "退休" : flag.is_boolean() && flag.get<bool>();
        return ok(retired ? "1" : "0");
    });
}

Reply Agency::pensionAdjustments(const Call& call) {
    return recordReply(call, {"aae003", isYear, "年度格式错误"},
                       [](const RecordData& d) { return ok(wrap(listIn(d.byParameter("pensionAdjustments")))); });
}

Reply Agency::pensionPayments(const Call& call) {
    return recordReply(call, {"aae003", isMonth, "发放年月格式错误"},
                       [](const RecordData& d) { return ok(wrap(listIn(d.byParameter("pensionPayments")))); });
}

Reply Agency::medicalAccount(const Call& call) {
    return recordReply(call, {"aae003", isMonth, "年月格式错误"},
                       [](const RecordData& d) { return ok(wrap(listIn(d.byParameter("medicalAccount")), "list")); });
}

Reply Agency::medicalSpending(const Call& call) {
    return recordReply(call, {"aae040", isMonth, "年月格式错误"}, [](const RecordData& d) {
        const Json& spending = d.byParameter("medicalSpending");
        Json data = Json::object();
        data["akc087"] = member(spending, "akc087").is_string() ? spending["akc087"] : Json("0.00");
        data["list"] = listIn(member(spending, "list"));
        return ok(std::move(data));
    });
}

}  // namespace sample
