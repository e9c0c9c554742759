/*
 * Adds two application values to the web screen's configuration reading, taken as each element
 * starts; parseFile runs a fresh parser over the file with a new instance as its delegate and
 * hands that instance back.
 */
#include "core/kit/plv_config_parser.h"

#include "platform/ui/storyboard.h"

namespace shebao {

void PLVConfigParser::didStartElement(XmlEventParser& parser, const std::string& elementName,
                                      const XmlAttributes& attributes) {
    // Everything the web screen reads from the file is still read.
    WebShellConfigParser::didStartElement(parser, elementName, attributes);
    if (elementName == "menu") {
        menuPage_ = attributes.value("src");
    } else if (elementName == "meta-data" && attributes.value("name") == "UPDATE_URL") {
        updateUrl_ = attributes.value("value");
    }
}

std::shared_ptr<PLVConfigParser> PLVConfigParser::parseFile(const std::string& path) {
    auto delegate = std::make_shared<PLVConfigParser>();
    XmlEventParser parser = XmlEventParser::withContentsOfFile(path);
    parser.setDelegate(delegate);
    // A failed parse drops the partly filled instance, so callers never see half-read values.
    if (!parser.parse()) return nullptr;
    return delegate;
}

std::string PLVConfigParser::defaultConfigPath() { return ui::resourcesDirectory() + "/config.xml"; }

}  // namespace shebao
