#include "PreferencesXmlWriter.h"

#include "PreferencesXmlText.h"

#include <string_view>
#include <vector>

namespace quendal::preferences_xml {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD

void appendEscaped(std::string& out, std::string_view text, bool inAttribute)
{
    for (const char c : storableText(text)) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += inAttribute ? "&quot;" : "\"";
            break;
        case '\r':
            out += "&#13;";
            break;
        case '\n':
            out += inAttribute ? "&#10;" : "\n";
            break;
        case '\t':
            out += inAttribute ? "&#9;" : "\t";
            break;
        default:
            out += c;
        }
    }
}

void appendComment(std::string& out, std::string_view text)
{
    const std::string content = storableText(text);
    out += "<!--";
    for (std::size_t i = 0; i < content.size(); ++i) {
        const bool breaksTheComment =
            content[i] == '-' && ((i > 0 && content[i - 1] == '-') || i + 1 == content.size());
        if (breaksTheComment)
            out += kReplacement;
        else
            out += content[i];
    }
    out += "-->";
}

void appendProcessingInstruction(std::string& out, const pugi::xml_node& node)
{
    const std::string content = storableText(node.value());
    out += "<?";
    out += storableName(node.name());
    if (!content.empty()) {
        out += ' ';
        for (std::size_t i = 0; i < content.size(); ++i) {
            if (content[i] == '>' && i > 0 && content[i - 1] == '?')
                out += kReplacement;
            else
                out += content[i];
        }
    }
    out += "?>";
}

void appendCdata(std::string& out, std::string_view text)
{
    const std::string content = storableText(text);
    out += "<![CDATA[";
    std::size_t start = 0;
    for (std::size_t end = content.find("]]>"); end != std::string::npos; end = content.find("]]>", start)) {
        out.append(content, start, end + 2 - start);
        out += "]]><![CDATA[";
        start = end + 2;
    }
    out.append(content, start);
    out += "]]>";
}

void appendStartTag(std::string& out, const pugi::xml_node& element)
{
    out += '<';
    out += storableName(element.name());
    std::vector<std::string> written;
    for (const pugi::xml_attribute& attribute : element.attributes()) {
        std::string name = storableName(attribute.name());
        bool repeated = false;
        for (const std::string& earlier : written)
            repeated = repeated || earlier == name;
        if (repeated)
            continue;
        out += ' ';
        out += name;
        out += "=\"";
        appendEscaped(out, attribute.value(), true);
        out += '"';
        written.push_back(std::move(name));
    }
    out += element.first_child() ? ">" : "/>";
}

// Everything but an element's end tag, which the walk writes on its way back up.
void appendOpening(std::string& out, const pugi::xml_node& node)
{
    switch (node.type()) {
    case pugi::node_element:
        appendStartTag(out, node);
        break;
    case pugi::node_pcdata:
        appendEscaped(out, node.value(), false);
        break;
    case pugi::node_cdata:
        appendCdata(out, node.value());
        break;
    case pugi::node_comment:
        appendComment(out, node.value());
        break;
    case pugi::node_pi:
        appendProcessingInstruction(out, node);
        break;
    case pugi::node_declaration:
    case pugi::node_doctype:
    case pugi::node_document:
    case pugi::node_null:
        break;
    }
}

void appendClosing(std::string& out, const pugi::xml_node& node)
{
    if (node.type() == pugi::node_element && node.first_child()) {
        out += "</";
        out += storableName(node.name());
        out += '>';
    }
}

// The node after `node` in document order, without recursion; null after the last.
pugi::xml_node nextInDocumentOrder(pugi::xml_node node, const pugi::xml_node& root)
{
    if (node.first_child())
        return node.first_child();
    while (node && node != root && !node.next_sibling())
        node = node.parent();
    return node && node != root ? node.next_sibling() : pugi::xml_node();
}

void replaceIfChanged(std::string_view old, const std::string& storable, auto&& set)
{
    if (old != storable)
        set(storable.c_str());
}

} // namespace

std::string serialiseDocument(const pugi::xml_document& document)
{
    std::string out = "<?xml version=\"1.0\"?>";
    // A walk without recursion, so that a hand-edited file nested a million deep costs
    // memory for its text only, never the stack.
    pugi::xml_node node = document.first_child();
    while (node) {
        appendOpening(out, node);
        const bool descend = node.type() == pugi::node_element && node.first_child();
        if (descend) {
            node = node.first_child();
            continue;
        }
        while (node && node != document && !node.next_sibling()) {
            node = node.parent();
            if (node != document)
                appendClosing(out, node);
        }
        if (!node || node == document)
            break;
        node = node.next_sibling();
    }
    return out;
}

void makeStorable(pugi::xml_document& document)
{
    for (pugi::xml_node node = document.first_child(); node; node = nextInDocumentOrder(node, document)) {
        if (node.type() == pugi::node_element || node.type() == pugi::node_pi)
            replaceIfChanged(node.name(), storableName(node.name()), [&](const char* v) { node.set_name(v); });
        if (node.type() != pugi::node_element)
            replaceIfChanged(node.value(), storableText(node.value()), [&](const char* v) { node.set_value(v); });
        for (pugi::xml_attribute attribute : node.attributes()) {
            replaceIfChanged(attribute.name(), storableName(attribute.name()),
                             [&](const char* v) { attribute.set_name(v); });
            replaceIfChanged(attribute.value(), storableText(attribute.value()),
                             [&](const char* v) { attribute.set_value(v); });
        }
    }
}

} // namespace quendal::preferences_xml
