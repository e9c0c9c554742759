#pragma once
// An event-driven XML reader: the document is read in full with pugixml, then
// its elements are walked depth first in document order and reported to a
// delegate as element starts and ends, the way a streaming parser would. Names
// are reported as written (a prefix stays part of the name; namespaces are not
// resolved). Text, comments and processing instructions are not reported.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace shebao {

// The attributes of one element, in document order.
class XmlAttributes {
public:
    XmlAttributes() = default;
    explicit XmlAttributes(std::vector<std::pair<std::string, std::string>> items)
        : items_(std::move(items)) {}

    // The value of the attribute named exactly `name` (case matters); none
    // when the element has no such attribute.
    std::optional<std::string> value(const std::string& name) const;
    const std::vector<std::pair<std::string, std::string>>& items() const { return items_; }

private:
    std::vector<std::pair<std::string, std::string>> items_;
};

class XmlEventParser;

class XmlParserDelegate {
public:
    virtual ~XmlParserDelegate() = default;
    virtual void didStartElement(XmlEventParser& parser, const std::string& elementName,
                                 const XmlAttributes& attributes) = 0;
    virtual void didEndElement(XmlEventParser& /*parser*/, const std::string& /*elementName*/) {}
};

class XmlEventParser {
public:
    // A parser over the file at `path`.
    static XmlEventParser withContentsOfFile(std::string path);
    // A parser over a document held in memory.
    static XmlEventParser withText(std::string text);

    // The delegate is held weakly: a delegate released before parse() gets
    // no events.
    void setDelegate(std::weak_ptr<XmlParserDelegate> delegate) { delegate_ = std::move(delegate); }

    // Reads the document and reports its elements. Answers false, reporting
    // nothing, when the file cannot be read or is not well-formed XML.
    bool parse();
    // Why the last parse() failed ("" after a successful one).
    const std::string& errorDescription() const { return error_; }

private:
    XmlEventParser() = default;
    std::optional<std::string> path_;
    std::string text_;
    std::weak_ptr<XmlParserDelegate> delegate_;
    std::string error_;
};

}  // namespace shebao
