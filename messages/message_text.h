#pragma once
// Reading a message record of the server's answer: its texts whatever type
// the server sent, and its time.

#include <string>

#include <nlohmann/json.hpp>

namespace shebao {

// `record[key]` as shown: a text as it is, a number as its decimal text,
// anything else (or nothing) as "".
std::string messageText(const nlohmann::ordered_json& record, const char* key);

// The message's time ("ti") as received: the server writes it for people to
// read, so nothing is converted; a number shows as its decimal text like any
// other value.
std::string messageTimeText(const nlohmann::ordered_json& record);

// Whether the record's read status ("mstat") is exactly "Read".
bool messageIsRead(const nlohmann::ordered_json& record);

}  // namespace shebao
