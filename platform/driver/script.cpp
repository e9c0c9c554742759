/*
 * Runs a line-based script of UI steps against a Driver. run splits the text into lines, skips
 * blank lines and lines starting with '#', and hands each remaining line to step, which dispatches
 * on the first word; lines starting with page go on to pageStep. After each successful step the
 * main loop runs until idle, the optional hook_ sees every executed step, and the first failure
 * ends the run with its line number. Arguments are read by small helpers for quoted texts,
 * unsigned numbers and @X,Y points.
 */
#include "platform/driver/script.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/base/files.h"

namespace ui {
namespace {

// Removes spaces, tabs and carriage returns at both ends, so files with CRLF line endings parse
// the same as others.
std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// Reads a double-quoted text with \" \\ \n escapes; answers false when the
// argument is not exactly one such text.
bool quoted(const std::string& arg, std::string& out) {
    if (arg.size() < 2 || arg.front() != '"') return false;
    out.clear();
    for (size_t i = 1; i < arg.size(); ++i) {
        char c = arg[i];
        if (c == '\\' && i + 1 < arg.size()) {
            char n = arg[++i];
            out.push_back(n == 'n' ? '\n' : n == 't' ? '\t' : n);
        } else if (c == '"') {
            return i + 1 == arg.size();
        } else {
            out.push_back(c);
        }
    }
    return false;
}

// Only digits and '.' are accepted, so signs, exponents and spaces are refused; callers that allow
// negative values strip the '-' themselves. For example, "1.2.3" fails because strtod stops at the
// second '.', and "." fails because strtod reads nothing.
bool number(const std::string& arg, double& out) {
    if (arg.empty()) return false;
    for (char c : arg) {
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.')) return false;
    }
    errno = 0;
    char* end = nullptr;
    out = std::strtod(arg.c_str(), &end);
    return errno == 0 && end && *end == '\0' && std::isfinite(out);
}

// "@X,Y": a window point.
bool windowPoint(const std::string& s, Point& p) {
    // "@10, 20" gives x 10 and y 20, since both halves are trimmed. A missing comma or a negative
    // coordinate fails.
    size_t comma = s.find(',');
    return s.size() > 1 && s[0] == '@' && comma != std::string::npos && number(trim(s.substr(1, comma - 1)), p.x) &&
           number(trim(s.substr(comma + 1)), p.y);
}

// A step waits at most a day: the clocks count time in integers.
constexpr double kLongestWait = 86400;

}  // namespace

// The command is the text before the first space or tab; the argument is the trimmed rest of the
// line.
DriverResult Script::step(const std::string& line) {
    size_t space = line.find_first_of(" \t");
    std::string command = line.substr(0, space);
    std::string arg = space == std::string::npos ? std::string{} : trim(line.substr(space));
    std::string text;
    double seconds = 0;

    if (command == "tap") {
        if (!arg.empty() && arg[0] == '#') {
            double tag = 0;
            // Tags must be whole, non-negative numbers that fit in an int; for example, "#12" taps
            // tag 12, and "#1.5" is refused.
            if (!number(arg.substr(1), tag) || tag != std::floor(tag) || tag > std::numeric_limits<int>::max())
                return DriverResult::failure("tap: bad tag " + arg);
            return driver_.tapTag(static_cast<int>(tag));
        }
        if (!arg.empty() && arg[0] == '@') {
            // A point of the window in points, for controls that show only a picture.
            size_t comma = arg.find(',');
            double x = 0, y = 0;
            if (comma == std::string::npos || !number(trim(arg.substr(1, comma - 1)), x) ||
                !number(trim(arg.substr(comma + 1)), y)) {
                return DriverResult::failure("tap: bad point " + arg);
            }
            return driver_.tapAt(Point{x, y});
        }
        if (!quoted(arg, text)) return DriverResult::failure("tap: expected \"TEXT\", #TAG or @X,Y");
        return driver_.tapText(text);
    }
    if (command == "drag") {
        // drag @X,Y @X,Y: a finger from one window point to the other.
        size_t second = arg.find('@', 1);
        Point from, to;
        if (second == std::string::npos || !windowPoint(trim(arg.substr(0, second)), from) ||
            !windowPoint(trim(arg.substr(second)), to))
            return DriverResult::failure("drag: expected @X,Y @X,Y");
        return driver_.drag(from, to);
    }
    if (command == "key") {
        if (!quoted(arg, text)) return DriverResult::failure("key: expected \"NAME\"");
        return driver_.key(text);
    }
    if (command == "wheel") {
        // wheel @X,Y N: N notches at a window point (negative: up).
        size_t sp = arg.find_first_of(" \t");
        Point at;
        double notches = 0;
        std::string count = sp == std::string::npos ? std::string{} : trim(arg.substr(sp));
        // number() refuses signs, so a leading '-' is taken off here and applied afterwards;
        // "wheel @100,200 -3" turns the wheel up 3 notches. Zero is refused. Counts above the
        // Driver's limit fail inside wheel().
        bool up = !count.empty() && count[0] == '-';
        if (sp == std::string::npos || !windowPoint(arg.substr(0, sp), at) || !number(count.substr(up ? 1 : 0), notches) ||
            notches == 0)
            return DriverResult::failure("wheel: expected @X,Y NOTCHES");
        return driver_.wheel(at, up ? -notches : notches);
    }
    if (command == "touchdown") {
        if (!quoted(arg, text)) return DriverResult::failure("touchdown: expected \"TEXT\"");
        return driver_.touchDownText(text);
    }
    if (command == "type") {
        if (!quoted(arg, text)) return DriverResult::failure("type: expected \"TEXT\"");
        return driver_.type(text);
    }
    if (command == "wait") {
        if (!number(arg, seconds)) return DriverResult::failure("wait: expected SECONDS");
        // The wait time is given to advance, which moves the manual clock or runs the loop for
        // that long in real time.
        if (seconds > kLongestWait) return DriverResult::failure("wait: at most 86400 seconds");
        driver_.advance(seconds);
        return DriverResult::success();
    }
    if (command == "idle") {
        if (!arg.empty()) return DriverResult::failure("idle takes nothing");
        driver_.idle();
        return DriverResult::success();
    }
    if (command == "expect") {
        if (!quoted(arg, text)) return DriverResult::failure("expect: expected \"TEXT\"");
        // Checks once, with a partial match and no waiting, unlike page expect.
        if (!driver_.showsText(text)) return DriverResult::failure("expect \"" + text + "\": not on screen");
        return DriverResult::success();
    }
    if (command == "page") return pageStep(arg);
    if (command == "waitfor") {
        size_t sp = arg.find_first_of(" \t");
        double limit = 0;
        // Expects "waitfor SECONDS "TEXT"", for example waitfor 5 "Done"; the limit is real time.
        if (sp == std::string::npos || !number(arg.substr(0, sp), limit) || !quoted(trim(arg.substr(sp)), text))
            return DriverResult::failure("waitfor: expected SECONDS \"TEXT\"");
        if (limit > kLongestWait) return DriverResult::failure("waitfor: at most 86400 seconds");
        return driver_.waitForText(text, limit);
    }
    if (command == "dump") {
        std::string path = arg;
        // An unquoted path is taken whole, spaces included; a path that starts with a quote must
        // be one quoted text.
        if (!path.empty() && path.front() == '"' && !quoted(arg, path)) return DriverResult::failure("dump: bad path");
        if (path.empty()) return DriverResult::failure("dump: expected PATH");
        if (!driver_.dumpToFile(path)) return DriverResult::failure("dump: cannot write " + path);
        return DriverResult::success();
    }
    return DriverResult::failure("unknown command \"" + command + "\"");
}

// page tap "TEXT" | page tap css "SELECTOR" | page type css "SELECTOR" "TEXT"
// page wait SECONDS "CONDITION" | page expect "TEXT" | page text PATH
DriverResult Script::pageStep(const std::string& line) {
    size_t space = line.find_first_of(" \t");
    std::string verb = line.substr(0, space);
    std::string rest = space == std::string::npos ? std::string{} : trim(line.substr(space));
    // Splits off the first word as head and leaves the trimmed remainder as tail.
    auto split = [](const std::string& s, std::string& head, std::string& tail) {
        size_t sp = s.find_first_of(" \t");
        head = s.substr(0, sp);
        tail = sp == std::string::npos ? std::string{} : trim(s.substr(sp));
    };
    // Two quoted texts in a row: "A" "B".
    auto twoQuoted = [](const std::string& s, std::string& a, std::string& b) {
        // Finds the closing quote of the first text by skipping each escaped character, then
        // parses both parts; for example, "#name" "Ann" gives a = #name and b = Ann. quoted()
        // itself checks that the first text opens with a quote.
        for (size_t i = 1; i < s.size(); ++i) {
            if (s[i] == '\\') {
                ++i;
                continue;
            }
            if (s[i] == '"') return quoted(s.substr(0, i + 1), a) && quoted(trim(s.substr(i + 1)), b);
        }
        return false;
    };
    std::string text, head, tail, selector;
    if (verb == "tap") {
        split(rest, head, tail);
        // Only the bare word css selects selector mode. Otherwise the whole rest must be one
        // quoted text, so a quoted "css" is matched as page text.
        if (head == "css") {
            if (!quoted(tail, selector)) return DriverResult::failure("page tap css: expected \"SELECTOR\"");
            return driver_.pageTap(selector, true);
        }
        if (!quoted(rest, text)) return DriverResult::failure("page tap: expected \"TEXT\" or css \"SELECTOR\"");
        return driver_.pageTap(text, false);
    }
    if (verb == "type") {
        split(rest, head, tail);
        if (head != "css" || !twoQuoted(tail, selector, text))
            return DriverResult::failure("page type: expected css \"SELECTOR\" \"TEXT\"");
        return driver_.pageType(selector, text);
    }
    if (verb == "wait") {
        split(rest, head, tail);
        double seconds = 0;
        if (!number(head, seconds) || !quoted(tail, text))
            return DriverResult::failure("page wait: expected SECONDS \"CONDITION\"");
        return driver_.pageWait(text, seconds);
    }
    if (verb == "expect") {
        if (!quoted(rest, text)) return DriverResult::failure("page expect: expected \"TEXT\"");
        // The page answers taps and typing on its own time: wait a while.
        std::string literal = nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        if (!driver_.pageWait("document.body && document.body.innerText.indexOf(" + literal + ") >= 0", 10))
            return DriverResult::failure("page expect \"" + text + "\": not in the page");
        return DriverResult::success();
    }
    if (verb == "text") {
        std::string path = rest;
        if (!path.empty() && path.front() == '"' && !quoted(rest, path)) return DriverResult::failure("page text: bad path");
        if (path.empty()) return DriverResult::failure("page text: expected PATH");
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        // The line is written even when there is no page (then only a newline). A file that fails
        // to open leaves the stream failed, so the check afterwards reports that case too.
        out << driver_.pageText() << '\n';
        if (!out) return DriverResult::failure("page text: cannot write " + path);
        return DriverResult::success();
    }
    return DriverResult::failure("page: unknown step \"" + verb + "\"");
}

ScriptResult Script::run(const std::string& text) {
    ScriptResult result;
    std::istringstream in(text);
    std::string raw;
    // Counts every physical line, blank and comment lines included, so the reported line number
    // matches the script file.
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        std::string line = trim(raw);
        if (line.empty() || line[0] == '#') continue;
        DriverResult r = step(line);
        // Ready work runs only after a successful step, so the next step sees its effects.
        if (r.ok) driver_.idle();
        ++result.steps;
        // The hook sees each executed step, the failing one included, before the run stops.
        if (hook_) hook_(number, line);
        if (!r.ok) {
            result.ok = false;
            result.line = number;
            result.reason = "line " + std::to_string(number) + ": " + r.reason;
            return result;
        }
    }
    return result;
}

ScriptResult Script::runFile(const std::string& path) {
    auto source = platform::readWholeFile(path);
    // A file that cannot be read fails before any step runs.
    if (!source) return {false, 0, "cannot read script " + path, 0};
    return run(*source);
}

}  // namespace ui
