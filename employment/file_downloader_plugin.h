#pragma once
// The page plug-in FileDownloader: the update address of config.xml, and
// opening an address on the update host. Page actions on the UI thread.

#include <string>

#include "platform/web/web_shell.h"

namespace shebao {

// getUpdateUrl: the "UPDATE_URL" of config.xml, read anew each call (null
// without one); update: [address] opens an http(s) address on the update
// host with the desktop's opener, anything else is refused.
class FileDownloader : public web::WebShellPlugin {
public:
    FileDownloader();
    std::string className() const override { return "FileDownloader"; }
    void getUpdateUrl(const web::WebShellCommand& command);
    void update(const web::WebShellCommand& command);
    // True when `url` may be opened for the configured `updateUrl`.
    static bool isUpdateAddress(const std::string& url, const std::string& updateUrl);
};

}  // namespace shebao
