/*
 * Wraps the MSXML DOM. TXmlDocument parses a text synchronously and raises an assertion with the
 * parser's line and reason on error. TXmlNode is a value handle over a node pointer whose
 * accessors return empty results for an empty handle. ChildElements filters children by name,
 * XmlPath builds an indexed path for messages, and RequiredChildNode turns a missing child into an
 * assertion. TBstr owns the BSTR strings passed to and taken from COM.
 */
#include "config/XmlDom.h"


#include "util/Exceptions.h"

namespace {

// DOMDocument of MSXML.
const CLSID CLSID_MsxmlDOMDocument = {0x2933BF90, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};

// Owns one BSTR and frees it on destruction; copying is deleted so the string is never freed
// twice.
class TBstr {
public:
    // The allocation goes by length, so embedded null characters are kept rather than ending the
    // text.
    explicit TBstr(const std::wstring& text) : FValue(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
    TBstr() = default;
    ~TBstr() { SysFreeString(FValue); }
    TBstr(const TBstr&) = delete;
    TBstr& operator=(const TBstr&) = delete;
    BSTR Get() const { return FValue; }
    // Frees the current string before handing out the slot, so an out parameter written into a
    // reused TBstr does not leak.
    BSTR* Put() { SysFreeString(FValue); FValue = nullptr; return &FValue; }
    // A null BSTR reads as empty text; SysStringLen gives the length without the terminator.
    std::wstring Str() const { return FValue ? std::wstring(FValue, SysStringLen(FValue)) : std::wstring(); }

private:
    BSTR FValue = nullptr;
};

}  // namespace

bool TXmlNode::operator==(const TXmlNode& other) const {
    // Two empty handles are equal; an empty and a non-empty handle are not.
    if (!FNode || !other.FNode) return !FNode && !other.FNode;
    // COM identity: compare the IUnknown of both.
    TComPtr<IUnknown> a = FNode.As<IUnknown>(IID_IUnknown), b = other.FNode.As<IUnknown>(IID_IUnknown);
    // COM guarantees identity only for IUnknown; the same node reached through different
    // interfaces may give different interface pointers.
    return a.Get() == b.Get();
}

std::wstring TXmlNode::NodeName() const {
    TBstr name;
    if (FNode) FNode->get_nodeName(name.Put());
    return name.Str();
}

bool TXmlNode::IsElement() const {
    DOMNodeType type = NODE_INVALID;
    if (FNode) FNode->get_nodeType(&type);
    // If the call fails the type stays NODE_INVALID, so the answer is false.
    return type == NODE_ELEMENT;
}

TXmlNode TXmlNode::SelectSingleNode(const std::wstring& name) const {
    TComPtr<IXMLDOMNode> found;
    // selectSingleNode takes an XPath expression, so name may be a path such as "A/B"; with no
    // match, found stays empty and so does the result.
    if (FNode) FNode->selectSingleNode(TBstr(name).Get(), found.Put());
    return TXmlNode(found);
}

std::optional<std::wstring> TXmlNode::Attribute(const std::wstring& name) const {
    TComPtr<IXMLDOMElement> element = FNode.As<IXMLDOMElement>(IID_IXMLDOMElement);
    // A node that is not an element has no attributes, so it gives nullopt.
    if (!element) return std::nullopt;
    TComPtr<IXMLDOMAttribute> attribute;
    // A missing attribute gives nullopt, while a present attribute with an empty value gives an
    // empty string.
    if (element->getAttributeNode(TBstr(name).Get(), attribute.Put()) != S_OK || !attribute) return std::nullopt;
    VARIANT value;
    VariantInit(&value);
    attribute->get_nodeValue(&value);
    std::wstring text;
    // The value is converted to BSTR in place; if conversion fails, an empty text is still
    // returned as present.
    if (VariantChangeType(&value, &value, 0, VT_BSTR) == S_OK && value.bstrVal)
        text.assign(value.bstrVal, SysStringLen(value.bstrVal));
    VariantClear(&value);
    return text;
}

std::wstring TXmlNode::Text() const {
    TBstr text;
    if (FNode) FNode->get_text(text.Put());
    return text.Str();
}

bool TXmlNode::HasChildNodes() const {
    VARIANT_BOOL has = VARIANT_FALSE;
    if (FNode) FNode->hasChildNodes(&has);
    return has == VARIANT_TRUE;
}

std::vector<TXmlNode> TXmlNode::ChildNodes() const {
    std::vector<TXmlNode> result;
    TComPtr<IXMLDOMNodeList> list;
    // An empty handle or a failed call gives an empty vector; an item that cannot be fetched is
    // skipped.
    if (!FNode || FNode->get_childNodes(list.Put()) != S_OK || !list) return result;
    long count = 0;
    list->get_length(&count);
    for (long i = 0; i < count; ++i) {
        TComPtr<IXMLDOMNode> item;
        if (list->get_item(i, item.Put()) == S_OK) result.emplace_back(item);
    }
    return result;
}

TXmlNode TXmlNode::ParentNode() const {
    TComPtr<IXMLDOMNode> parent;
    if (FNode) FNode->get_parentNode(parent.Put());
    TXmlNode result(parent);
    // Only an element parent is returned; the document node above the root gives an empty handle,
    // which ends XmlPath's recursion.
    return result.IsElement() ? result : TXmlNode();
}

TXmlNode TXmlNode::PreviousSibling() const {
    TComPtr<IXMLDOMNode> sibling;
    if (FNode) FNode->get_previousSibling(sibling.Put());
    return TXmlNode(sibling);
}

TXmlNode TXmlNode::NextSibling() const {
    TComPtr<IXMLDOMNode> sibling;
    if (FNode) FNode->get_nextSibling(sibling.Put());
    return TXmlNode(sibling);
}

std::vector<TXmlNode> ChildElements(const TXmlNode& parent, const std::wstring& name) {
    std::vector<TXmlNode> elements;
    for (const TXmlNode& child : parent.ChildNodes())
        if (child.IsElement() && child.NodeName() == name) elements.push_back(child);
    return elements;
}

std::wstring XmlPath(const TXmlNode& node) {
    if (!node) return {};
    const TXmlNode parent = node.ParentNode();
    const std::wstring name = node.NodeName();
    const auto isNamesake = [&name](const TXmlNode& sibling) { return sibling.IsElement() && sibling.NodeName() == name; };
    size_t before = 0, after = 0;
    // Both sides are counted only to decide whether an index is needed; only the namesakes before
    // this node set the 1-based index.
    for (TXmlNode sibling = node.PreviousSibling(); sibling; sibling = sibling.PreviousSibling()) before += isNamesake(sibling);
    for (TXmlNode sibling = node.NextSibling(); sibling; sibling = sibling.NextSibling()) after += isNamesake(sibling);
    // A sole child "Item" gives "Item"; the second of three gives "Item[2]". The root's empty
    // parent yields "", so paths read "/Root/Item[2]".
    const std::wstring step = before + after > 0 ? name + L"[" + std::to_wstring(before + 1) + L"]" : name;
    return XmlPath(parent) + L"/" + step;
}

TXmlNode RequiredChildNode(const TXmlNode& parent, const std::wstring& name) {
    TXmlNode child = parent.SelectSingleNode(name);
    // The message names only the parent's own node name, not its full path.
    if (!child)
        throw EAssertionFailed(L"Node \"" + name + L"\" was not found on \"" + parent.NodeName() + L"\", checkup");
    return child;
}

TXmlDocument::TXmlDocument(const std::wstring& text) {
    CheckHResult(CoCreateInstance(CLSID_MsxmlDOMDocument, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument,
                                  reinterpret_cast<void**>(FDocument.Put())),
                 L"MSXML DOMDocument");
    // With async off, loadXML returns only after parsing has finished; validateOnParse also makes
    // validation failures parse errors.
    FDocument->put_async(VARIANT_FALSE);
    FDocument->put_validateOnParse(VARIANT_TRUE);
    VARIANT_BOOL loaded = VARIANT_FALSE;
    FDocument->loadXML(TBstr(text).Get(), &loaded);

    // Loading is synchronous, so the document is complete here; its parse error decides.
    TComPtr<IXMLDOMParseError> error;
    long code = 0;
    // Success is judged by the parse error's code rather than the loaded flag: code 0 means the
    // text parsed.
    if (FDocument->get_parseError(error.Put()) == S_OK && error) error->get_errorCode(&code);
    if (code != 0) {
        long line = 0;
        TBstr source, reason;
        error->get_line(&line);
        error->get_srcText(source.Put());
        error->get_reason(reason.Put());
        throw EAssertionFailed(L"There is a fail on XML document parse: \r\nLine #: " + std::to_wstring(line) +
                               L"\r\nsrcText: " + source.Str() + L"\r\nReason: " + reason.Str());
    }
}

TXmlNode TXmlDocument::DocumentElement() const {
    TComPtr<IXMLDOMElement> root;
    FDocument->get_documentElement(root.Put());
    return TXmlNode(root.As<IXMLDOMNode>(IID_IXMLDOMNode));
}
