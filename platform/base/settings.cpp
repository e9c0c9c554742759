/*
 * Resolves dotted keys to text by trying set() overrides, then command-line flags, then SHEBAO_
 * environment variables, then a JSON file flattened into dotted keys, then a built-in table. Each
 * public method takes mutex_ once and then calls the private lookup chain, which assumes the lock
 * is held. The file is read lazily, by the first lookup that gets past the environment. Naming
 * "settings.file" through set, unset or setFlag marks the file unread, so the next lookup reads
 * the new path. Each change to a layer other than the environment bumps generation_.
 */
#include "platform/base/settings.h"

#include <nlohmann/json.hpp>

#include <cstdlib>

#include "platform/base/files.h"
#include "platform/base/log.h"
#include "platform/base/text.h"

namespace platform {

namespace {

// Kept until the process ends (never destroyed): a worker's request may still
// read a setting while the process exits.
const std::map<std::string, std::string, std::less<>>& builtInDefaults() {
    static const auto* defaults = new std::map<std::string, std::string, std::less<>>{
        {"server.scheme", "http"},
        {"server.host", "127.0.0.1"},
        {"server.port", "9500"},
        {"server.path", "/qv-mobile-server-www/"},
        // Empty: the connection test probes the server's own host.
        {"server.probe_host", ""},
        {"server.timeout", "30.0000001"},
        // Empty: $XDG_CONFIG_HOME/shebao/defaults.json.
        {"defaults.path", ""},
        // The 8-byte DES key that protects the registration password; the
        // agency's server must use the same one.
        {"crypto.des_key", "shebao91"},
        {"stats.app_id", "a05c7e2b4d"},
        {"stats.channel", "91"},
        // The store page opened by "update now"; a deployment sets its own.
        {"app.store_url", "https://apps.example.com/shebao"},
        // The application's version and build number as the pages read them.
        {"app.version", "2.0"},
        {"app.build", "1"},
        // The name the desktop shows over the application's notifications.
        {"app.name", "社保"},
        // The map: no tile server unless one is set (the map then draws
        // its coordinate grid); the geocoding service of the demo server.
        {"map.tile_url", ""},
        {"map.geocoder_url", "http://127.0.0.1:9500/geocoder/reverse"},
        {"screen.width", "375"},
        {"screen.height", "667"},
        {"screen.scale", "2"},
    };
    // The same leaked map is answered on every call, so callers may keep references into it.
    return *defaults;
}

// Only ASCII A-Z is folded; other bytes, including UTF-8 sequences, pass through unchanged.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Answers a copy of the value, so the caller may keep it after the lock is released.
std::optional<std::string> find(const std::map<std::string, std::string, std::less<>>& layer,
                                std::string_view key) {
    auto it = layer.find(key);
    if (it == layer.end()) return std::nullopt;
    return it->second;
}

// Nested objects join their keys with '.': {"server": {"port": 9500}} yields "server.port" =
// "9500". An empty prefix keeps a top-level key from starting with '.'.
void flatten(const nlohmann::json& value, const std::string& prefix,
             std::map<std::string, std::string, std::less<>>& out) {
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it)
            flatten(it.value(), prefix.empty() ? it.key() : prefix + "." + it.key(), out);
    } else if (value.is_string()) {
        out[prefix] = value.get<std::string>();
    } else if (value.is_boolean()) {
        out[prefix] = value.get<bool>() ? "true" : "false";
    } else if (value.is_number()) {
        // Compact dump with no indent, so 9500 stays "9500" and 2.5 stays "2.5". parseNumber and
        // parseInteger later read this text like any other layer's value.
        out[prefix] = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    // Lists and nulls are no settings.
}

}  // namespace

Settings& settings() {
    static Settings* instance = new Settings();  // reached until the process ends
    return *instance;
}

std::string configDirectory() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // An empty XDG_CONFIG_HOME is treated as unset. With HOME also unset or empty, the result is
    // "./.config/shebao", relative to the working directory.
    if (xdg && *xdg) return std::string(xdg) + "/shebao";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.config/shebao";
}

// Characters other than '.' and a-z are copied as they are, so "map.tile_url" and "map_tile.url"
// both become SHEBAO_MAP_TILE_URL.
std::string Settings::environmentName(std::string_view key) {
    std::string name = "SHEBAO_";
    for (char c : key) {
        if (c == '.')
            name += '_';
        else if (c >= 'a' && c <= 'z')
            name += static_cast<char>(c - 'a' + 'A');
        else
            name += c;
    }
    return name;
}

std::optional<std::string> Settings::lookupAboveFile(std::string_view key) const {
    if (auto v = find(overrides_, key)) return v;
    if (auto v = find(flags_, key)) return v;
    // The environment is read again on every lookup; nothing is cached.
    if (const char* env = std::getenv(environmentName(key).c_str())) return std::string(env);
    return std::nullopt;
}

void Settings::ensureFileLoaded() const {
    if (fileLoaded_) return;
    // The path comes only from layers above the file, so a settings file cannot name another
    // settings file.
    std::string path = lookupAboveFile("settings.file").value_or("");
    if (path.empty()) path = configDirectory() + "/settings.json";
    loadFileLocked(path);
}

