/*
 * Records each configuration call and page view of a process-wide instance as a text line, in call
 * order, in a mutex-guarded list. It also tracks which pages are open, and startWithAppId marks
 * the kit started. The readers return copies, so other threads can keep recording while a copy is
 * read.
 */
#include "platform/kits/usage_stats.h"

#include <algorithm>

namespace kits {

UsageStatsKit& UsageStatsKit::shared() {
    static UsageStatsKit kit;
    return kit;
}

void UsageStatsKit::record(std::string event) {
    // Each setter funnels through here, so the order of events_ is the order in which the lock was
    // taken.
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
}

void UsageStatsKit::setCrashReportEnabled(bool enabled) {
    record(std::string("crash report ") + (enabled ? "on" : "off"));
}
void UsageStatsKit::setChannel(const std::string& channel) { record("channel " + channel); }
void UsageStatsKit::setLogStrategy(int strategy) { record("log strategy " + std::to_string(strategy)); }
void UsageStatsKit::setLogSendInterval(int interval) {
    record("log send interval " + std::to_string(interval));
}
void UsageStatsKit::setWifiOnly(bool wifiOnly) { record(std::string("wifi only ") + (wifiOnly ? "on" : "off")); }
void UsageStatsKit::setSessionResumeInterval(int seconds) {
    record("session resume interval " + std::to_string(seconds));
}
void UsageStatsKit::setAppVersion(const std::string& version) { record("app version " + version); }
void UsageStatsKit::setDebugLogEnabled(bool enabled) {
    record(std::string("debug log ") + (enabled ? "on" : "off"));
}

void UsageStatsKit::startWithAppId(const std::string& appId) {
    // Pushes directly, because calling record while holding mutex_ would lock the same std::mutex
    // twice.
    std::lock_guard lock(mutex_);
    started_ = true;
    events_.push_back("start " + appId);
}

void UsageStatsKit::beginLogPageView(const std::string& page) {
    std::lock_guard lock(mutex_);
    events_.push_back("page begin " + page);
    openPages_.push_back(page);
}

void UsageStatsKit::endLogPageView(const std::string& page) {
    std::lock_guard lock(mutex_);
    events_.push_back("page end " + page);
    // Only the first matching open page is removed: a page begun twice stays open until ended
    // twice. Ending a page never begun only records the event.
    auto it = std::find(openPages_.begin(), openPages_.end(), page);
    if (it != openPages_.end()) openPages_.erase(it);
}

bool UsageStatsKit::isStarted() const {
    std::lock_guard lock(mutex_);
    return started_;
}

std::vector<std::string> UsageStatsKit::events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

std::vector<std::string> UsageStatsKit::openPages() const {
    std::lock_guard lock(mutex_);
    return openPages_;
}

void UsageStatsKit::resetForTesting() {
    // Returns the instance to its never-started, empty state.
    std::lock_guard lock(mutex_);
    events_.clear();
    openPages_.clear();
    started_ = false;
}

}  // namespace kits
