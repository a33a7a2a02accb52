// Thin value wrappers over the MSXML document object model, the parser of params.xml.
#pragma once

#include <msxml2.h>
#include <optional>
#include <string>
#include <vector>

#include "util/ComPtr.h"

// A node of the document; empty when a lookup found nothing.
class TXmlNode {
public:
    TXmlNode() = default;
    explicit TXmlNode(TComPtr<IXMLDOMNode> node) : FNode(std::move(node)) {}

    explicit operator bool() const { return static_cast<bool>(FNode); }
    bool operator==(const TXmlNode& other) const;

    std::wstring NodeName() const;
    bool IsElement() const;
    // The first child element of this name (the parser's single-node selection with the bare name).
    TXmlNode SelectSingleNode(const std::wstring& name) const;
    // The attribute's value, or nothing when the element has no such attribute.
    std::optional<std::wstring> Attribute(const std::wstring& name) const;
    // All text inside the node, concatenated.
    std::wstring Text() const;
    bool HasChildNodes() const;
    std::vector<TXmlNode> ChildNodes() const;
    // The node this one lies in; empty for the document and for an empty node.
    TXmlNode ParentNode() const;
    // The nodes beside this one in its parent; empty at either end.
    TXmlNode PreviousSibling() const;
    TXmlNode NextSibling() const;

private:
    TComPtr<IXMLDOMNode> FNode;
};

// The element's place in its document, as "/Root/GUI/ComponentTree/Node[2]": the names from the
// root down, each with its position among the siblings of that name when there are several.
std::wstring XmlPath(const TXmlNode& node);
// The child elements of parent called name, in document order.
std::vector<TXmlNode> ChildElements(const TXmlNode& parent, const std::wstring& name);

// The first child element of parent called name; a missing one is the configuration's assertion
// "Node ""<name>"" was not found on ""<parent>"", checkup".
TXmlNode RequiredChildNode(const TXmlNode& parent, const std::wstring& name);

// A parsed document.
class TXmlDocument {
public:
    // Parses the text; a parse error is an assertion failure with line, source text and reason.
    explicit TXmlDocument(const std::wstring& text);
    TXmlNode DocumentElement() const;

private:
    TComPtr<IXMLDOMDocument> FDocument;
};
