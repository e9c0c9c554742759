#include "messages/message_reads.h"

#include "core/app/fun_common.h"
#include "platform/base/dispatch.h"
#include "platform/base/json_text.h"
#include "platform/base/run_loop.h"

namespace shebao {

MessageReadReports& MessageReadReports::shared() {
    // Never destroyed: a report's worker may still run while the process ends.
    static auto* reports = new MessageReadReports;
    return *reports;
}

void MessageReadReports::report(const std::string& user, const std::string& mid) {
    if (user.empty() || mid.empty()) return;
    {
        std::lock_guard lock(mutex_);
        pending_[user].insert(mid);
        if (!sending_.insert({user, mid}).second) return;
    }
    platform::dispatch::globalAsync([this, user, mid] {
        auto session = sharedFunCommon();
        std::optional<Answer> answer;
        if (session) answer = session->tablePostTo("func/mess/read.do", Params{{"mid", mid}}, 1);
        // Taken: stored ("SUCCESS"), or refused for good (a message the
        // server does not know for this user). A failed store, an expired
        // session or no answer leave the report waiting.
        const std::string code = answer ? platform::displayText(*answer, "infocode") : "";
        finished(user, mid, code == "0" || code == "1");
    });
}

void MessageReadReports::finished(const std::string& user, const std::string& mid, bool taken) {
    {
        std::lock_guard lock(mutex_);
        sending_.erase({user, mid});
        if (taken) {
            auto it = pending_.find(user);
            if (it != pending_.end()) {
                it->second.erase(mid);
                if (it->second.empty()) pending_.erase(it);
            }
        }
    }
    // Wakes a UI loop that waits for the report.
    platform::RunLoop::main().post([] {});
}

bool MessageReadReports::isPending(const std::string& user, const std::string& mid) const {
    std::lock_guard lock(mutex_);
    auto it = pending_.find(user);
    return it != pending_.end() && it->second.count(mid) > 0;
}

std::size_t MessageReadReports::inFlight() const {
    std::lock_guard lock(mutex_);
    return sending_.size();
}

void MessageReadReports::resetForTesting() {
    std::lock_guard lock(mutex_);
    pending_.clear();
    sending_.clear();
}

}  // namespace shebao
