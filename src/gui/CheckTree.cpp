/*
 * Turns a tree-view control into a tree of three-state check boxes whose parents follow their
 * children. The boxes are the tree's state images, drawn once into one image list shared by every
 * tree, and a node's state is read back from its state-image index. A change runs down through
 * ApplyDown to every descendant and up through Recompute to each ancestor, and each step passes
 * ChangeNodeState, where OnStateChanging may refuse and OnStateChange reports. A window subclass
 * turns clicks on a box and Space into toggles, and Notify refuses collapses, reports selection
 * and deletion, and colours items.
 */
#include "gui/CheckTree.h"

#include "gui/Application.h"
#include "gui/TreeViewNodes.h"
#include "util/UniqueHandle.h"

#include <array>

namespace {

// Geometry in pixels at 96 DPI: the cell of a box, and the box drawn in its middle.
constexpr int kBoxCell = 16;
constexpr int kBoxSize = 13;

// The boxes of the states, in the order of TCheckState.
constexpr std::array<UINT, 3> kBoxLooks = {
    DFCS_BUTTONCHECK,
    DFCS_BUTTONCHECK | DFCS_CHECKED,
    DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_INACTIVE,  // a greyed tick, as a three-state check box shows it
};

// Image 0 of a state image list means "no box"; the states' boxes follow it.
int StateImageIndex(TCheckState state) { return static_cast<int>(state) + 1; }

// The pictures of the boxes, drawn once for every tree of the process.
class TCheckBoxImages {
public:
    TCheckBoxImages() {
        const int cell = ScaleByDpi(kBoxCell);
        // Centres the box in its cell: at 96 DPI the offset is (16-13)/2 = 1.
        const int offset = (cell - ScaleByDpi(kBoxSize)) / 2;
        // Without an alpha channel: every pixel of a picture is shown as drawn.
        FImages = ImageList_Create(cell, cell, ILC_COLOR24, static_cast<int>(kBoxLooks.size()) + 1, 0);
        const TWindowDC screen(nullptr);
        const TUniqueDC dc(CreateCompatibleDC(screen.Get()));
        // Each picture is filled with the window colour; a null look leaves it blank, which is
        // image 0, the "no box" image.
        const auto addPicture = [&](const UINT* look) {
            const TUniqueGdiObject<HBITMAP> picture(CreateCompatibleBitmap(screen.Get(), cell, cell));
            {
                // The inner block ends the selection before ImageList_Add, so the picture is no
                // longer held by dc when the image list reads it.
                const TObjectSelection selected(dc.Get(), picture.Get());
                RECT area{0, 0, cell, cell};
                FillRect(dc.Get(), &area, GetSysColorBrush(COLOR_WINDOW));
                RECT box{offset, offset, cell - offset, cell - offset};
                if (look) DrawFrameControl(dc.Get(), &box, DFC_BUTTON, *look);
            }
            ImageList_Add(FImages, picture.Get(), nullptr);
        };
        addPicture(nullptr);
        for (const UINT& look : kBoxLooks) addPicture(&look);
    }
    ~TCheckBoxImages() { ImageList_Destroy(FImages); }
    TCheckBoxImages(const TCheckBoxImages&) = delete;
    TCheckBoxImages& operator=(const TCheckBoxImages&) = delete;

    HIMAGELIST Handle() const { return FImages; }

private:
    HIMAGELIST FImages = nullptr;
};

HIMAGELIST CheckBoxImages() {
    // A function-local static is built on the first call, once for the process, and every tree
    // gets the same handle.
    static const TCheckBoxImages images;
    return images.Handle();
}

}  // namespace

