#include "config/NodeComponents.h"

#include "config/ComponentTree.h"
#include "config/ComponentProperties.h"
#include "util/Text.h"

void TComponentTreeNodeCL::AddByClassName(const std::wstring& name) {
    Assert(!name.empty());
    FItems.push_back(CreateConfigElement(name));
    FItems.back()->Load();
}

void TComponentTreeNodeCL::ParseComponents(const std::wstring& text) {
    Assert(!text.empty());
    const std::vector<std::wstring> items = SplitCommaText(text);
    Assert(!items.empty());
    for (const std::wstring& item : items) AddByClassName(TrimText(item));
}

bool TComponentTreeNodeCL::HasRelevant(const TRelevance& isRelevant) const {
    for (const auto& component : FItems)
        if (isRelevant(*component)) return true;
    return false;
}
