#pragma once
// The usage-statistics kit as this program uses it: configured and started at
// launch, then told which screen is shown (page views by name). There is no
// statistics service here, so the kit keeps what it was told, in order, for
// whoever wants to read it (tests, diagnostics); nothing leaves the process.

#include <mutex>
#include <string>
#include <vector>

namespace kits {

class UsageStatsKit {
public:
    static UsageStatsKit& shared();

    void setCrashReportEnabled(bool enabled);
    void setChannel(const std::string& channel);
    void setLogStrategy(int strategy);
    void setLogSendInterval(int interval);
    void setWifiOnly(bool wifiOnly);
    void setSessionResumeInterval(int seconds);
    void setAppVersion(const std::string& version);
    void setDebugLogEnabled(bool enabled);
    void startWithAppId(const std::string& appId);

    void beginLogPageView(const std::string& page);
    void endLogPageView(const std::string& page);

    bool isStarted() const;
    // Every call so far as a line ("channel 91", "start a05c7e2b4d",
    // "page begin loginViewController"), in order.
    std::vector<std::string> events() const;
    // The pages whose view has begun and not ended yet.
    std::vector<std::string> openPages() const;
    void resetForTesting();

private:
    void record(std::string event);
    mutable std::mutex mutex_;
    std::vector<std::string> events_;
    std::vector<std::string> openPages_;
    bool started_ = false;
};

}  // namespace kits
