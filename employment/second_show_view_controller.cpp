/*
 * Configures the web screen of SecondShowViewController. loadSettingInterface reads config.xml,
 * from the screen's own path or the resources' copy, into the plug-in map, startup plug-ins,
 * whitelist and settings. It picks the start page from the pagename entry and queues a script that
 * freezes window.ShebaoConfig for the page. The view callbacks hide the navigation and tab bars
 * while the screen is up, give the tab bar back when it goes, and paint the page background green
 * after each load.
 */
#include "employment/second_show_view_controller.h"

#include <filesystem>

#include "core/app/fun_common.h"
#include "core/kit/xml_event_parser.h"
#include "platform/base/log.h"
#include "platform/base/settings.h"
#include "platform/ui/navigation.h"
#include "platform/ui/storyboard.h"
#include "platform/ui/tab_bar.h"

namespace shebao {

// The green built from 8-bit components 65, 163 and 25, each divided by 255; used by both
// screenColor and the loaded page's background.
ui::Color webScreenGreen() { return ui::Color::unit(65 / 255.0, 163 / 255.0, 25 / 255.0, 1); }

std::string SecondShowViewController::configPath() const {
    return configPath_.empty() ? ui::resourcesDirectory() + "/config.xml" : configPath_;
}

void SecondShowViewController::init() {
    WebShellViewController::init();
    parentController = nullptr;
}

std::optional<std::string> SecondShowViewController::getFileName() const {
    // There is no page name unless dict is a JSON object whose "pagename" is a string.
    if (!dict || !dict->is_object()) return std::nullopt;
    auto it = dict->find("pagename");
    if (it == dict->end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

void SecondShowViewController::loadSettingInterface() {
    auto reader = std::make_shared<WebShellConfigParser>();
    std::error_code ec;
    // A missing file leaves every earlier setting as it was and sets only configurationError.
    if (!std::filesystem::is_regular_file(configPath(), ec)) {
        // Nothing is set: the screen says so and offers the way back.
        platform::log("web: config.xml is missing");
        configurationError = kConfigMissingText;
        return;
    }
    XmlEventParser parser = XmlEventParser::withContentsOfFile(configPath());
    configParser = reader;
    parser.setDelegate(reader);
    // A parse failure is only logged; whatever the reader collected up to that point is still used
    // below.
    if (!parser.parse()) platform::log("web: config.xml cannot be read: " + parser.errorDescription());

    pluginsMap.clear();
    for (const auto& [service, className] : reader->pluginsDict()) {
        std::string key = service;
        // Service names are keyed in ASCII lower case, so "Device" and "device" share one entry
        // and the later one wins.
        for (char& c : key)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        pluginsMap[key] = className;
    }
    startupPluginNames = reader->startupPluginNames();
    whitelist = web::WebShellWhitelist(reader->whitelistHosts());
    settings = reader->settings();
    wwwFolderName = "www";
    // A missing or empty pagename falls back to index.html.
    startPage = getFileName().value_or("");
    if (startPage.empty()) startPage = "index.html";
    // Plug-in objects made for the earlier configuration are dropped, and the page scripts become
    // just the configuration script.
    pluginObjects.clear();
    pageScripts = {pageConfigurationScript()};
}

std::string SecondShowViewController::serviceAddress() const {
    auto it = settings.find("ServiceAddress");
    // An empty ServiceAddress setting counts as absent.
    if (it != settings.end() && !it->second.empty()) return it->second;
    return FunCommon::addressFor("");
}

std::string SecondShowViewController::pageConfigurationScript() const {
    nlohmann::json config = nlohmann::json::object();
    config["serviceAddress"] = serviceAddress();
    // The timeout reaches the page as a string, "30" when the setting is absent.
    config["requestTimeout"] = platform::settings().has("server.timeout")
                                   ? platform::settings().string("server.timeout")
                                   : std::string("30");
    // Keys come out sorted, as in window.ShebaoConfig =
    // Object.freeze({"requestTimeout":"30","serviceAddress":...}); invalid UTF-8 is replaced
    // instead of throwing. The freeze keeps page scripts from changing the top-level values.
    return "window.ShebaoConfig = Object.freeze(" +
           config.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + ");";
}

ui::Color SecondShowViewController::screenColor() const { return webScreenGreen(); }

void SecondShowViewController::viewDidLoad() {
    // init runs before the base viewDidLoad, so parentController is already cleared when the base
    // class loads.
    init();
    WebShellViewController::viewDidLoad();
}

void SecondShowViewController::viewWillAppear(bool animated) {
    WebShellViewController::viewWillAppear(animated);
    if (auto nav = navigationController()) nav->setNavigationBarHidden(true, false);
    // The page fills the screen down to its lower edge: a tab bar over it
    // would hide its last lines (which no scrolling brings out), the toasts
    // at the bottom and the date picker's sheet.
    if (auto tabs = tabBarController()) tabs->tabBar()->setHidden(true);
}

void SecondShowViewController::viewWillDisappear(bool animated) {
    WebShellViewController::viewWillDisappear(animated);
    // Only the tab bar is shown again here; the navigation bar hidden on appearing is left as it
    // is.
    if (auto tabs = tabBarController()) tabs->tabBar()->setHidden(false);
}

void SecondShowViewController::webViewDidFinishLoad(web::WebView& view) {
    // The background is set before the base class handles the finished load.
    view.setPageBackgroundColor(webScreenGreen());
    WebShellViewController::webViewDidFinishLoad(view);
}

void SecondShowViewController::popViewContorller() {
    // Outside a navigation controller this does nothing.
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

}  // namespace shebao
