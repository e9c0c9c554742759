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
    if (to.is_null()) return true;
    if (!to.is_array()) return false;
    for (const Json& name : to) {
        if (name.is_string() && name.get<std::string>() == user) return true;
    }
    return false;
}

// A positive whole number of at most `digits` digits; `fallback` when the
// text is empty; -1 when it is anything else.
long positiveNumber(const std::string& text, size_t digits, long fallback) {
    if (text.empty()) return fallback;
    if (text.size() > digits || !allDigits(text, text.size())) return -1;
    long value = std::stol(text);
    return value >= 1 ? value : -1;
}

}  // namespace

std::optional<Reply> Agency::messages(const std::string& endpoint, const Json& params, Json* user) {
    if (endpoint != "func/mess/type.do" && endpoint != "func/mess/query.do" && endpoint != "func/mess/read.do") {
        return std::nullopt;
    }
    if (endpoint == "func/mess/type.do") return reply(ok(listIn(member(messages_, "types"))));

    const std::string un = (*user)["un"].get<std::string>();
    // Read as a constant: a query only reads (its lock is shared); a read
    // mark below changes the data under a lock of its own.
    const Json& readBy = member(messages_, "readBy");
    auto hasRead = [&](const std::string& mid) {
        const Json& list = member(readBy, un.c_str());
        if (!list.is_array()) return false;
        for (const Json& read : list) {
            if (read.is_string() && read.get<std::string>() == mid) return true;
        }
        return false;
    };

    if (endpoint == "func/mess/query.do") {
        // "s" is the number of messages a page holds, "pageNumber" the page
        // (from 1); without them a page of 20, the first.
        long pageSize = positiveNumber(text(params, "s"), 3, kDefaultPageSize);
        if (pageSize < 1 || pageSize > kMaxPageSize) return reply(invalid("每页条数错误"));
        long page = positiveNumber(text(params, "pageNumber"), 6, 1);
        if (page < 1) return reply(invalid("页码错误"));
        const std::string type = text(params, "mt");
        const bool everyType = type.empty() || type == kEveryMessageType;
        const long first = (page - 1) * pageSize;
        long index = 0;
        Json list = Json::array();
        for (const Json& message : member(messages_, "messages")) {
            if (!message.is_object() || !isFor(message, un)) continue;
            if (!everyType && text(message, "mt") != type) continue;
            if (index++ < first) continue;
            if (static_cast<long>(list.size()) >= pageSize) break;
            Json shown = message;
            shown.erase("to");
            shown["mstat"] = hasRead(text(message, "mid")) ? "Read" : "Unread";
            list.push_back(std::move(shown));
        }
        return reply(ok(wrap(std::move(list))));
    }

    // func/mess/read.do: the message must be one the user can see.
    const std::string mid = text(params, "mid");
    bool known = false;
    for (const Json& message : member(messages_, "messages")) {
        if (!mid.empty() && message.is_object() && text(message, "mid") == mid && isFor(message, un)) known = true;
    }
    if (!known) return reply(refused("消息不存在"));
    if (hasRead(mid)) return reply(ok("SUCCESS"));
    Json& marks = messages_["readBy"];
    if (!marks[un].is_array()) marks[un] = Json::array();
    marks[un].push_back(mid);
    if (!saveMessages()) {
        marks[un].erase(marks[un].end() - 1);
        return notStored();
    }
    return reply(ok("SUCCESS"));
}

bool Agency::saveMessages() {
    if (!persistent_) return true;
    std::string error;
    if (writeFileAtomically(dataDir_ + "messages.json", messages_.dump(2) + "\n", error)) return true;
    log("cannot store the read messages: " + error);
    return false;
}

}  // namespace sample
