#pragma once
// SecondShowViewController: the web screen of the employment-service tab.
// The web shell (platform/web) with its settings from "config.xml": the
// plug-in map, the start-up plug-ins, the allowed origins, the preferences
// and the www folder; the start page is the screen's dict["pagename"]
// ("index.html" without one), never the configuration's. While it is on
// top the navigation bar is hidden (the pages have their own header), and so
// is the tab bar (it would cover the page's last lines, its toasts and the
// date picker's sheet). The screen is the tab's green from its first frame
// (with the shell's spinner until the page has been drawn), and so is the
// page's background, also after every finished load. Every page is told
// where to send its requests (window.ShebaoConfig.serviceAddress).

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/kit/web_shell_config_parser.h"
#include "platform/web/web_shell.h"

namespace shebao {

class SecondShowViewController : public web::WebShellViewController {
public:
    std::string className() const override { return "SecondShowViewController"; }

    // Set by the creator before the screen is shown: {"pagename": "views/x.html"}.
    std::optional<nlohmann::json> dict;
    // The reader that read "config.xml", kept for the life of the screen.
    std::shared_ptr<WebShellConfigParser> configParser;
    std::shared_ptr<ui::ViewController> parentController;

    // The base's set-up (once), then parentController is none.
    void init();
    void loadSettings() override { loadSettingInterface(); }
    void loadSettingInterface();
    // dict["pagename"], or none.
    std::optional<std::string> getFileName() const;

    ui::Color screenColor() const override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void webViewDidFinishLoad(web::WebView& view) override;
    void popViewContorller();

    // Where the pages send their requests: the preference "ServiceAddress"
    // of the configuration, or (empty or absent) the application's server,
    // scheme://host:port/qv-mobile-server-www/.
    std::string serviceAddress() const;
    // What every page finds before its own scripts run:
    //     window.ShebaoConfig = {serviceAddress, requestTimeout}
    std::string pageConfigurationScript() const;

    // The configuration file: "config.xml" of the resources unless set (tests).
    std::string configPath() const;
    void setConfigPath(std::string path) { configPath_ = std::move(path); }

private:
    std::string configPath_;
};

// The green of the tab, (65, 163, 25).
ui::Color webScreenGreen();

}  // namespace shebao
