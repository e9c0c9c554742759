#pragma once
// Telling the server which messages the user has opened. A report goes out
// in the background through the session's silent road; until the server
// has taken it, the message counts as read on this phone (its row shows
// "已读") and the report is sent again the next time a list shows it. The
// reports wait in memory only: the phone stores nothing of the user's on
// disk (a user's name may be his identity number).

#include <cstddef>
#include <map>
#include <mutex>
#include <set>
#include <string>

namespace shebao {

class MessageReadReports {
public:
    static MessageReadReports& shared();

    // `user` opened message `mid`: reports it unless a report of it is on
    // its way already. Nothing for an empty user or message id.
    void report(const std::string& user, const std::string& mid);
    // Whether a report of `user` for `mid` has not been taken yet.
    bool isPending(const std::string& user, const std::string& mid) const;
    // Reports on their way now.
    std::size_t inFlight() const;

    void resetForTesting();

private:
    void finished(const std::string& user, const std::string& mid, bool taken);

    mutable std::mutex mutex_;
    std::map<std::string, std::set<std::string>> pending_;
    std::set<std::pair<std::string, std::string>> sending_;
};

}  // namespace shebao
