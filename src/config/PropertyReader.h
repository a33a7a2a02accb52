// The property reader: reads a named value of the current configuration element from its
// attribute or, failing that, from the child element of the same name.
#pragma once

#include <string>

#include "config/XmlDom.h"

class IXMLFilesDataFiller {
public:
    virtual ~IXMLFilesDataFiller() = default;
    // The attribute called name of the current node, else the text of its child element of that
    // name, else value as passed; blanks and control characters trimmed from both ends.
    virtual std::wstring ReadValue(const std::wstring& name, std::wstring value = {}) const = 0;
    // Makes node the current node; an empty node is an assertion failure.
    virtual void SetNode(const TXmlNode& node) = 0;
    // The current node.
    virtual TXmlNode GetNode() const = 0;
};

class TXMLFilesDataFiller : public IXMLFilesDataFiller {
public:
    std::wstring ReadValue(const std::wstring& name, std::wstring value = {}) const override;
    void SetNode(const TXmlNode& node) override;
    TXmlNode GetNode() const override { return FNode; }

private:
    TXmlNode FNode;
};
