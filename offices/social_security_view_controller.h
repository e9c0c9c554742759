#pragma once
// The service offices: SocialSecurityViewController lists the agency's
// offices, one per section, each row with the office's name, its address
// and a look button. A tap on the row opens the office on the map
// ("socialtomapview"); the look button opens its detail page
// ("socialdetailinfo") through the notification "employtodetailinfo".
// Nothing here talks to the application server.

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "core/app/screen_bases.h"
#include "offices/office_table.h"
#include "platform/base/notification_center.h"
#include "platform/ui/control.h"
#include "platform/ui/table_view.h"

namespace shebao {

// An office row: name, "详细地址:" line and the look button. Its outlets are
// held weakly, as the row's own subviews hold them.
class socialserviceTableViewCell : public ui::TableViewCell {
public:
    explicit socialserviceTableViewCell(std::string reuseIdentifier = kReuseIdentifier);
    std::string className() const override { return "socialserviceTableViewCell"; }

    std::shared_ptr<ui::Label> unitNameLabl() const { return unitNameLabl_.lock(); }
    std::shared_ptr<ui::Button> lookButton() const { return lookButton_.lock(); }
    std::shared_ptr<ui::Label> detailcontent() const { return detailcontent_.lock(); }
    // The row's office index as decimal text.
    std::string row;

    // The look button's action: posts "employtodetailinfo" with `row`.
    void lookdetail(ui::Responder* sender);
    void awakeFromNib() {}
    void setSelected(bool selected, bool animated) override { ui::TableViewCell::setSelected(selected, animated); }
    void layoutSubviews() override;

    static constexpr const char* kReuseIdentifier = "MessageCenterTableViewCell";

private:
    std::weak_ptr<ui::Label> unitNameLabl_;
    std::weak_ptr<ui::Button> lookButton_;
    std::weak_ptr<ui::Label> detailcontent_;
};

class SocialSecurityViewController : public BaseViewController,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate {
public:
    std::string className() const override { return "SocialSecurityViewController"; }

    void viewDidLoad() override;
    // The list keeps the frame of its screen height; the part of it that the
    // tab bar covers becomes room to scroll, so the last office comes out
    // from under the bar.
    void viewWillAppear(bool animated) override;
    // Fills the six service texts and the office table.
    void initserviceData();
    // Observer of "employtodetailinfo": opens the detail page of the office
    // whose index the notification carries.
    void employtodetailinfo(const platform::Notification& notification);
    void prepareForSegue(ui::StoryboardSegue& segue, ui::Responder* sender) override;

    int numberOfSectionsInTableView(ui::TableView&) override;
    int numberOfRowsInSection(ui::TableView&, int) override { return 1; }
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

    const OfficeTable& serviceDic() const { return serviceDic_; }
    const std::shared_ptr<ui::TableView>& mytableView() const { return mytableView_; }
    // message1 to message6.
    const std::array<std::string, 6>& messages() const { return messages_; }
    // The values of the office last chosen.
    std::string latitude, longitude, titlestr;
    std::string detailtext, titlelab, address, tel;

    // The detail text of office `index`: "%@%@\r\n%@%@" of the captions and
    // the office's two service texts (the first office has its own).
    std::string detailTextFor(int index) const;

    static ui::Rect tableFrameForScreenHeight(double height);
    static constexpr double kRowHeight = 94;

private:
    OfficeTable serviceDic_;
    std::array<std::string, 6> messages_;
    std::shared_ptr<ui::TableView> mytableView_;
    platform::ObserverToken detailObserver_;
};

// The height of the tab bar over the foot of the window while `screen` is
// shown on a tab; 0 when no tab bar shows.
double tabBarCover(const ui::ViewController& screen);

inline constexpr const char* kOfficeListTitle = "社保服务网点";
inline constexpr const char* kOfficeDetailNotification = "employtodetailinfo";

}  // namespace shebao
