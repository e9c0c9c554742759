#pragma once
// PLVConfigParser: the web screen's configuration reader plus two values of
// the application's own from the same "config.xml":
//
//   menuPage   "src" of an element "menu"
//   updateUrl  "value" of an element "meta-data" whose "name" is "UPDATE_URL"
//
// Both are none until such an element was read; with several, the last one
// read wins, and a matching element without the attribute sets the value back
// to none. Element and attribute names are compared exactly (case matters,
// a namespace prefix makes a different name).

#include <memory>
#include <optional>
#include <string>

#include "core/kit/web_shell_config_parser.h"

namespace shebao {

class PLVConfigParser : public WebShellConfigParser {
public:
    void didStartElement(XmlEventParser& parser, const std::string& elementName,
                         const XmlAttributes& attributes) override;

    const std::optional<std::string>& menuPage() const { return menuPage_; }
    const std::optional<std::string>& updateUrl() const { return updateUrl_; }

    // Reads the file at `path` with a new parser; none when the file is
    // missing or not well-formed.
    static std::shared_ptr<PLVConfigParser> parseFile(const std::string& path);
    // The application's own configuration file: "config.xml" in the resources.
    static std::string defaultConfigPath();

private:
    std::optional<std::string> menuPage_;
    std::optional<std::string> updateUrl_;
};

}  // namespace shebao