bool Settings::loadFileLocked(const std::string& path) const {
    // The layer is cleared and marked loaded before the read. A missing or malformed file
    // therefore leaves the layer empty and is not retried until "settings.file" changes or
    // resetForTesting runs.
    file_.clear();
    fileLoaded_ = true;
    filePath_ = path;
    // Bumped even when the read then fails, because the layer was dropped either way.
    generation_.fetch_add(1, std::memory_order_release);
    auto text = readWholeFile(path);
    if (!text) return false;
    auto json = nlohmann::json::parse(*text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        log("settings: ignoring malformed settings file " + path);
        return false;
    }
    flatten(json, "", file_);
    return true;
}

// Layers above the file are tried first, so a key they answer never triggers the file read.
std::optional<std::string> Settings::lookup(std::string_view key) const {
    if (auto v = lookupAboveFile(key)) return v;
    ensureFileLoaded();
    if (auto v = find(file_, key)) return v;
    return find(builtInDefaults(), key);
}

std::string Settings::string(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return lookup(key).value_or("");
}

bool Settings::has(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return lookup(key).has_value();
}

double Settings::number(std::string_view key, double fallback) const {
    std::lock_guard lock(mutex_);
    auto value = lookup(key);
    if (!value) return fallback;
    return parseNumber(*value).value_or(fallback);
}

long long Settings::integer(std::string_view key, long long fallback) const {
    std::lock_guard lock(mutex_);
    auto value = lookup(key);
    if (!value) return fallback;
    return parseInteger(*value).value_or(fallback);
}

bool Settings::boolean(std::string_view key, bool fallback) const {
    std::lock_guard lock(mutex_);
    auto value = lookup(key);
    if (!value) return fallback;
    // Surrounding spaces and case are ignored: " Yes " reads true. Text such as "2" gives
    // fallback.
    std::string v = lower(trim(*value));
    if (v == "true" || v == "yes" || v == "on" || v == "1") return true;
    if (v == "false" || v == "no" || v == "off" || v == "0") return false;
    return fallback;
}

void Settings::set(std::string key, std::string value) {
    std::lock_guard lock(mutex_);
    // Clearing fileLoaded_ makes the next lookup resolve the file path again. The old file's
    // values stay until then.
    if (key == "settings.file") fileLoaded_ = false;
    overrides_[std::move(key)] = std::move(value);
    generation_.fetch_add(1, std::memory_order_release);
}

void Settings::unset(std::string_view key) {
    std::lock_guard lock(mutex_);
    if (key == "settings.file") fileLoaded_ = false;
    auto it = overrides_.find(key);
    // Removing an absent key is no error, and generation still changes.
    if (it != overrides_.end()) overrides_.erase(it);
    generation_.fetch_add(1, std::memory_order_release);
}

void Settings::setFlag(std::string key, std::string value) {
    std::lock_guard lock(mutex_);
    if (key == "settings.file") fileLoaded_ = false;
    flags_[std::move(key)] = std::move(value);
    generation_.fetch_add(1, std::memory_order_release);
}

std::vector<std::string> Settings::parseCommandLine(int argc, const char* const* argv) {
    std::vector<std::string> rest;
    auto assign = [&](std::string_view pair) {
        size_t eq = pair.find('=');
        // A pair with no '=' or with an empty key ("=x") is refused. An empty value ("key=") is
        // accepted and sets "".
        if (eq == std::string_view::npos || eq == 0) return false;
        setFlag(std::string(pair.substr(0, eq)), std::string(pair.substr(eq + 1)));
        return true;
    };
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i] ? argv[i] : "";
        // If the pair after "--set" is refused, "--set" falls through to the other arguments and
        // the refused text is handled as the next argument on its own. A trailing "--set" with
        // nothing after it also goes there.
        if (arg == "--set" && i + 1 < argc && assign(argv[i + 1])) {
            ++i;
        } else if (arg.rfind("--set=", 0) == 0 && assign(arg.substr(6))) {
        } else if (arg == "--settings" && i + 1 < argc) {
            setFlag("settings.file", argv[++i]);
        } else if (arg.rfind("--settings=", 0) == 0) {
            // 11 is the length of "--settings=". "--settings=" with nothing after it names an
            // empty path, and ensureFileLoaded then uses the default file.
            setFlag("settings.file", std::string(arg.substr(11)));
        } else {
            rest.emplace_back(arg);
        }
    }
    return rest;
}

bool Settings::loadFile(const std::string& path) {
    std::lock_guard lock(mutex_);
    return loadFileLocked(path);
}

std::string Settings::filePath() const {
    std::lock_guard lock(mutex_);
    return filePath_;
}

// Environment variables are not touched, so they still apply after a reset.
void Settings::resetForTesting() {
    std::lock_guard lock(mutex_);
    overrides_.clear();
    flags_.clear();
    file_.clear();
    fileLoaded_ = false;
    filePath_.clear();
    generation_.fetch_add(1, std::memory_order_release);
}

}  // namespace platform
