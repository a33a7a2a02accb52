/*
 * Builds the component tree from Node elements, recursively. Each node reads its own published
 * properties through the shared reader and then loads its child nodes the same way. Lookups then
 * walk the finished tree depth-first in document order.
 */
#include "config/ComponentTree.h"

#include "config/ConfigController.h"

void TComponentTreeNodeList::LoadFromNode(const TXmlNode& element) {
    for (const TXmlNode& child : element.ChildNodes()) {
        if (child.NodeName() != L"Node") continue;
        FItems.push_back(std::make_unique<TComponentTreeNode>(child));
        // Each node is loaded as soon as it is added, so its whole subtree exists before its next
        // sibling is read.
        FItems.back()->Load();
    }
}

TInstallXMLConfigElement* TComponentTreeNodeList::FindByClassName(const std::wstring& name) const {
    for (const auto& node : FItems) {
        const TComponentTreeNodeCL& components = node->Components();
        for (size_t i = 0; i < components.Count(); ++i)
            if (name == components.Items(i).ClassName()) return &components.Items(i);
        if (TInstallXMLConfigElement* found = node->Children().FindByClassName(name)) return found;
    }
    return nullptr;
}

bool TComponentTreeNodeList::HasRelevant(const TRelevance& isRelevant) const {
    for (const auto& node : FItems)
        if (node->HasRelevant(isRelevant)) return true;
    return false;
}

void TComponentTreeNode::DescribeProperties(TPublishedProperties& properties) {
    TInstallXMLConfigElement::DescribeProperties(properties);
    properties.String(L"Caption", FCaption);
    properties.String(L"Tip", FTip);
    // Components has no stored field: the setter parses the text into the component list at the
    // moment the property is read.
    properties.String(L"Components", [this](const std::wstring& text) { SetComponents(text); });
}

void TComponentTreeNode::SetComponents(const std::wstring& text) {
    if (!text.empty()) FComponentList.ParseComponents(text, FElement);
}

void TComponentTreeNode::Load() {
    GetConfigController().GetDataFiller().SetNode(FElement);
    TInstallXMLConfigElement::Load();
    // Children are loaded only after this node's own properties, because each child points the
    // shared reader at its own element.
    if (FElement.HasChildNodes()) FChildren.LoadFromNode(FElement);
}

bool TComponentTreeNode::HasRelevant(const TRelevance& isRelevant) const {
    return FChildren.HasRelevant(isRelevant) || FComponentList.HasRelevant(isRelevant);
}
