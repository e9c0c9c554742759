#pragma once
// Helpers that every part of the sample agency shares: reading parameters
// and data, checking texts, money in cents, and building answers.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sample-server/agency.h"

namespace sample::detail {

// A parameter as text: texts as they are, numbers in decimal, anything else "".
std::string text(const Json& params, const char* key);
// The member `key` of an object; a null value when there is none.
const Json& member(const Json& object, const char* key);
// The member `key` of an object when it is a text, else `fallback`.
std::string textOr(const Json& object, const char* key, const std::string& fallback);
// The member `key` of an object when it is a whole number, else `fallback`.
long long integerOr(const Json& object, const char* key, long long fallback);
// The value itself when it is a list, else an empty list.
Json listIn(const Json& value);
// {key: list}
Json wrap(Json list, const char* key = "data");
// Whether `list` is a list that holds the text `value`.
bool inList(const Json& list, const std::string& value);

bool allDigits(const std::string& s, size_t length);
// A positive whole number of at most `digits` digits; `fallback` when the
// text is empty; -1 when it is anything else.
long positiveNumber(const std::string& text, size_t digits, long fallback);
// The items of page `page` (from 1) of `list`, `pageSize` a page.
Json pageOf(const Json& list, long page, long pageSize);
// "yyyyMM" with a month 01 to 12.
bool isMonth(const std::string& s);
bool isValidIdno(const std::string& s);
bool isMobile(const std::string& s);
// Characters of a UTF-8 text (every character the screens type is in the
// basic plane, so this is also its length in UTF-16 units).
size_t characters(const std::string& s);
bool validPasswordLength(const std::string& password);
std::string maskTel(const std::string& tel);

// Decimal money text to cents: "1234", "1234.5", "1234.56". False for
// anything else (signs, exponents, hex, more than two decimals).
bool parseCents(const std::string& s, long long& cents);
// A rate text such as "0.098" to parts per million.
long long parsePpm(const std::string& s);
long long applyRate(long long cents, long long ppm);
std::string formatCents(long long cents);

bool readJsonFile(const std::string& path, Json& value, std::string& error);
// Replaces the file at `path` with `content` as a whole or not at all: the
// content goes to a temporary file in the same folder, is flushed to disk,
// and is then renamed over `path`. The file is readable by its owner only.
bool writeFileAtomically(const std::string& path, const std::string& content, std::string& error);
// Removes the temporary files of writeFileAtomically() in the folder `dir`
// ("<file>.tmp-<process id>") that a process ended before renaming, as a
// kill during a registration leaves them: they hold what the data files
// hold (password digests, identity numbers). Files of another process
// that still runs are left alone; those of this process are stale, as it
// calls this before it stores anything. Answers the names of the files
// removed.
std::vector<std::string> removeStaleTemporaryFiles(const std::string& dir);

Json ok(Json data);
Json refused(const std::string& message);
Json invalid(const std::string& message);
Reply reply(Json body);

inline const std::string kExpiredMessage = "用户登录已过期，请重新登录";
constexpr double kSmsCodeLifetimeSeconds = 300;

}  // namespace sample::detail
