/*
 * Reads the node structure and the texts of a system tree view through its messages, keeping no
 * state of its own.
 */
#include "gui/TreeViewNodes.h"

std::vector<HTREEITEM> TreeViewChildren(HWND tree, HTREEITEM node) {
    std::vector<HTREEITEM> children;
    const auto next = [tree](UINT relation, HTREEITEM from) {
        return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(from)));
    };
    // A null node walks the list of roots; any other node gives its first child and then that
    // child's siblings.
    for (HTREEITEM child = node ? next(TVGN_CHILD, node) : next(TVGN_ROOT, nullptr); child;
         child = next(TVGN_NEXT, child))
        children.push_back(child);
    return children;
}

std::wstring TreeViewNodeText(HWND tree, HTREEITEM node) {
    // Grown until the text fits with room to spare: the control gives no length.
    for (std::size_t size = 256;; size *= 4) {
        std::wstring text(size, L'\0');
        TVITEMW item{};
        item.mask = TVIF_TEXT;
        item.hItem = node;
        item.pszText = text.data();
        item.cchTextMax = static_cast<int>(size);
        SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        text.resize(wcslen(text.c_str()));
        // A text that fills the buffer may have been cut, so only a shorter one counts as whole.
        // For example, a 300-character text fails at 256 and fits at 1024.
        if (text.size() + 1 < size) return text;
    }
}
