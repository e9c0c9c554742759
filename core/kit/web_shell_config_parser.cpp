/*
 * Dispatches each element start on its tag name and fills the maps and lists that the header's
 * getters expose. Because didEndElement is not overridden, nesting is not tracked, so a matching
 * element counts at any depth.
 */
#include "core/kit/web_shell_config_parser.h"

#include <algorithm>

namespace shebao {

void WebShellConfigParser::didStartElement(XmlEventParser&, const std::string& elementName,
                                           const XmlAttributes& attributes) {
    if (elementName == "preference") {
        auto name = attributes.value("name");
        auto value = attributes.value("value");
        // A preference that lacks either attribute is ignored.
        if (name && value) settings_[*name] = *value;
    } else if (elementName == "plugin") {
        auto name = attributes.value("name");
        if (!name) return;
        // A missing class is stored as "". A repeated plug-in replaces its class but stays in the
        // startup list only once.
        pluginsDict_[*name] = attributes.value("class").value_or("");
        // An absent attribute compares unequal, and "TRUE" does not count.
        if (attributes.value("onload") == "true" &&
            std::find(startupPluginNames_.begin(), startupPluginNames_.end(), *name) ==
                startupPluginNames_.end())
            startupPluginNames_.push_back(*name);
    } else if (elementName == "access") {
        if (auto origin = attributes.value("origin")) whitelistHosts_.push_back(*origin);
    } else if (elementName == "content") {
        if (auto src = attributes.value("src")) startPage_ = *src;
    }
}

}  // namespace shebao
