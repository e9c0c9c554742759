/*
 * Implements the shared helpers. Tolerant readers turn absent or mistyped JSON into "" or a shared
 * null, and text checks cover months, identity numbers, phones and password lengths. Money is
 * computed exactly in integer cents and parts per million. Files are written whole or not at all,
 * with cleanup of leftovers, and the answer builders live here too. Handlers can chain member()
 * calls on data of any shape without checking it first.
 */
#include "sample-server/agency_support.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <filesystem>

#include "platform/base/files.h"

namespace sample::detail {

std::string text(const Json& params, const char* key) {
    if (!params.is_object()) return "";
    auto it = params.find(key);
    if (it == params.end()) return "";
    if (it->is_string()) return it->get<std::string>();
    // Whole numbers go through long long, so 5 becomes "5"; other numbers use dump(), so 2.5 gives
    // "2.5".
    if (it->is_number_integer()) return std::to_string(it->get<long long>());
    if (it->is_number()) return it->dump();
    if (it->is_boolean()) return it->get<bool>() ? "true" : "false";
    return "";
}

const Json& member(const Json& object, const char* key) {
    // One static null is shared by every miss, so the returned reference outlives the call.
    static const Json none;
    if (!object.is_object()) return none;
    auto it = object.find(key);
    return it == object.end() ? none : *it;
}

std::string textOr(const Json& object, const char* key, const std::string& fallback) {
    const Json& value = member(object, key);
    return value.is_string() ? value.get<std::string>() : fallback;
}

long long integerOr(const Json& object, const char* key, long long fallback) {
    const Json& value = member(object, key);
    return value.is_number_integer() ? value.get<long long>() : fallback;
}

bool allDigits(const std::string& s, size_t length) {
    return s.size() == length && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

long positiveNumber(const std::string& text, size_t digits, long fallback) {
    if (text.empty()) return fallback;
    // Text that is too long or not all digits gives -1, not fallback, so callers can tell absent
    // from bad: "0" gives -1, "" gives fallback and "12" gives 12.
    if (text.size() > digits || !allDigits(text, text.size())) return -1;
    long value = std::stol(text);
    return value >= 1 ? value : -1;
}

Json pageOf(const Json& list, long page, long pageSize) {
    Json items = Json::array();
    // Page 2 at 10 a page covers indexes 10 to 19, stopping at the list's end; a page past the end
    // is empty.
    for (long i = (page - 1) * pageSize; i < page * pageSize && i < static_cast<long>(list.size()); ++i) {
        items.push_back(list[static_cast<size_t>(i)]);
    }
    return items;
}

bool isMonth(const std::string& s) {
    if (!allDigits(s, 6)) return false;
    // The year may be any four digits; only the last two, the month, are checked, so "202313"
    // fails.
    int month = std::stoi(s.substr(4));
    return month >= 1 && month <= 12;
}

bool isValidIdno(const std::string& s) {
    // Accepts fifteen digits, or seventeen digits followed by a final letter or digit; no checksum
    // is computed.
    if (allDigits(s, 15)) return true;
    if (s.size() != 18 || !allDigits(s.substr(0, 17), 17)) return false;
    char last = s.back();
    return std::isalnum(static_cast<unsigned char>(last)) != 0;
}

bool isMobile(const std::string& s) { return allDigits(s, 11) && s[0] == '1'; }

size_t characters(const std::string& s) {
    return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) {
        // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), that is, each lead
        // byte and each ASCII byte.
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

bool validPasswordLength(const std::string& password) {
    size_t n = characters(password);
    return n >= 6 && n <= 20;
}

std::string maskTel(const std::string& tel) {
    // Numbers shorter than seven are hidden entirely; otherwise the first three and last four
    // remain, so 12345678901 gives 123****8901.
    if (tel.size() < 7) return "****";
    return tel.substr(0, 3) + "****" + tel.substr(tel.size() - 4);
}

bool parseCents(const std::string& s, long long& cents) {
    if (s.empty() || s.size() > 15) return false;
    size_t dot = s.find('.');
    std::string whole = s.substr(0, dot);
    std::string fraction = dot == std::string::npos ? "" : s.substr(dot + 1);
    // Rejects a missing whole part, a trailing dot and more than two decimals; "1234.5" has its
    // fraction padded to 50, giving 123450 cents.
    if (whole.empty() || fraction.size() > 2 || (dot != std::string::npos && fraction.empty())) return false;
    if (!allDigits(whole, whole.size()) || !allDigits(fraction, fraction.size())) return false;
    while (fraction.size() < 2) fraction += '0';
    cents = std::stoll(whole) * 100 + std::stoll(fraction);
    return true;
}

long long parsePpm(const std::string& s) {
    size_t dot = s.find('.');
    std::string whole = s.substr(0, dot);
    std::string fraction = dot == std::string::npos ? "" : s.substr(dot + 1);
    // Decimals beyond six are cut, not rounded: "0.098" gives 98000, and any malformed text gives
    // 0.
    fraction = fraction.substr(0, 6);
    while (fraction.size() < 6) fraction += '0';
    if (whole.empty()) whole = "0";
    if (!allDigits(whole, whole.size()) || !allDigits(fraction, 6)) return 0;
    return std::stoll(whole) * 1000000 + std::stoll(fraction);
}

// Rounds half up for non-negative amounts: 1000 cents at 98000 ppm is 98,000,000 plus 500,000,
// divided by a million, which gives 98 cents.
long long applyRate(long long cents, long long ppm) { return (cents * ppm + 500000) / 1000000; }

std::string formatCents(long long cents) {
    char buffer[32];
    // The remainder supplies the two decimals, so 123450 prints as 1234.50.
    std::snprintf(buffer, sizeof buffer, "%lld.%02lld", cents / 100, cents % 100);
    return buffer;
}

bool readJsonFile(const std::string& path, Json& value, std::string& error) {
    auto content = platform::readWholeFile(path);
    if (!content) {
        error = "cannot read data file " + path;
        return false;
    }
    // Parsing with exceptions off marks bad input as discarded instead of throwing.
    value = Json::parse(*content, nullptr, false);
    if (value.is_discarded() || !value.is_object()) {
        error = "malformed data file " + path + ": not a JSON object";
        return false;
    }
    return true;
}

namespace {

// Writes the whole of `content` to `fd`; false (errno telling why) when it
// cannot.
bool writeAll(int fd, const std::string& content) {
    size_t written = 0;
    while (written < content.size()) {
        ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        // An interrupted write is retried, while a zero-byte write counts as a failure so the loop
        // cannot spin.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        written += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool writeFileAtomically(const std::string& path, const std::string& content, std::string& error) {
    // The process id in the name keeps two processes from sharing a temporary file and lets
    // removeStaleTemporaryFiles find its owner.
    std::string temporary = path + ".tmp-" + std::to_string(::getpid());
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot write " + temporary + ": " + std::strerror(errno);
        return false;
    }
    bool ok = writeAll(fd, content) && ::fsync(fd) == 0;
    // errno is saved before close, which may overwrite it, so the message reports the first
    // failure.
    int savedErrno = errno;
    ok = ::close(fd) == 0 && ok;
    // The rename happens only after the data is flushed and closed; on any failure the temporary
    // file is unlinked and path is left as it was.
    if (ok && ::rename(temporary.c_str(), path.c_str()) == 0) return true;
    error = "cannot write " + path + ": " + std::strerror(ok ? errno : savedErrno);
    ::unlink(temporary.c_str());
    return false;
}

namespace {

// The process id at the end of "<file>.tmp-<id>"; 0 when the name is not one.
pid_t temporaryFileOwner(const std::string& name) {
    const size_t mark = name.rfind(".tmp-");
    // A name that begins with ".tmp-" has no file part before the mark, so it is not counted.
    if (mark == std::string::npos || mark == 0) return 0;
    const std::string digits = name.substr(mark + 5);
    if (digits.empty() || digits.size() > 9 || !allDigits(digits, digits.size())) return 0;
    return static_cast<pid_t>(std::stol(digits));
}

// Signal 0 only probes for the process; EPERM means it exists but belongs to another user.
bool processRuns(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

}  // namespace

std::vector<std::string> removeStaleTemporaryFiles(const std::string& dir) {
    namespace fs = std::filesystem;
    std::vector<std::string> removed;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        const pid_t owner = temporaryFileOwner(name);
        // A folder or link of that name is none of ours.
        if (owner <= 0 || !entry.is_regular_file(ec) || entry.is_symlink(ec)) continue;
        if (owner != ::getpid() && processRuns(owner)) continue;
        if (fs::remove(entry.path(), ec)) removed.push_back(name);
    }
    return removed;
}

Json ok(Json data) { return envelope(0, "", std::move(data)); }
Json refused(const std::string& message) { return envelope(1, message, nullptr); }
Json invalid(const std::string& message) { return envelope(-1, message, nullptr); }

Reply reply(Json body) {
    Reply r;
    r.body = std::move(body);
    return r;
}

Json listIn(const Json& value) { return value.is_array() ? value : Json::array(); }

Json wrap(Json list, const char* key) {
    Json data = Json::object();
    data[key] = std::move(list);
    return data;
}

bool inList(const Json& list, const std::string& value) {
    if (!list.is_array()) return false;
    return std::any_of(list.begin(), list.end(), [&](const Json& v) { return v.is_string() && v == value; });
}

}  // namespace sample::detail
