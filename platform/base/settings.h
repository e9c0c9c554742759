#pragma once
// Settings: every value that a deployment may change (server address, time
// outs, keys, paths). Values are texts looked up by dotted keys in layers,
// the strongest first:
//
//   set()                 (tests)
//   command-line flags    (--set key=value, or setFlag() for a program's own flags)
//   environment           SHEBAO_ + the key upper-cased, '.' -> '_'
//                         ("server.host" -> SHEBAO_SERVER_HOST)
//   settings file         JSON object, nested objects join with '.':
//                         {"server": {"host": "10.0.0.2", "port": 9500}}
//   built-in defaults
//
// The settings file is the setting "settings.file" (from any layer above the
// file), else $XDG_CONFIG_HOME/shebao/settings.json. A missing file is no
// error; a malformed one is logged and ignored. Thread-safe.

#include <mutex>
#include <map>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Settings {
public:
    // The value, or "" when no layer has one.
    std::string string(std::string_view key) const;
    // The value as a decimal number / integer / flag; `fallback` when unset or
    // not readable as one. Flags read true/yes/on/1 and false/no/off/0.
    double number(std::string_view key, double fallback) const;
    long long integer(std::string_view key, long long fallback) const;
    bool boolean(std::string_view key, bool fallback) const;
    // True when some layer (defaults included) has the key.
    bool has(std::string_view key) const;

    // The strongest layer.
    void set(std::string key, std::string value);
    void unset(std::string_view key);

    // The command-line layer.
    void setFlag(std::string key, std::string value);
    // Takes "--set key=value", "--set=key=value" and "--settings FILE" (or
    // "--settings=FILE", naming the settings file) into the command-line
    // layer; answers the other arguments, in order, without argv[0].
    std::vector<std::string> parseCommandLine(int argc, const char* const* argv);

    // Reads `path` as the settings file now, in place of any earlier one.
    // Answers false when it is missing or malformed (the file layer is then
    // empty).
    bool loadFile(const std::string& path);
    // The settings file read last ("" before the first lookup).
    std::string filePath() const;

    // Forgets set(), flags and the file layer; the file is read again on the
    // next lookup.
    void resetForTesting();

    // Changes whenever a layer other than the environment changes (set,
    // unset, flags, the file read or dropped). A reader that keeps what it
    // derived from settings compares it to know when to derive again; it
    // takes the environment as the process was started with it.
    std::uint64_t generation() const { return generation_.load(std::memory_order_acquire); }

    // "server.host" -> "SHEBAO_SERVER_HOST".
    static std::string environmentName(std::string_view key);

private:
    std::optional<std::string> lookup(std::string_view key) const;
    std::optional<std::string> lookupAboveFile(std::string_view key) const;
    void ensureFileLoaded() const;
    bool loadFileLocked(const std::string& path) const;

    mutable std::mutex mutex_;
    std::map<std::string, std::string, std::less<>> overrides_;
    std::map<std::string, std::string, std::less<>> flags_;
    mutable std::map<std::string, std::string, std::less<>> file_;
    mutable bool fileLoaded_ = false;
    mutable std::string filePath_;
    mutable std::atomic<std::uint64_t> generation_{1};
};

Settings& settings();

// The application's folder for its own files: $XDG_CONFIG_HOME/shebao, or
// $HOME/.config/shebao when XDG_CONFIG_HOME is unset. It may not exist yet.
std::string configDirectory();

}  // namespace platform
