#pragma once
// Stand-ins for screens that the storyboard names but that are not built
// yet: a titled screen with a short notice, so an entry never leads nowhere.

#include <string>

#include "core/app/screen_bases.h"
#include "platform/ui/view_controller.h"

namespace shebao {

// A record screen not built yet (derives from the screens' base).
class RecordPlaceholderViewController : public BaseViewController {
public:
    RecordPlaceholderViewController(std::string name, std::string title)
        : name_(std::move(name)), title_(std::move(title)) {}
    std::string className() const override { return name_; }
    void viewDidLoad() override;

private:
    std::string name_;
    std::string title_;
};

// A tab root not built yet.
class TabPlaceholderViewController : public ui::ViewController {
public:
    TabPlaceholderViewController(std::string name, std::string title)
        : name_(std::move(name)), title_(std::move(title)) {}
    std::string className() const override { return name_; }
    void viewDidLoad() override;

private:
    std::string name_;
    std::string title_;
};

inline constexpr const char* kNotYetOpenText = "该功能即将开放";

}  // namespace shebao
