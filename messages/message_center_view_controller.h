#pragma once
// The message center: two fixed rows, the business reminders and the system
// notices, each opening its list. On opening it asks the server for the
// message types; the answer is not shown, but a missing one is reported
// with an auto-closing alert. Also the row cell that the two lists fill,
// and the spare "no messages" panel that no screen shows.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/app/screen_bases.h"
#include "core/app/veil_panel.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/control.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"

namespace shebao {

// A message row: title, time, read status and its mail icon, and the first
// lines of the text. The outlets are held weakly; the row's own subviews
// hold them.
class MessageCenterTableViewCell : public ui::TableViewCell {
public:
    explicit MessageCenterTableViewCell(std::string reuseIdentifier = kReuseIdentifier);
    std::string className() const override { return "MessageCenterTableViewCell"; }

    std::shared_ptr<ui::Label> msgtitlelab() const { return msgtitlelab_.lock(); }
    std::shared_ptr<ui::Label> msgsubtitlelab() const { return msgsubtitlelab_.lock(); }
    std::shared_ptr<ui::Label> msgtime() const { return msgtime_.lock(); }
    std::shared_ptr<ui::Label> msgstatus() const { return msgstatus_.lock(); }
    std::shared_ptr<ui::ImageView> msgimage() const { return msgimage_.lock(); }
    std::shared_ptr<ui::Label> msgname() const { return msgname_.lock(); }
    bool isread = false;

    void layoutSubviews() override;
    void setSelected(bool selected, bool animated) override { ui::TableViewCell::setSelected(selected, animated); }

    static constexpr const char* kReuseIdentifier = "MessageCenterTableViewCell";

private:
    std::weak_ptr<ui::Label> msgtitlelab_;
    std::weak_ptr<ui::Label> msgsubtitlelab_;
    std::weak_ptr<ui::Label> msgtime_;
    std::weak_ptr<ui::Label> msgstatus_;
    std::weak_ptr<ui::ImageView> msgimage_;
    std::weak_ptr<ui::Label> msgname_;
};

// The veil notice "暂无消息通知。"; its "确 定" (clickbutton) removes the
// panel and posts "confirmtoMessagePage".
class errorNoMessage : public VeilNoticeView {
public:
    // Made with a frame: the panel is built at once (a view can take
    // subviews only once it is owned, so this is how to make one).
    static std::shared_ptr<errorNoMessage> initWithFrame(ui::Rect frame);
    explicit errorNoMessage(ui::Rect frame = {});
    std::string className() const override { return "errorNoMessage"; }
    void initform();
};

class MessageCenterViewController : public BaseViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate {
public:
    std::string className() const override { return "MessageCenterViewController"; }

    void viewDidLoad() override;
    // Starts the types request in the background.
    void searchinit();
    // The types request as the background task sends it.
    static std::optional<nlohmann::ordered_json> getInfoFromJson();
    // Title, the rows' texts and the table.
    void InitData();

    int numberOfSectionsInTableView(ui::TableView&) override { return 2; }
    int numberOfRowsInSection(ui::TableView&, int) override { return 1; }
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 50; }
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override { return 5; }
    std::optional<double> heightForFooterInSection(ui::TableView&, int) override { return 5; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

    const std::shared_ptr<ui::TableView>& JumpTableView() const { return JumpTableView_; }
    const std::vector<std::string>& aryForTitleLab() const { return aryForTitleLab_; }
    const std::vector<std::string>& aryForContentLab() const { return aryForContentLab_; }
    const std::shared_ptr<ui::ImageView>& image() const { return image_; }
    const std::shared_ptr<ui::ImageView>& imagenext() const { return imagenext_; }
    const std::optional<nlohmann::ordered_json>& cidInfo() const { return cidInfo_; }
    // Whether the types request has come back (with or without an answer).
    bool typesAnswered() const { return typesAnswered_; }

private:
    void typesArrived(std::optional<nlohmann::ordered_json> answer);

    std::shared_ptr<ui::TableView> JumpTableView_;
    std::vector<std::string> aryForTitleLab_;
    std::vector<std::string> aryForContentLab_;
    std::shared_ptr<ui::ImageView> image_;
    std::shared_ptr<ui::ImageView> imagenext_;
    std::optional<nlohmann::ordered_json> cidInfo_;
    bool typesAnswered_ = false;
};

inline constexpr const char* kMessageCenterTitle = "消息中心";
inline constexpr const char* kMessageServerUnreachable = "当前系统无法连接服务器，请检查你的网络设置，稍后重试";
inline constexpr const char* kNoMessageNotification = "confirmtoMessagePage";

// The visible top of a screen's view: the navigation bar covers the rest.
double messageScreenTop();

}  // namespace shebao
