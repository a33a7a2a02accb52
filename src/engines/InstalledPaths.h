// The files and folders an archive install put on the disk, as its record keeps them: a list of
// full paths without repeats (letter case ignored), stored as one delimited text.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

class TInstalledPathList {
public:
    // Adds the path unless the list holds it already in any letter case; true when it was added.
    bool Add(const std::wstring& path);
    bool Contains(const std::wstring& path) const;
    void Clear();
    bool Empty() const { return FItems.empty(); }
    // In the order added.
    const std::vector<std::wstring>& Items() const { return FItems; }

    // The items joined with "|"; an item holding a blank, a control character, a double quote or
    // "|" is written between double quotes, a double quote inside doubled. No items: "".
    std::wstring DelimitedText() const;

private:
    std::vector<std::wstring> FItems;
    std::unordered_set<std::wstring> FKeys;  // the items in upper case
};

// The items of a delimited text, as DelimitedText writes them: split at "|" outside double
// quotes, quotes removed and doubled ones made single. Empty items are kept, so that a caller
// can tell a damaged text; an unclosed quote runs to the end of the text.
std::vector<std::wstring> SplitDelimitedText(const std::wstring& text);
