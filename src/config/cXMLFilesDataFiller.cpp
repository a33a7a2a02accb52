/*
 * Reads named configuration values from the element given to SetNode, preferring an attribute over
 * a child element's text, trimmed at both ends.
 */
#include "config/cXMLFilesDataFiller.h"

#include "core/uExceptions.h"

std::wstring TrimText(const std::wstring& text) {
    size_t first = 0, last = text.size();
    while (first < last && text[first] <= L' ') ++first;
    while (last > first && text[last - 1] <= L' ') --last;
    return text.substr(first, last - first);
}

std::wstring TXMLFilesDataFiller::ReadValue(const std::wstring& name, std::wstring value) const {
    if (auto attribute = FNode.Attribute(name)) {
        value = *attribute;
    } else if (TXmlNode child = FNode.SelectSingleNode(name)) {
        value = child.Text();
    }
    // The default passed in is trimmed too when neither exists.
    return TrimText(value);
}

void TXMLFilesDataFiller::SetNode(const TXmlNode& node) {
    Assert(static_cast<bool>(node));
    FNode = node;
}
