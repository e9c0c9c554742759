/*
 * Keeps the defaults as one JSON object in memory behind one mutex. Every public accessor takes
 * the lock and then calls ensureLoaded, which on first use picks the path, removes leftover
 * temporaries and parses the file. Each setter edits the object and calls changed(), which marks
 * it dirty and writes the whole object through writeFileAtomically. A failed write leaves it
 * dirty, so synchronize() can retry it. Bytes are stored as a one-key object holding their hex
 * text.
 */
#include "platform/base/user_defaults.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/base/files.h"
#include "platform/base/log.h"
#include "platform/base/settings.h"
#include "platform/base/text.h"

namespace platform {

namespace {

using json = nlohmann::json;

// Bytes are kept as {"data": "<hex>"} so any byte survives the JSON text.
constexpr const char* kDataKey = "data";

// Matches only the exact shape setData writes: an object whose single key "data" holds a string.
// Any extra key makes it ordinary JSON, and dataForKey answers none.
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
    // Anything already at the path, even a plain file, ends the recursion. mkdir errors are not
    // checked, so a failure surfaces later when mkostemp cannot create the temporary file.
    if (::stat(dir.c_str(), &st) == 0) return;
    makeDirectories(parentOf(dir));
    ::mkdir(dir.c_str(), 0700);
}

std::string baseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A temporary file is named after the file, the writing process and six
// characters of mkstemp: "defaults.json.tmp.<pid>.XXXXXX".
std::string temporaryPrefix(const std::string& path) { return path + ".tmp." + std::to_string(::getpid()) + "."; }

// Accepts exactly six ASCII letters or digits, the characters mkstemp puts in place of XXXXXX.
bool isTemplateTail(std::string_view tail) {
    if (tail.size() != 6) return false;
    for (char c : tail) {
        bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum) return false;
    }
    return true;
}

// Whether `name` (in the file's folder) is a temporary file of the file
// `base` that no running writer owns: one of a process that has ended (or of
// this process, whose writes hold the lock), or one of the older naming
// "defaults.json.XXXXXX" that mkstemp created owner-only.
bool isStaleTemporary(const std::string& dir, const std::string& base, const std::string& name) {
    if (name.size() <= base.size() + 1 || name.compare(0, base.size(), base) != 0 || name[base.size()] != '.')
        return false;
    std::string_view rest = std::string_view(name).substr(base.size() + 1);
    if (rest.starts_with("tmp.")) {
        rest.remove_prefix(4);
        // The pid part must be one to nine digits, so it fits a long without overflow. For base
        // "defaults.json" and name "defaults.json.tmp.4321.a1B2c3", rest becomes "4321.a1B2c3",
        // giving dot 4, pid 4321 and tail "a1B2c3".
        size_t dot = rest.find('.');
        if (dot == std::string_view::npos || dot == 0 || dot > 9 || !isTemplateTail(rest.substr(dot + 1)))
            return false;
        long pid = 0;
        for (char c : rest.substr(0, dot)) {
            if (c < '0' || c > '9') return false;
            pid = pid * 10 + (c - '0');
        }
        if (pid == ::getpid()) return true;
        // kill with signal 0 only probes. ESRCH means no such process, so the file is stale; EPERM
        // (a live process of another user) or success keeps it.
        return pid <= 0 || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH);
    }
    // Older names carry no pid, so only a regular file with mode 0600 owned by this effective user
    // is taken as left by a writer.
    if (!isTemplateTail(rest)) return false;
    struct stat st {};
    if (::lstat((dir + "/" + name).c_str(), &st) != 0) return false;
    return S_ISREG(st.st_mode) && (st.st_mode & 0777) == 0600 && st.st_uid == ::geteuid();
}

// Removes the temporary files that writers killed during a write left.
void removeStaleTemporaries(const std::string& path) {
    std::string dir = parentOf(path);
    std::string base = baseName(path);
    DIR* folder = ::opendir(dir.c_str());
    if (!folder) return;
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(folder)) {
        std::string name = entry->d_name;
        if (isStaleTemporary(dir, base, name)) stale.push_back(std::move(name));
    }
    ::closedir(folder);
    for (const std::string& name : stale) ::unlink((dir + "/" + name).c_str());
}

