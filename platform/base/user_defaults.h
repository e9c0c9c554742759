#pragma once
// The user defaults: a few small values that outlive the process (the
// first-launch flags, the remembered user name, page notifications). Kept in
// a JSON file, by default $XDG_CONFIG_HOME/shebao/defaults.json (the setting
// "defaults.path" names another). The file is read on first use and written
// after every change, atomically (a new file renamed over the old, the file
// and then its folder flushed to disk) and readable by its owner only. A
// missing or malformed file reads as empty. Temporary files that a process
// killed during a write left behind are removed when the file is read.
// Values that belong together are written as one change with apply().
// Thread-safe.

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

class UserDefaults {
public:
    static UserDefaults& standard();

    // A flag; false when unset. A stored text reads true when it is "YES",
    // "true" or "1" (any case), a stored number when it is not 0.
    bool boolForKey(std::string_view key) const;
    void setBool(std::string_view key, bool value);

    // A stored text, or a stored number as its decimal text; none otherwise.
    std::optional<std::string> stringForKey(std::string_view key) const;
    void setString(std::string_view key, std::string value);

    // Bytes stored with setData; none otherwise.
    std::optional<std::string> dataForKey(std::string_view key) const;
    void setData(std::string_view key, std::string bytes);

    // Several changes that reach the file together: after a crash the file
    // holds all of them or none.
    class Changes {
    public:
        Changes& setBool(std::string_view key, bool value);
        Changes& setString(std::string_view key, std::string value);
        Changes& remove(std::string_view key);

    private:
        friend class UserDefaults;
        std::vector<std::pair<std::string, std::optional<nlohmann::json>>> edits_;
    };
    void apply(const Changes& changes);

    bool hasKey(std::string_view key) const;
    void removeObjectForKey(std::string_view key);
    // Every stored key, in order.
    std::vector<std::string> keys() const;

    // Writes the values to the file if a change is not written yet (a write
    // that failed is tried again). Answers whether the file holds the values.
    bool synchronize();

    // The file in use (after the first access).
    std::string path() const;

    // Forgets the values in memory; the next access reads the file named by
    // the settings then.
    void resetForTesting();

    // Tests watch each text written to the file (nullptr: none).
    void setWriteObserverForTesting(std::function<void(const std::string&)> observer);

private:
    void ensureLoaded() const;
    void changed();
    bool writeLocked();

    mutable std::mutex mutex_;
    mutable nlohmann::json values_ = nlohmann::json::object();
    mutable bool loaded_ = false;
    mutable std::string path_;
    bool dirty_ = false;
    std::function<void(const std::string&)> writeObserver_;
};

}  // namespace platform
