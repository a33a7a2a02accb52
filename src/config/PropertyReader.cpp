/*
 * Reads named values of the current XML node; an attribute takes precedence over a child element
 * of the same name, even when it is empty.
 */
#include "config/PropertyReader.h"

#include "util/Exceptions.h"
#include "util/Text.h"

std::wstring TXMLFilesDataFiller::ReadValue(const std::wstring& name, std::wstring value) const {
    if (auto attribute = FNode.Attribute(name)) {
        value = *attribute;
    } else if (TXmlNode child = FNode.SelectSingleNode(name)) {
        value = child.Text();
    }
    return TrimText(value);
}

void TXMLFilesDataFiller::SetNode(const TXmlNode& node) {
    Assert(static_cast<bool>(node));
    FNode = node;
}