// Flushes the folder, so that a rename in it survives a power cut.
bool syncFolder(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool writeFileAtomically(const std::string& path, const std::string& content) {
    makeDirectories(parentOf(path));
    // For pid 4321 this is "<path>.tmp.4321.XXXXXX"; mkostemp replaces the X's in place and
    // creates the file exclusively.
    std::string temp = temporaryPrefix(path) + "XXXXXX";
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);  // created 0600
    if (fd < 0) return false;
    const char* p = content.data();
    size_t left = content.size();
    bool ok = true;
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        // A signal interrupting write is retried. A zero-byte write counts as failure, so the loop
        // cannot spin.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // fchmod and fsync run only after a full write. close always runs, and its failure also fails
    // the write.
    ok = ok && ::fchmod(fd, 0600) == 0 && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    // The rename is the atomic step: a reader sees either the whole old file or the whole new one.
    if (ok) ok = ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        // errno is kept across unlink so the caller's log names the error that failed the write.
        int error = errno;
        ::unlink(temp.c_str());
        errno = error;
        return false;
    }
    // The new file is in place; a folder that cannot be flushed (some file
    // systems refuse) leaves it there all the same.
    syncFolder(parentOf(path));
    return true;
}

}  // namespace

UserDefaults& UserDefaults::standard() {
    // Allocated and never deleted, so the instance stays usable during static destruction at exit.
    static UserDefaults* instance = new UserDefaults();  // reached until the process ends
    return *instance;
}

void UserDefaults::ensureLoaded() const {
    if (loaded_) return;
    // Set before any reading, so a missing or malformed file is not read again on later calls;
    // only resetForTesting clears it.
    loaded_ = true;
    path_ = settings().string("defaults.path");
    if (path_.empty()) path_ = configDirectory() + "/defaults.json";
    values_ = json::object();
    // Runs under the lock before reading, so no write by this process can be in progress.
    removeStaleTemporaries(path_);
    auto text = readWholeFile(path_);
    if (!text) return;
    // Parsing without exceptions marks bad text as discarded. Valid JSON that is not an object is
    // refused too, and the next change overwrites the file.
    json parsed = json::parse(*text, nullptr, false);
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
    // Any nonzero number is true, e.g. 0.5 or -1.
    if (it->is_number()) return it->get<double>() != 0;
    if (it->is_string()) {
        std::string s = it->get<std::string>();
        // ASCII-only lowercasing, so "YES" and "True" match.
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
    return bytesOfHex((*it)[kDataKey].get<std::string>());
}

void UserDefaults::setData(std::string_view key, std::string bytes) {
    std::lock_guard lock(mutex_);
    ensureLoaded();
    values_[std::string(key)] = json{{kDataKey, hexText(bytes)}};
    changed();
}

UserDefaults::Changes& UserDefaults::Changes::setBool(std::string_view key, bool value) {
    edits_.emplace_back(std::string(key), json(value));
    return *this;
}

UserDefaults::Changes& UserDefaults::Changes::setString(std::string_view key, std::string value) {
    edits_.emplace_back(std::string(key), json(std::move(value)));
    return *this;
}

UserDefaults::Changes& UserDefaults::Changes::remove(std::string_view key) {
    edits_.emplace_back(std::string(key), std::nullopt);
    return *this;
}

void UserDefaults::apply(const Changes& changes) {
    std::lock_guard lock(mutex_);
    ensureLoaded();
    bool any = false;
    // Edits apply in order, so a later edit of the same key wins. A single changed() after the
    // loop means a single file write.
    for (const auto& [key, value] : changes.edits_) {
        if (value) {
            values_[key] = *value;
            any = true;
        } else if (auto it = values_.find(key); it != values_.end()) {
            values_.erase(it);
            any = true;
        }
    }
    if (any) changed();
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
    // The library's default JSON object keeps its keys in a std::map, so they come out sorted.
    for (auto it = values_.begin(); it != values_.end(); ++it) out.push_back(it.key());
    return out;
}

void UserDefaults::changed() {
    dirty_ = true;
    // Its result is ignored here; a failed write leaves dirty_ set for synchronize() to retry.
    writeLocked();
}

bool UserDefaults::writeLocked() {
    if (!dirty_) return true;
    // Indented by two spaces, with invalid UTF-8 in strings replaced rather than thrown on.
    std::string text = values_.dump(2, ' ', false, json::error_handler_t::replace);
    text += '\n';
    if (!writeFileAtomically(path_, text)) {
        // The path may hold the user's name; the values never appear here.
        log(std::string("user defaults: could not write the file: ") + std::strerror(errno));
        return false;
    }
    dirty_ = false;
    // The observer runs with mutex_ held, so it must not call back into this object: std::mutex is
    // not recursive.
    if (writeObserver_) writeObserver_(text);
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

void UserDefaults::setWriteObserverForTesting(std::function<void(const std::string&)> observer) {
    std::lock_guard lock(mutex_);
    writeObserver_ = std::move(observer);
}

}  // namespace platform
