#pragma once
// The web screen's configuration reader: what the embedded web screen needs
// from "config.xml" (preferences, the page plug-ins and which of them start
// with the screen, the hosts pages may reach, the start page). It is an
// element delegate of XmlEventParser; subclasses that read more of the file
// call this class's didStartElement first.
//
// The file, in short:
//   <config>
//     <content src="index.html"/>
//     <preference name="DisallowOverscroll" value="true"/>
//     <plugin name="Toast" class="ToastPlugin" onload="true"/>
//     <access origin="http://127.0.0.1"/>
//     ...
//   </config>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/kit/xml_event_parser.h"

namespace shebao {

class WebShellConfigParser : public XmlParserDelegate {
public:
    void didStartElement(XmlEventParser& parser, const std::string& elementName,
                         const XmlAttributes& attributes) override;

    // "preference" name -> value; a later element of the same name wins.
    const std::map<std::string, std::string>& settings() const { return settings_; }
    // "plugin" name -> implementing class.
    const std::map<std::string, std::string>& pluginsDict() const { return pluginsDict_; }
    // Plug-ins marked onload="true", in file order.
    const std::vector<std::string>& startupPluginNames() const { return startupPluginNames_; }
    // "access" origins, in file order.
    const std::vector<std::string>& whitelistHosts() const { return whitelistHosts_; }
    // "content" src; none until such an element was read.
    const std::optional<std::string>& startPage() const { return startPage_; }

private:
    std::map<std::string, std::string> settings_;
    std::map<std::string, std::string> pluginsDict_;
    std::vector<std::string> startupPluginNames_;
    std::vector<std::string> whitelistHosts_;
    std::optional<std::string> startPage_;
};

}  // namespace shebao
