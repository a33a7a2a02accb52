#include "gui/TreeView.h"

#include <shellapi.h>

#include "gui/TreeViewNodes.h"
#include "util/Exceptions.h"
#include "util/Text.h"

TTreeView::TTreeView(TControl& parent, const TTreeViewParams& params) {
    const INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&classes);  // registers the window class on first use
    // Buttons to fold the nodes, also at the roots; no lines, no editing, no dragging.
    CreateHandle(WC_TREEVIEWW, WS_CHILD | WS_TABSTOP | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_DISABLEDRAGDROP,
                 WS_EX_CLIENTEDGE, parent.Handle(), params, {});
    SendMessageW(Handle(), TVM_SETINDENT, ScaleByDpi(params.Indent), 0);
    FImages.Reset(ImageList_Create(GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                                   ILC_COLOR32 | ILC_MASK, 4, 4));
    if (!FImages) RaiseLastOSError(L"ImageList_Create");
    SendMessageW(Handle(), TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(FImages.Get()));
}

TTreeView::~TTreeView() {
    // The window outlives this destructor (the base class destroys it): it lets go of the
    // pictures before they go.
    SendMessageW(Handle(), TVM_SETIMAGELIST, TVSIL_NORMAL, 0);
}

HTREEITEM TTreeView::AddNode(HTREEITEM parent, const std::wstring& text, int image) {
    TVINSERTSTRUCTW insert{};
    insert.hParent = parent ? parent : TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    insert.item.pszText = const_cast<wchar_t*>(text.c_str());
    // -1 would ask the parent for the picture each time; an index outside the list shows none.
    insert.item.iImage = insert.item.iSelectedImage = image >= 0 ? image : I_IMAGENONE;
    const auto node = reinterpret_cast<HTREEITEM>(SendMessageW(Handle(), TVM_INSERTITEMW, 0,
                                                               reinterpret_cast<LPARAM>(&insert)));
    if (!node) RaiseLastOSError(L"TVM_INSERTITEM");
    return node;
}

int TTreeView::FileIcon(const std::wstring& path) {
    const std::wstring key = UpperCaseOrdinal(path);
    if (const auto known = FFileIcons.find(key); known != FFileIcons.end()) return known->second;
    SHFILEINFOW info{};
    int index = -1;
    if (SHGetFileInfoW(path.c_str(), FILE_ATTRIBUTE_NORMAL, &info, sizeof(info), SHGFI_ICON | SHGFI_SMALLICON) &&
        info.hIcon) {
        const TUniqueIcon icon(info.hIcon);  // the list keeps a copy
        index = ImageList_AddIcon(FImages.Get(), icon.Get());
    }
    FFileIcons.emplace(key, index);
    return index;
}

void TTreeView::Expand(HTREEITEM node) {
    SendMessageW(Handle(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(node));
}

void TTreeView::Clear() {
    SendMessageW(Handle(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    ImageList_RemoveAll(FImages.Get());
    FFileIcons.clear();
}

void TTreeView::BeginUpdate() {
    if (FUpdateCount++ == 0) SendMessageW(Handle(), WM_SETREDRAW, FALSE, 0);
}

void TTreeView::EndUpdate() {
    if (--FUpdateCount > 0) return;
    SendMessageW(Handle(), WM_SETREDRAW, TRUE, 0);
    InvalidateRect(Handle(), nullptr, TRUE);
}

bool TTreeView::Empty() const {
    return SendMessageW(Handle(), TVM_GETCOUNT, 0, 0) == 0;
}

std::vector<HTREEITEM> TTreeView::Children(HTREEITEM parent) const { return TreeViewChildren(Handle(), parent); }

std::wstring TTreeView::NodeText(HTREEITEM node) const { return TreeViewNodeText(Handle(), node); }
