#pragma once
// Stand-ins for the screens of the storyboard "Main" that the tab folders
// build: a titled screen with a short notice, so that a scene whose folder
// has not registered its class yet never leads nowhere (a test that
// registers only the folders it walks still gets every tab of the tab bar).
// The program registers every folder, so it never shows one.

#include <string>

#include "core/app/screen_bases.h"
#include "platform/ui/view_controller.h"

namespace shebao {

// A screen not registered yet (derives from the screens' base).
class ScreenStandIn : public BaseViewController {
public:
    ScreenStandIn(std::string name, std::string title)
        : name_(std::move(name)), title_(std::move(title)) {}
    std::string className() const override { return name_; }
    void viewDidLoad() override;

private:
    std::string name_;
    std::string title_;
};

// A tab root not registered yet.
class TabRootStandIn : public ui::ViewController {
public:
    TabRootStandIn(std::string name, std::string title)
        : name_(std::move(name)), title_(std::move(title)) {}
    std::string className() const override { return name_; }
    void viewDidLoad() override;

private:
    std::string name_;
    std::string title_;
};

inline constexpr const char* kNotYetOpenText = "该功能即将开放";

// Registers a stand-in for each such scene class that has no class of its
// own yet; a folder's own registration, before or after, wins.
void registerStandInScreens();

}  // namespace shebao
