#include "config/NodeComponents.h"

#include "config/ComponentTree.h"
#include "config/ComponentProperties.h"
#include "util/Text.h"

namespace {

void SkipBlanks(const std::wstring& text, size_t& pos) {
    while (pos < text.size() && text[pos] <= L' ') ++pos;
}

std::wstring ReadQuoted(const std::wstring& text, size_t& pos) {
    std::wstring item;
    for (++pos; pos < text.size(); ++pos) {
        if (text[pos] == L'"') {
            if (pos + 1 < text.size() && text[pos + 1] == L'"') {
                item += L'"';  // a doubled quote stands for one
                ++pos;
            } else {
                ++pos;
                break;
            }
        } else {
            item += text[pos];
        }
    }
    return item;
}

}  // namespace

std::vector<std::wstring> SplitComponentList(const std::wstring& text) {
    std::vector<std::wstring> items;
    size_t pos = 0;
    SkipBlanks(text, pos);
    while (pos < text.size()) {
        if (text[pos] == L'"') {
            items.push_back(ReadQuoted(text, pos));
        } else {
            const size_t start = pos;
            while (pos < text.size() && text[pos] > L' ' && text[pos] != L',') ++pos;
            items.push_back(text.substr(start, pos - start));
        }
        SkipBlanks(text, pos);
        if (pos < text.size() && text[pos] == L',') {
            if (pos + 1 == text.size()) items.emplace_back();
            ++pos;
            SkipBlanks(text, pos);
        }
    }
    return items;
}

void TComponentTreeNodeCL::AddByClassName(const std::wstring& name) {
    Assert(!name.empty());
    FItems.push_back(CreateConfigElement(name));
    FItems.back()->Load();
}

void TComponentTreeNodeCL::ParseComponents(const std::wstring& text) {
    Assert(!text.empty());
    const std::vector<std::wstring> items = SplitComponentList(text);
    Assert(!items.empty());
    for (const std::wstring& item : items) AddByClassName(TrimText(item));
}

bool TComponentTreeNodeCL::HasRelevant(const TRelevance& isRelevant) const {
    for (const auto& component : FItems)
        if (isRelevant(*component)) return true;
    return false;
}
