#include "platform/base/user_defaults.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/base/log.h"
#include "platform/base/settings.h"

namespace platform {

namespace {

using json = nlohmann::json;

// Bytes are kept as {"data": "<hex>"} so any byte survives the JSON text.
constexpr const char* kDataKey = "data";

std::string toHex(std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 0xF];
    }
    return out;
}

std::optional<std::string> fromHex(std::string_view hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); i += 2) {
        int hi = nibble(hex[i]), lo = nibble(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi << 4 | lo);
    }
    return out;
}

bool isData(const json& v) {
    return v.is_object() && v.size() == 1 && v.contains(kDataKey) && v[kDataKey].is_string();
}

std::string parentOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Creates `dir` and its missing parents, owner-only.
void makeDirectories(const std::string& dir) {
    if (dir.empty() || dir == "/" || dir == ".") return;
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0) return;
    makeDirectories(parentOf(dir));
    ::mkdir(dir.c_str(), 0700);
}

bool writeFileAtomically(const std::string& path, const std::string& content) {
    makeDirectories(parentOf(path));
    std::string temp = path + ".XXXXXX";
    int fd = ::mkstemp(temp.data());  // created 0600
    if (fd < 0) return false;
    const char* p = content.data();
    size_t left = content.size();
    bool ok = true;
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    ok = ok && ::fchmod(fd, 0600) == 0 && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

}  // namespace

UserDefaults& UserDefaults::standard() {
    static UserDefaults* instance = new UserDefaults();  // reached until the process ends
    return *instance;
}

void UserDefaults::ensureLoaded() const {
    if (loaded_) return;
    loaded_ = true;
    path_ = settings().string("defaults.path");
    if (path_.empty()) path_ = configDirectory() + "/defaults.json";
    values_ = json::object();
    std::ifstream in(path_, std::ios::binary);
    if (!in) return;
    std::stringstream buffer;
    buffer << in.rdbuf();
    json parsed = json::parse(buffer.str(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        log("user defaults: the stored file is unreadable; starting empty");
        return;
    }
    values_ = std::move(parsed);
}

bool UserDefaults::boolForKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    ensureLoaded();
    auto it = values_.find(key);
    if (it == values_.end()) return false;
    if (it->is_boolean()) return it->get<bool>();
    if (it->is_number()) return it->get<double>() != 0;
    if (it->is_string()) {
        std::string s = it->get<std::string>();
        for (char& c : s)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return s == "yes" || s == "true" || s == "1";
    }
    return false;
}

void UserDefaults::setBool(std::string_view key, bool value) {
    std::lock_guard lock(mutex_);
    ensureLoaded();
    values_[std::string(key)] = value;
    changed();
}

std::optional<std::string> UserDefaults::stringForKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    ensureLoaded();
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number())
        return it->dump(-1, ' ', false, json::error_handler_t::replace);
    return std::nullopt;
}

void UserDefaults::setString(std::string_view key, std::string value) {
    std::lock_guard lock(mutex_);
    ensureLoaded();
    values_[std::string(key)] = std::move(value);
    changed();
}

std::optional<std::string> UserDefaults::dataForKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    ensureLoaded();
    auto it = values_.find(key);
    if (it == values_.end() || !isData(*it)) return std::nullopt;
    return fromHex((*it)[kDataKey].get<std::string>());
}

void UserDefaults::setData(std::string_view key, std::string bytes) {
    std::lock_guard lock(mutex_);
    ensureLoaded();
    values_[std::string(key)] = json{{kDataKey, toHex(bytes)}};
    changed();
}

bool UserDefaults::hasKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    ensureLoaded();
    return values_.find(key) != values_.end();
}

void UserDefaults::removeObjectForKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    ensureLoaded();
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    changed();
}

std::vector<std::string> UserDefaults::keys() const {
    std::lock_guard lock(mutex_);
    ensureLoaded();
    std::vector<std::string> out;
    for (auto it = values_.begin(); it != values_.end(); ++it) out.push_back(it.key());
    return out;
}

void UserDefaults::changed() {
    dirty_ = true;
    writeLocked();
}

bool UserDefaults::writeLocked() {
    if (!dirty_) return true;
    std::string text = values_.dump(2, ' ', false, json::error_handler_t::replace);
    text += '\n';
    if (!writeFileAtomically(path_, text)) {
        // The path may hold the user's name; the values never appear here.
        log(std::string("user defaults: could not write the file: ") + std::strerror(errno));
        return false;
    }
    dirty_ = false;
    return true;
}

bool UserDefaults::synchronize() {
    std::lock_guard lock(mutex_);
    ensureLoaded();
    return writeLocked();
}

std::string UserDefaults::path() const {
    std::lock_guard lock(mutex_);
    return path_;
}

void UserDefaults::resetForTesting() {
    std::lock_guard lock(mutex_);
    values_ = json::object();
    loaded_ = false;
    dirty_ = false;
    path_.clear();
}

}  // namespace platform
