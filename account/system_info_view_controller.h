#pragma once
// Settings "系统设置": three rows, password change, log-out and about. The
// screen also listens for the update prompt's "UpDate" (opens the store
// page) and "CancelUpdate" (nothing).

#include <memory>
#include <string>
#include <vector>

#include "account/screen_base.h"
#include "platform/base/notification_center.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"

namespace shebao {

// A settings row: the row's icon and text.
class SytemInfoTableViewCell : public ui::TableViewCell {
public:
    explicit SytemInfoTableViewCell(std::string reuseIdentifier);
    std::string className() const override { return "SytemInfoTableViewCell"; }

    const std::shared_ptr<ui::Label>& labForText() const { return labForText_; }
    const std::shared_ptr<ui::ImageView>& imgView() const { return imgView_; }

    void awakeFromNib() {}
    void setSelected(bool selected, bool animated = false) override { ui::TableViewCell::setSelected(selected, animated); }

private:
    std::shared_ptr<ui::Label> labForText_;
    std::shared_ptr<ui::ImageView> imgView_;
};

class SystemInfoViewController : public BaseViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate {
public:
    std::string className() const override { return "SystemInfoViewController"; }

    void viewDidLoad() override;
    void InitData();

    // Table data source and delegate.
    int numberOfSectionsInTableView(ui::TableView&) override { return 1; }
    int numberOfRowsInSection(ui::TableView&, int section) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 44; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

    // Observers of the update prompt's notifications.
    void updateversion();
    void cancelupdateversion() {}

    // Log-out: forgets the remembered name, the session's user and cookies,
    // and makes a new "Loginnavigation" the window's root.
    void logOut();

    const std::shared_ptr<ui::TableView>& contentForShow() const { return contentForShow_; }
    const std::vector<std::string>& arrayForlab() const { return arrayForlab_; }
    const std::vector<std::string>& arrayForImgView() const { return arrayForImgView_; }

private:
    std::shared_ptr<ui::TableView> contentForShow_;
    std::vector<std::string> arrayForlab_;
    std::vector<std::string> arrayForImgView_;
    std::vector<platform::ObserverToken> observers_;
};

// The about screen "关于": the application's version.
class AboutViewController : public BaseViewController {
public:
    std::string className() const override { return "AboutViewController"; }
    void viewDidLoad() override;
    const std::shared_ptr<ui::Label>& versionLabel() const { return versionLabel_; }

private:
    std::shared_ptr<ui::Label> versionLabel_;
};

// The application's version: the setting "app.version", "2.0" by default.
std::string applicationVersion();

inline constexpr const char* kModifyPasswordSegue = "modifypassword";
inline constexpr const char* kAboutSegue = "aboutsystem";
inline constexpr const char* kLoginNavigationScene = "Loginnavigation";

}  // namespace shebao
