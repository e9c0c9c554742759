#pragma once
// Reading a message record of the server's answer: its texts whatever type
// the server sent, and its time.

#include <string>

#include <nlohmann/json.hpp>

namespace shebao {

// `record[key]` as shown: a text as it is, a number as its decimal text,
// anything else (or nothing) as "".
std::string messageText(const nlohmann::ordered_json& record, const char* key);

// The message's time ("ti"): a text exactly as received (the server writes
// it for people to read). A number is taken as milliseconds since
// 1970-01-01 00:00:00 UTC, as the server gives other times, and shown as
// "yyyy-MM-dd HH:mm" in the process's time zone (seconds dropped, never
// rounded up); one outside the years 1 to 9999 as its decimal text.
std::string messageTimeText(const nlohmann::ordered_json& record);

// Whether the record's read status ("mstat") is exactly "Read".
bool messageIsRead(const nlohmann::ordered_json& record);

}  // namespace shebao
