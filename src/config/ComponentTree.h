// The component tree of the wizard's component lists: captioned nodes, nested to any depth,
// each naming the component classes it holds. Loading it creates the components of the run.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "config/NodeComponents.h"
#include "config/ConfigElements.h"

class TComponentTreeNode;

class TComponentTreeNodeList {
public:
    // Creates and loads a node for every child element of element that is named "Node".
    void LoadFromNode(const TXmlNode& element);
    // The component of that class: a node's own component wins over its subtree, and the
    // first node in document order that yields one wins among siblings.
    TInstallXMLConfigElement* FindByClassName(const std::wstring& name) const;
    bool HasRelevant(const TRelevance& isRelevant) const;

    size_t Count() const { return FItems.size(); }
    TComponentTreeNode& Items(size_t index) const { return *FItems.at(index); }

private:
    std::vector<std::unique_ptr<TComponentTreeNode>> FItems;
};

class TComponentTreeNode : public TInstallXMLConfigElement {
public:
    NORVIK_CLASS_NAME(TComponentTreeNode)
    explicit TComponentTreeNode(const TXmlNode& element) : FElement(element) {}

    TXmlNode GetParentNode() const override { return FElement; }
    // Reads Caption, Tip and Components from the node's element, then its child nodes.
    void Load() override;
    bool HasRelevant(const TRelevance& isRelevant) const;

    const std::wstring& Caption() const { return FCaption; }
    const std::wstring& Tip() const { return FTip; }
    const TComponentTreeNodeCL& Components() const { return FComponentList; }
    const TComponentTreeNodeList& Children() const { return FChildren; }

protected:
    void DescribeProperties(TPublishedProperties& properties) override;

private:
    void SetComponents(const std::wstring& text);

    TXmlNode FElement;
    std::wstring FCaption, FTip;
    TComponentTreeNodeCL FComponentList;
    TComponentTreeNodeList FChildren;
};
