/*
 * Implements attribute lookup, the two factories and parse(). parse() loads the whole document
 * with pugixml and then drives the delegate with an iterative depth-first walk. Callers go
 * factory, then setDelegate, then parse. Each parse first clears error_, so errorDescription
 * reflects only the latest call.
 */
#include "core/kit/xml_event_parser.h"

#include <pugixml.hpp>

namespace shebao {

// Linear scan that returns the first pair whose key matches exactly.
std::optional<std::string> XmlAttributes::value(const std::string& name) const {
    for (const auto& [key, value] : items_)
        if (key == name) return value;
    return std::nullopt;
}

// Setting path_ selects file mode in parse(); withText leaves it unset and fills text_ instead.
XmlEventParser XmlEventParser::withContentsOfFile(std::string path) {
    XmlEventParser parser;
    parser.path_ = std::move(path);
    return parser;
}

XmlEventParser XmlEventParser::withText(std::string text) {
    XmlEventParser parser;
    parser.text_ = std::move(text);
    return parser;
}

namespace {

// Walks the element tree without recursion, so a deeply nested document
// cannot exhaust the stack.
void walk(const pugi::xml_node& root, XmlEventParser& parser, XmlParserDelegate& delegate) {
    // `entered` false means the start is not yet reported; true means the children are done and
    // only the end remains.
    struct Frame {
        pugi::xml_node node;
        bool entered;
    };
    std::vector<Frame> stack;
    // Children are pushed last to first so the first one is popped first. For <a><b/><c/></a> the
    // events are start a, start b, end b, start c, end c, end a.
    for (pugi::xml_node child = root.last_child(); child; child = child.previous_sibling())
        if (child.type() == pugi::node_element) stack.push_back({child, false});
    while (!stack.empty()) {
        Frame frame = stack.back();
        stack.pop_back();
        const std::string name = frame.node.name();
        if (frame.entered) {
            delegate.didEndElement(parser, name);
            continue;
        }
        std::vector<std::pair<std::string, std::string>> attributes;
        for (pugi::xml_attribute a = frame.node.first_attribute(); a; a = a.next_attribute())
            attributes.emplace_back(a.name(), a.value());
        delegate.didStartElement(parser, name, XmlAttributes(std::move(attributes)));
        // The entered frame goes below the children, so the end is reported only after every
        // descendant.
        stack.push_back({frame.node, true});
        for (pugi::xml_node child = frame.node.last_child(); child; child = child.previous_sibling())
            if (child.type() == pugi::node_element) stack.push_back({child, false});
    }
}

}  // namespace

bool XmlEventParser::parse() {
    error_.clear();
    pugi::xml_document document;
    // pugixml never reads anything outside the document (no external
    // entities), so a configuration file cannot pull in other files.
    pugi::xml_parse_result result = path_ ? document.load_file(path_->c_str())
                                          : document.load_buffer(text_.data(), text_.size());
    if (!result) {
        error_ = result.description();
        return false;
    }
    // A load that reports success but yields no element is still treated as a failure.
    if (!document.document_element()) {
        error_ = "no root element";
        return false;
    }
    // If the delegate has expired, no events are sent, yet parse still returns true.
    if (auto delegate = delegate_.lock()) walk(document, *this, *delegate);
    return true;
}

}  // namespace shebao