TCheckTree::TCheckTree(TControl& parent, const TCheckTreeParams& params) {
    const INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&classes);  // registers the window class on first use
    CreateHandle(WC_TREEVIEWW, WS_CHILD | WS_TABSTOP | TVS_SHOWSELALWAYS | TVS_DISABLEDRAGDROP, WS_EX_CLIENTEDGE,
                 parent.Handle(), params, {});
    SendMessageW(Handle(), TVM_SETIMAGELIST, TVSIL_STATE, reinterpret_cast<LPARAM>(CheckBoxImages()));
    SendMessageW(Handle(), TVM_SETINDENT, static_cast<WPARAM>(ScaleByDpi(params.Indent)), 0);
    // The tree's address travels as the subclass's reference data, so TrackInput gets the object
    // back from each message; the subclass is removed at WM_NCDESTROY.
    SetWindowSubclass(Handle(), &TCheckTree::TrackInput, 0, reinterpret_cast<DWORD_PTR>(this));
}

HTREEITEM TCheckTree::AddNode(HTREEITEM parent, const std::wstring& caption, void* data) {
    TVINSERTSTRUCTW insert{};
    // A null parent puts the node at the top level.
    insert.hParent = parent ? parent : TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_STATE;
    insert.item.pszText = const_cast<wchar_t*>(caption.c_str());
    insert.item.lParam = reinterpret_cast<LPARAM>(data);
    // A new node starts unchecked, and its ancestors are not recomputed here.
    insert.item.state = INDEXTOSTATEIMAGEMASK(StateImageIndex(csUnchecked));
    insert.item.stateMask = TVIS_STATEIMAGEMASK;
    const auto node = reinterpret_cast<HTREEITEM>(SendMessageW(Handle(), TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
    // Expanding the parent makes the new child visible; since Notify refuses every collapse, the
    // tree stays fully expanded.
    if (parent) SendMessageW(Handle(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(parent));
    return node;
}

void TCheckTree::DeleteNode(HTREEITEM node) {
    // TVI_ROOT removes every node. Each removed node raises TVN_DELETEITEMW, which passes its data
    // to OnDeletion.
    SendMessageW(Handle(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(node));
}

void TCheckTree::Clear() { DeleteNode(TVI_ROOT); }

HTREEITEM TCheckTree::Parent(HTREEITEM node) const {
    return reinterpret_cast<HTREEITEM>(
        SendMessageW(Handle(), TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(node)));
}

std::vector<HTREEITEM> TCheckTree::Children(HTREEITEM node) const { return TreeViewChildren(Handle(), node); }

std::wstring TCheckTree::Caption(HTREEITEM node) const { return TreeViewNodeText(Handle(), node); }

void TCheckTree::SetCaption(HTREEITEM node, const std::wstring& caption) {
    TVITEMW item{};
    item.mask = TVIF_TEXT;
    item.hItem = node;
    item.pszText = const_cast<wchar_t*>(caption.c_str());
    SendMessageW(Handle(), TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

void* TCheckTree::Data(HTREEITEM node) const {
    TVITEMW item{};
    item.mask = TVIF_PARAM;
    item.hItem = node;
    SendMessageW(Handle(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    return reinterpret_cast<void*>(item.lParam);
}

void TCheckTree::SetData(HTREEITEM node, void* data) {
    TVITEMW item{};
    item.mask = TVIF_PARAM;
    item.hItem = node;
    item.lParam = reinterpret_cast<LPARAM>(data);
    SendMessageW(Handle(), TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

TCheckState TCheckTree::State(HTREEITEM node) const {
    const auto state = static_cast<UINT>(
        SendMessageW(Handle(), TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(node), TVIS_STATEIMAGEMASK));
    // The state-image index sits in bits 12 to 15 of the item state. Index 2 reads as checked and
    // 3 as partly checked; anything else, including 0 and 1, reads as unchecked.
    const int index = static_cast<int>(state >> 12);
    return index == StateImageIndex(csChecked)            ? csChecked
           : index == StateImageIndex(csPartiallyChecked) ? csPartiallyChecked
                                                          : csUnchecked;
}

bool TCheckTree::SetChecked(HTREEITEM node, bool checked) {
    // If the node itself refuses, nothing changes and false is returned. A refusing descendant
    // does not stop the call: ApplyDown ignores its children's results, and the Recompute after
    // them can turn a just-checked parent into partly checked.
    if (!ApplyDown(node, checked ? csChecked : csUnchecked)) return false;
    // Ancestors are recomputed from the nearest upward, so each one sees its children's new
    // states.
    for (HTREEITEM ancestor = Parent(node); ancestor; ancestor = Parent(ancestor)) Recompute(ancestor);
    return true;
}

// A partly checked node is not csChecked, so toggling it checks it and all its descendants.
void TCheckTree::Toggle(HTREEITEM node) { SetChecked(node, State(node) != csChecked); }

bool TCheckTree::ApplyDown(HTREEITEM node, TCheckState state) {
    if (!ChangeNodeState(node, state)) return false;
    const std::vector<HTREEITEM> children = Children(node);
    for (HTREEITEM child : children) ApplyDown(child, state);
    if (!children.empty()) Recompute(node);
    return true;
}

void TCheckTree::Recompute(HTREEITEM node) {
    bool anyChecked = false, allChecked = true;
    for (HTREEITEM child : Children(node)) {
        const TCheckState state = State(child);
        // A partly checked child counts as checked for anyChecked. Children {checked, unchecked}
        // or {partly} give partly checked, all checked gives checked, and none gives unchecked.
        // With no children allChecked stays true, but Recompute is only reached for nodes that
        // have children.
        anyChecked = anyChecked || state != csUnchecked;
        allChecked = allChecked && state == csChecked;
    }
    ChangeNodeState(node, allChecked ? csChecked : anyChecked ? csPartiallyChecked : csUnchecked);
}

bool TCheckTree::ChangeNodeState(HTREEITEM node, TCheckState state) {
    // An unchanged state is a success, and neither callback is called.
    if (State(node) == state) return true;
    // A refusal leaves the node as it was and returns false to the caller.
    if (OnStateChanging && !OnStateChanging(node, state)) return false;
    TVITEMW item{};
    item.mask = TVIF_STATE;
    item.hItem = node;
    item.state = INDEXTOSTATEIMAGEMASK(StateImageIndex(state));
    item.stateMask = TVIS_STATEIMAGEMASK;
    SendMessageW(Handle(), TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    if (OnStateChange) OnStateChange(node, state);
    return true;
}

HTREEITEM TCheckTree::Selected() const {
    return reinterpret_cast<HTREEITEM>(SendMessageW(Handle(), TVM_GETNEXTITEM, TVGN_CARET, 0));
}

void TCheckTree::Select(HTREEITEM node) {
    SendMessageW(Handle(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(node));
}

void TCheckTree::BeginUpdate() {
    // Only the outermost BeginUpdate turns drawing off, so nested calls pair up.
    if (FUpdateCount++ == 0) SendMessageW(Handle(), WM_SETREDRAW, FALSE, 0);
}

void TCheckTree::EndUpdate() {
    // An EndUpdate without a matching BeginUpdate is ignored. Only the last one turns drawing back
    // on and repaints the whole control.
    if (FUpdateCount == 0 || --FUpdateCount > 0) return;
    SendMessageW(Handle(), WM_SETREDRAW, TRUE, 0);
    Invalidate();
}

void TCheckTree::Invalidate() { InvalidateRect(Handle(), nullptr, TRUE); }

bool TCheckTree::ClickAt(LPARAM point) {
    TVHITTESTINFO hit{};
    // Mouse coordinates are signed 16-bit values, and the short casts keep negative ones negative.
    hit.pt = {static_cast<short>(LOWORD(point)), static_cast<short>(HIWORD(point))};
    SendMessageW(Handle(), TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    // Only a click on a node's box is handled here; anywhere else the control's own handling goes
    // on.
    if (!hit.hItem || !(hit.flags & TVHT_ONITEMSTATEICON)) return false;
    SetFocus();
    // The node is selected before it is toggled, so a following Space acts on the same node.
    Select(hit.hItem);
    Toggle(hit.hItem);
    return true;
}

// The control's own window procedure sees the mouse and the keys before it acts on them.
LRESULT CALLBACK TCheckTree::TrackInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                        DWORD_PTR self) {
    auto* tree = reinterpret_cast<TCheckTree*>(self);
    try {
        // Not every system lets the parent refuse what the user does to collapse a node: a double
        // click on a caption, the minus key, and Left on a node with children (there it goes up
        // to the parent, as on a node without).
        switch (message) {
        case WM_LBUTTONDOWN:
            if (tree->ClickAt(lParam)) return 0;
            break;
        case WM_LBUTTONDBLCLK:
            // Swallowed in every case. On a box the double click's second click toggles again, so
            // a box clicked twice quickly ends where it started.
            tree->ClickAt(lParam);
            return 0;
        case WM_KEYDOWN:
            switch (wParam) {
            case VK_SPACE:
                // Space is swallowed even when no node is selected.
                if (HTREEITEM node = tree->Selected()) tree->Toggle(node);
                return 0;
            case VK_SUBTRACT:
                return 0;
            case VK_LEFT:
                // On a node with children, Left selects its parent, or nothing on a top-level
                // node, and is swallowed. Nodes without children keep the control's own handling,
                // which moves to the parent.
                if (HTREEITEM node = tree->Selected(); node && !tree->Children(node).empty()) {
                    if (HTREEITEM parent = tree->Parent(node)) tree->Select(parent);
                    return 0;
                }
                break;
            }
            break;
        case WM_CHAR:
            if (wParam == L' ') return 0;  // no search for a node starting with a blank
            break;
        case WM_NCDESTROY:
            // WM_NCDESTROY is the last message a window gets, so the subclass is removed here;
            // DefSubclassProc still passes this message on.
            RemoveWindowSubclass(window, &TCheckTree::TrackInput, id);
            break;
        }
        return DefSubclassProc(window, message, wParam, lParam);
    } catch (...) {
        Application().HandleException();
        return 0;
    }
}

LRESULT TCheckTree::Notify(const NMHDR& header) {
    switch (header.code) {
    case TVN_ITEMEXPANDINGW:
        // Always expanded: a collapse is refused.
        return (reinterpret_cast<const NMTREEVIEWW&>(header).action & TVE_COLLAPSE) ? TRUE : FALSE;
    case TVN_SELCHANGEDW:
        if (OnSelectionChange) OnSelectionChange(reinterpret_cast<const NMTREEVIEWW&>(header).itemNew.hItem);
        return 0;
    case TVN_DELETEITEMW: {
        const TVITEMW& item = reinterpret_cast<const NMTREEVIEWW&>(header).itemOld;
        // Fires for each node removed, whether through DeleteNode or Clear. lParam is the data
        // given to AddNode or SetData.
        if (OnDeletion) OnDeletion(item.hItem, reinterpret_cast<void*>(item.lParam));
        return 0;
    }
    case NM_CUSTOMDRAW:
        return CustomDraw(reinterpret_cast<const NMTVCUSTOMDRAW&>(header));
    default:
        return 0;
    }
}

LRESULT TCheckTree::CustomDraw(const NMTVCUSTOMDRAW& draw) {
    switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        // Per-item notifications are asked for only when OnItemColor is set, so it is never null
        // in the item stage below.
        return OnItemColor ? CDRF_NOTIFYITEMDRAW : CDRF_DODEFAULT;
    case CDDS_ITEMPREPAINT: {
        // Selected items keep the system's highlight colours.
        if (draw.nmcd.uItemState & CDIS_SELECTED) return CDRF_DODEFAULT;
        // CLR_DEFAULT from the callback leaves the item's colours as the control would draw them.
        const COLORREF color = OnItemColor(reinterpret_cast<HTREEITEM>(draw.nmcd.dwItemSpec));
        if (color == CLR_DEFAULT) return CDRF_DODEFAULT;
        // The control reads the colours back from the structure it sent.
        auto& colors = const_cast<NMTVCUSTOMDRAW&>(draw);
        colors.clrText = color;
        colors.clrTextBk = GetSysColor(COLOR_WINDOW);
        // CDRF_NEWFONT tells the control to use the text and background colours changed in the
        // structure.
        return CDRF_NEWFONT;
    }
    default:
        return CDRF_DODEFAULT;
    }
}
