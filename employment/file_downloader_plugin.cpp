/*
 * Lets a page read the update address from the screen's config.xml and open an address only when
 * it lies on that address's host. Both actions read the configuration anew through
 * configuredUpdateUrl, using the screen's own config path when the plug-in sits on a
 * SecondShowViewController. update then compares hosts through hostAndPort and hostOf, ignoring
 * scheme, port and case.
 */
#include "employment/file_downloader_plugin.h"

#include <optional>

#include "core/kit/plv_config_parser.h"
#include "core/kit/url_opener.h"
#include "employment/second_show_view_controller.h"
#include "platform/base/log.h"
#include "platform/base/text.h"

namespace shebao {
namespace {

using web::WebShellCommand;
using web::WebShellResult;

using platform::lowerAscii;

// "http://Host:80/x" -> "host:80"; "" for no http(s) address.
std::string hostAndPort(const std::string& url) {
    std::string lower = lowerAscii(url);
    size_t start;
    if (lower.rfind("http://", 0) == 0)
        start = 7;
    else if (lower.rfind("https://", 0) == 0)
        start = 8;
    else
        return {};
    size_t end = lower.find_first_of("/?#", start);
    std::string authority = lower.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // An authority carrying user information is refused outright, so text before an '@' cannot
    // pass for the host.
    if (authority.find('@') != std::string::npos) return {};
    return authority;
}

std::string hostOf(const std::string& authority) {
    // A bracketed IPv6 host keeps its brackets and loses its port: "[::1]:8080" gives "[::1]".
    // Without a closing bracket, find answers npos, npos + 1 wraps to 0, and the host is empty.
    if (!authority.empty() && authority[0] == '[') return authority.substr(0, authority.find(']') + 1);
    return authority.substr(0, authority.find(':'));
}

}  // namespace

FileDownloader::FileDownloader() {
    registerAction("getUpdateUrl", [this](const WebShellCommand& c) { getUpdateUrl(c); });
    registerAction("update", [this](const WebShellCommand& c) { update(c); });
}

namespace {

std::optional<std::string> configuredUpdateUrl(const web::WebShellPlugin& plugin) {
    std::string path = PLVConfigParser::defaultConfigPath();
    if (auto screen = std::dynamic_pointer_cast<SecondShowViewController>(plugin.viewController()))
        path = screen->configPath();
    auto config = PLVConfigParser::parseFile(path);
    return config ? config->updateUrl() : std::nullopt;
}

}  // namespace

void FileDownloader::getUpdateUrl(const WebShellCommand& command) {
    auto url = configuredUpdateUrl(*this);
    // Without a configured address the page still gets a success, carrying null.
    WebShellResult result = url ? WebShellResult::ok(*url) : WebShellResult{web::kOK, nullptr, false};
    commandDelegate()->sendPluginResult(result, command.callbackId());
}

bool FileDownloader::isUpdateAddress(const std::string& url, const std::string& updateUrl) {
    if (!isOpenableWebAddress(url)) return false;
    std::string host = hostOf(hostAndPort(url));
    return !host.empty() && host == hostOf(hostAndPort(updateUrl));
}

void FileDownloader::update(const WebShellCommand& command) {
    std::string url = command.textAtIndex(0).value_or("");
    auto updateUrl = configuredUpdateUrl(*this);
    // A refusal is only logged; the page gets no answer in either case.
    if (!updateUrl || !isUpdateAddress(url, *updateUrl)) {
        platform::log("web: update address refused: not on the update host");
        return;
    }
    openWebAddress(url);
}

}  // namespace shebao
