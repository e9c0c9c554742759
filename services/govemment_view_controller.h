#pragma once
// The policy documents: GovemmentViewController lists the agency's policy
// documents by title, page by page from "func/policy/list.action" (the
// first page when it opens, each further page when the user pulls the
// table up past its end), and a tap on a row opens the document page
// (segue "TurnToFIlePage") with the chosen document's number, title, time,
// issuing body and body.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/app/request_body.h"
#include "core/app/screen_bases.h"
#include "platform/base/timer.h"
#include "platform/ui/label.h"
#include "platform/ui/pull_to_refresh_control.h"
#include "platform/ui/table_view.h"
#include "services/load_more.h"

namespace shebao {

// A row of the list: one label, the document's title.
class GovemmentTableViewCell : public ui::TableViewCell {
public:
    explicit GovemmentTableViewCell(std::string reuseIdentifier = kReuseIdentifier);
    std::string className() const override { return "GovemmentTableViewCell"; }
    const std::shared_ptr<ui::Label>& titilelab() const { return titilelab_; }
    void setSelected(bool selected, bool animated) override { ui::TableViewCell::setSelected(selected, animated); }
    void layoutSubviews() override;

    static constexpr const char* kReuseIdentifier = "GovemmentTableViewCell";

private:
    std::shared_ptr<ui::Label> titilelab_;
};

class GovemmentViewController : public BaseViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate {
public:
    std::string className() const override { return "GovemmentViewController"; }

    void viewDidLoad() override;
    // Starts the first load (a task on a global queue).
    void searchinit();
    // The first page's request (in the load's task).
    void getInfomationFormJson();
    // Title and table.
    void InitData();
    // Adds the pull-up control to the table.
    void pulltable();
    // A pull-up: the control's action (UI thread).
    void pulledUp();
    // Stops the control a second later and reloads the table (UI thread).
    void init_back();

    int numberOfSectionsInTableView(ui::TableView&) override { return 1; }
    int numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(listArray_.size()); }
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void prepareForSegue(ui::StoryboardSegue& segue, ui::Responder* sender) override;

    // Row height by the main screen's height (0 for heights not laid out).
    static double rowHeightForScreenHeight(double height);

    const std::shared_ptr<ui::TableView>& conditionTableView() const { return conditionTableView_; }
    const std::shared_ptr<ui::PullToRefreshControl>& bv() const { return bv_; }
    const LoadMorePaging& paging() const { return paging_; }
    std::int32_t pageNo() const { return paging_.pageNo(); }
    const std::vector<nlohmann::ordered_json>& listArray() const { return listArray_; }
    // Answers taken so far: the first page's and each load-more's (arrived
    // on the UI thread, taken or not).
    int answersTaken() const { return answersTaken_; }
    // The chosen document, handed to the document page.
    std::string titlelist, dateTimelist, wenhaolist, namelist, sbodylist;

private:
    // The first answer on the UI thread.
    void showFirstPage();
    // A load-more answer for `page` on the UI thread.
    void takePage(std::int32_t page, std::optional<Answer> answer);
    // The end of the list: the alert, and the control stops a second later.
    void showEndOfList();
    void stopControlLater();

    std::shared_ptr<ui::TableView> conditionTableView_;
    LoadMorePaging paging_;
    std::optional<Answer> cidInfo_;
    nlohmann::ordered_json personInfoDic_ = nlohmann::ordered_json::object();
    nlohmann::ordered_json personDetailInfoAry_ = nlohmann::ordered_json::array();
    std::vector<nlohmann::ordered_json> listArray_;
    std::shared_ptr<ui::PullToRefreshControl> bv_;
    std::shared_ptr<platform::Timer> stopTimer_;
    int answersTaken_ = 0;
};

// The items of a page answer that can be rows: the objects of
// data.policyList, in order (none when the answer has no such list).
std::optional<std::vector<nlohmann::ordered_json>> policyItemsOf(const std::optional<Answer>& answer,
                                                                const char* listKey = "policyList");

// "udate" as milliseconds: a number (a fraction is dropped), or a text of
// decimal digits with an optional leading "-"; none for anything else.
std::optional<std::int64_t> millisecondsOf(const nlohmann::ordered_json& udate);
// The moment `udate` milliseconds after 1970-01-01 00:00:00 UTC (whole
// seconds, truncated toward zero) as "yyyyMMddHHmmss" in the process's time
// zone; "" when it is no number or lies outside the years 1 to 9999.
std::string StringofDate(const nlohmann::ordered_json& udate);
// The time text of the document page: "yyyy-MM-dd   HH:mm" (three blanks,
// seconds dropped); "" when StringofDate has none.
std::string documentTimeText(const nlohmann::ordered_json& udate);
// `text` with every tag, from "<" to ">", removed.
std::string filterHTML(const std::string& text);

inline constexpr const char* kPolicyListPath = "func/policy/list.action";
inline constexpr const char* kPolicyListTitle = "政策查询";
inline constexpr const char* kEndOfListMessage = "已加载全部数据...";

}  // namespace shebao
