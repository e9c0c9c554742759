#include <string>

#include "sample-server/agency.h"
#include "sample-server/agency_support.h"

// The message endpoints: the message types, a user's messages page by page
// with the user's read mark on each, and marking a message read. A message
// without "to" is for everyone (the system notices); one with "to" only for
// the users it names (the business reminders). The application's two lists
// both ask for type "0001" and nothing else tells them apart, so "0001"
// answers every message the user may see, newest first, as messages.json
// orders them; another type only the messages of that type. Which messages
// each user has read is kept under "readBy" of messages.json and stored
// before it is answered, so a restart of the server keeps it.

namespace sample {
using namespace detail;

namespace {

constexpr long kDefaultPageSize = 20;
// The type both lists of the application ask for: all of the user's messages.
const std::string kEveryMessageType = "0001";
constexpr long kMaxPageSize = 100;

bool isFor(const Json& message, const std::string& user) {
    const Json& to = member(message, "to");
    return to.is_null() || inList(to, user);
}

// Whether `user` has read the message `mid` (`messages` is messages.json).
bool hasRead(const Json& messages, const std::string& user, const std::string& mid) {
    return inList(member(member(messages, "readBy"), user.c_str()), mid);
}

// Whether `mid` names a message `user` may see.
bool isVisible(const Json& messages, const std::string& user, const std::string& mid) {
    bool known = false;
    for (const Json& message : member(messages, "messages")) {
        if (!mid.empty() && message.is_object() && text(message, "mid") == mid && isFor(message, user)) known = true;
    }
    return known;
}

// The messages of `type` ("" or kEveryMessageType: all) that `user` may see,
// from the `first` on, at most `count`, each with the user's read mark.
Json messagesOf(const Json& messages, const std::string& user, const std::string& type, long first, long count) {
    const bool everyType = type.empty() || type == kEveryMessageType;
    long index = 0;
    Json list = Json::array();
    for (const Json& message : member(messages, "messages")) {
        if (!message.is_object() || !isFor(message, user)) continue;
        if (!everyType && text(message, "mt") != type) continue;
        if (index++ < first) continue;
        if (static_cast<long>(list.size()) >= count) break;
        Json shown = message;
        shown.erase("to");
        shown["mstat"] = hasRead(messages, user, text(message, "mid")) ? "Read" : "Unread";
        list.push_back(std::move(shown));
    }
    return list;
}

}  // namespace

Reply Agency::messageTypes(const Call&) { return reply(ok(listIn(member(messages_, "types")))); }

Reply Agency::messagePage(const Call& call) {
    // "s" is the number of messages a page holds, "pageNumber" the page
    // (from 1); without them a page of 20, the first.
    const long pageSize = positiveNumber(text(call.params, "s"), 3, kDefaultPageSize);
    if (pageSize < 1 || pageSize > kMaxPageSize) return reply(invalid("每页条数错误"));
    const long page = positiveNumber(text(call.params, "pageNumber"), 6, 1);
    if (page < 1) return reply(invalid("页码错误"));
    const std::string user = (*call.user)["un"].get<std::string>();
    return reply(ok(wrap(messagesOf(messages_, user, text(call.params, "mt"), (page - 1) * pageSize, pageSize))));
}

Reply Agency::markRead(const Call& call) {
    // The message must be one the user can see.
    const std::string user = (*call.user)["un"].get<std::string>();
    const std::string mid = text(call.params, "mid");
    if (!isVisible(messages_, user, mid)) return reply(refused("消息不存在"));
    if (hasRead(messages_, user, mid)) return reply(ok("SUCCESS"));
    Json& marks = messages_["readBy"];
    if (!marks[user].is_array()) marks[user] = Json::array();
    marks[user].push_back(mid);
    if (!saveMessages()) {
        marks[user].erase(marks[user].end() - 1);
        return notStored();
    }
    return reply(ok("SUCCESS"));
}

}  // namespace sample
