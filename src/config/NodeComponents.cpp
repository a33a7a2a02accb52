/*
 * Fills a tree node's component list from its Components text: each comma-separated class name is
 * trimmed, then created through the element factory and loaded at once. HasRelevant then asks a
 * predicate from the caller about the list, stopping at the first component it accepts.
 */
#include "config/NodeComponents.h"

#include "config/ComponentTree.h"
#include "config/ComponentProperties.h"
#include "config/ConfigProblems.h"
#include "util/Text.h"

void TComponentTreeNodeCL::AddByClassName(const std::wstring& name) {
    Assert(!name.empty());
    FItems.push_back(CreateConfigElement(name));
    FItems.back()->Load();
}

void TComponentTreeNodeCL::ParseComponents(const std::wstring& text, const TXmlNode& element) {
    Assert(!text.empty());
    const std::vector<std::wstring> items = SplitCommaText(text);
    Assert(!items.empty());
    for (const std::wstring& item : items) {
        const std::wstring name = TrimText(item);
        // An empty item is skipped only when the report is taken; otherwise it reaches
        // AddByClassName, whose assertion rejects it.
        if (name.empty() && ReportConfigProblem(element, L"Components", L"порожній елемент переліку класів.")) continue;
        try {
            AddByClassName(name);
        } catch (const EClassNotFound&) {
            // With no check receiving problems, the unknown class propagates and stops the parse.
            if (!ReportConfigProblem(element, L"Components", L"невідомий клас елемента " + name + L".")) throw;
        }
    }
}

bool TComponentTreeNodeCL::HasRelevant(const TRelevance& isRelevant) const {
    for (const auto& component : FItems)
        if (isRelevant(*component)) return true;
    return false;
}
