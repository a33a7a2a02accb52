/*
 * Walks a tree view depth-first by sending it messages. It visits root siblings in order and each
 * node's children right after that node, writing one line per node with the path of texts above
 * it, its image indices and its expanded flag.
 */
#include "TreeInspector.h"

#include <commctrl.h>

namespace {

HTREEITEM NextNode(HWND tree, UINT relation, HTREEITEM from) {
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(from)));
}

void AddNodes(HWND tree, HTREEITEM parent, const std::wstring& prefix, std::vector<std::wstring>& lines) {
    // A null parent starts from the first root item; otherwise it starts from the parent's first
    // child. TVGN_NEXT then steps through siblings until it returns null.
    for (HTREEITEM node = parent ? NextNode(tree, TVGN_CHILD, parent) : NextNode(tree, TVGN_ROOT, nullptr); node;
         node = NextNode(tree, TVGN_NEXT, node)) {
        // A 32768-character buffer is filled and then cut at the first null.
        std::wstring text(32768, L'\0');
        TVITEMW item{};
        item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE;
        item.stateMask = TVIS_EXPANDED;
        item.hItem = node;
        item.pszText = text.data();
        item.cchTextMax = static_cast<int>(text.size());
        SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        text.resize(wcslen(text.c_str()));
        std::wstring line = prefix + text;
        // An image index of -1 on both leaves the bracket out. For example, image 2 with selected
        // image 3 gives " [2/3]", and 4 with 4 gives " [4]".
        if (item.iImage >= 0 || item.iSelectedImage >= 0)
            line += L" [" + std::to_wstring(item.iImage) +
                    (item.iSelectedImage == item.iImage ? L"" : L"/" + std::to_wstring(item.iSelectedImage)) + L"]";
        if (item.state & TVIS_EXPANDED) line += L" +";
        lines.push_back(line);
        // The prefix grows with each level, so a grandchild reads "A > B > C".
        AddNodes(tree, node, prefix + text + L" > ", lines);
    }
}

}  // namespace

std::vector<std::wstring> TreeNodes(HWND tree) {
    std::vector<std::wstring> lines;
    AddNodes(tree, nullptr, {}, lines);
    return lines;
}
