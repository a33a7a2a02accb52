/*
 * Holds installed paths in insertion order beside a set of upper-cased keys used for
 * case-insensitive duplicate checks. It also converts the list to a single "|"-delimited text with
 * quoting and splits such text back, and the two functions are built to round-trip each other.
 */
#include "engines/InstalledPaths.h"

#include <algorithm>

#include "util/Text.h"

namespace {

constexpr wchar_t Delimiter = L'|';
constexpr wchar_t Quote = L'"';

bool NeedsQuotes(const std::wstring& item) {
    // Every character up to and including the blank counts, which covers all control characters.
    return std::any_of(item.begin(), item.end(), [](wchar_t c) { return c <= L' ' || c == Quote || c == Delimiter; });
}

void AppendQuoted(std::wstring& text, const std::wstring& item) {
    text += Quote;
    for (wchar_t c : item) {
        // Each embedded quote is doubled: a"b becomes "a""b".
        if (c == Quote) text += Quote;
        text += c;
    }
    text += Quote;
}

}  // namespace

bool TInstalledPathList::Add(const std::wstring& path) {
    // The key set decides duplicates; a repeated path leaves both containers unchanged and returns
    // false.
    if (!FKeys.insert(UpperCaseOrdinal(path)).second) return false;
    FItems.push_back(path);
    return true;
}

bool TInstalledPathList::Contains(const std::wstring& path) const { return FKeys.count(UpperCaseOrdinal(path)) != 0; }

void TInstalledPathList::Clear() {
    FItems.clear();
    FKeys.clear();
}

std::wstring TInstalledPathList::DelimitedText() const {
    std::wstring text;
    for (const std::wstring& item : FItems) {
        // Comparing addresses identifies the first element, so no delimiter goes before it.
        if (&item != &FItems.front()) text += Delimiter;
        if (NeedsQuotes(item))
            AppendQuoted(text, item);
        else
            text += item;
    }
    return text;
}

std::vector<std::wstring> SplitDelimitedText(const std::wstring& text) {
    std::vector<std::wstring> items;
    // Empty text gives no items at all, so a list holding only one empty path does not round-trip.
    if (text.empty()) return items;
    std::wstring item;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c == Quote) {
            // Only inside quotes does a doubled quote stand for one literal quote; for example
            // "b""c" yields b"c.
            if (quoted && i + 1 < text.size() && text[i + 1] == Quote)
                item += text[++i];
            else
                quoted = !quoted;
        } else if (c == Delimiter && !quoted) {
            // The item is moved out and then cleared, because the moved-from string is in an
            // unspecified state.
            items.push_back(std::move(item));
            item.clear();
        } else {
            item += c;
        }
    }
    // The last item is always pushed, so "a|" gives "a" and an empty item.
    items.push_back(std::move(item));
    return items;
}
