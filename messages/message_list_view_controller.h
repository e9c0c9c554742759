#pragma once
// The two message lists, the system notices and the business reminders:
// one message per section with its read mark, the first page asked for on
// opening, further pages by pulling the list up, and a message opened in
// its detail page. Opening a message marks it read: its row says "已读" at
// once and the server is told (MessageReadReports), so the mark is there
// again when the list is opened later, also after a restart.
//
// Pages: every request asks for "s" = 20 messages of type "0001" (both
// lists ask for the same type, the one the server expects, and show what it
// answers); a pull-up asks for the next page ("pageNumber" 2, 3, ...) and
// appends the messages of that answer only, none twice (by "mid"); a page
// with fewer than 20 messages is the last, after which a pull-up sends
// nothing.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "core/app/screen_bases.h"
#include "platform/ui/pull_to_refresh_control.h"
#include "platform/ui/table_view.h"

namespace shebao {

class MessageListScreen : public BaseViewController,
                          public ui::TableViewDataSource,
                          public ui::TableViewDelegate {
public:
    std::string className() const override { return "MessageListScreen"; }

    void viewDidLoad() override;
    // Starts the first load in the background.
    void searchinit();
    // The first request as the background task sends it.
    static std::optional<nlohmann::ordered_json> getInfomationFormJson(const std::string& type);

    // The load-more sequence: adds the pull-up control; the control's
    // handler; the load-more thread's work; its end on the UI thread.
    void pulltable();
    void pulledUp();
    // (init_backup runs on the load-more thread: it must not touch the
    // screen, which may be gone by then.)
    static void init_backup(std::weak_ptr<MessageListScreen> screen, std::string type, int page, bool ended);
    static std::optional<nlohmann::ordered_json> update(const std::string& type, int page);
    void init_back();

    int numberOfSectionsInTableView(ui::TableView&) override;
    int numberOfRowsInSection(ui::TableView&, int) override { return 1; }
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 127; }
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override { return 5; }
    std::optional<double> heightForFooterInSection(ui::TableView&, int) override { return 5; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void prepareForSegue(ui::StoryboardSegue& segue, ui::Responder* sender) override;

    const std::shared_ptr<ui::TableView>& contentTableView() const { return contentTableView_; }
    int pageNo() const { return pageNo_.load(); }
    const nlohmann::ordered_json& personInfoDic() const { return personInfoDic_; }
    const nlohmann::ordered_json& personDetailInfoAry() const { return personDetailInfoAry_; }
    const std::shared_ptr<ui::PullToRefreshControl>& bv() const { return bv_; }
    // Whether the first load has come back (with or without an answer).
    bool firstLoadDone() const { return firstLoadDone_; }
    // Load-more rounds ended (request answered or not, or nothing to ask).
    std::uint64_t loadsEnded() const { return loadsEnded_.load(); }
    // Whether the last page has come: a pull-up then sends nothing.
    bool reachedEnd() const { return reachedEnd_; }

    // The chosen message's texts, handed to the detail page.
    std::string titlelist, dateTimelist, contentlist, promulgatorlist;

    // The messages a request asks for at a time.
    static constexpr const char* kPageSize = "20";
    static constexpr int kPageSizeCount = 20;
    // A first answer of at least this many messages gets the pull-up control.
    static constexpr int kPullThreshold = 5;

protected:
    struct Setup {
        const char* title;        // the list's and its detail page's title
        const char* type;         // "mt" of its requests ("0001" for both)
        const char* detailSegue;  // to the detail page
        bool reloadAtOnce;        // reload after parsing, not only when the overlay has gone
    };
    explicit MessageListScreen(Setup setup) : setup_(setup) {}
    // Where the first answer is kept: each list names its own field.
    virtual void keepFirstAnswer(const std::optional<nlohmann::ordered_json>& answer) = 0;

private:
    void firstAnswerArrived(std::optional<nlohmann::ordered_json> answer);
    // Appends the usable messages of `list` not shown yet; answers how many
    // records the list held (usable or not).
    int append(const nlohmann::ordered_json& list);
    void loadMoreArrived(int page, std::optional<nlohmann::ordered_json> answer);

    Setup setup_;
    std::shared_ptr<ui::TableView> contentTableView_;
    std::atomic<int> pageNo_{1};
    nlohmann::ordered_json personInfoDic_ = nlohmann::ordered_json::object();
    nlohmann::ordered_json personDetailInfoAry_ = nlohmann::ordered_json::array();
    std::set<std::string> shownIds_;
    std::shared_ptr<ui::PullToRefreshControl> bv_;
    bool firstLoadDone_ = false;
    bool reachedEnd_ = false;
    bool loading_ = false;
    std::atomic<std::uint64_t> loadsEnded_{0};
};

class SystemNoticeViewController : public MessageListScreen {
public:
    SystemNoticeViewController();
    std::string className() const override { return "SystemNoticeViewController"; }
    const std::optional<nlohmann::ordered_json>& cidInfoForSystemNotice() const { return cidInfoForSystemNotice_; }

protected:
    void keepFirstAnswer(const std::optional<nlohmann::ordered_json>& answer) override {
        cidInfoForSystemNotice_ = answer;
    }

private:
    std::optional<nlohmann::ordered_json> cidInfoForSystemNotice_;
};

class BusinessWarnViewController : public MessageListScreen {
public:
    BusinessWarnViewController();
    std::string className() const override { return "BusinessWarnViewController"; }
    const std::optional<nlohmann::ordered_json>& cidInfoForBusincessWarn() const { return cidInfoForBusincessWarn_; }

protected:
    void keepFirstAnswer(const std::optional<nlohmann::ordered_json>& answer) override {
        cidInfoForBusincessWarn_ = answer;
    }

private:
    std::optional<nlohmann::ordered_json> cidInfoForBusincessWarn_;
};

inline constexpr const char* kNoMessagesText = "暂无消息通知";
inline constexpr const char* kReadText = "已读";
inline constexpr const char* kUnreadText = "未读";
inline constexpr const char* kReadIcon = "ico_mail_green.png";
inline constexpr const char* kUnreadIcon = "ico_mail_red.png";

}  // namespace shebao
