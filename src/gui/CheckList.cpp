/*
 * Keeps each item's check state and enabled flag in FItems, matched by index to the list box's
 * strings, and paints every item itself. Add and Clear change both lists together. The setters
 * change FItems and invalidate only that item's rectangle, and DrawItem picks the glyph through
 * GlyphIndex and draws the caption beside it.
 */
#include "gui/CheckList.h"

#include <algorithm>

#include "util/UniqueHandle.h"

namespace {

// The glyphs that follow an enabled item's: a disabled item shows its state's glyph this far on.
constexpr int DisabledGlyphOffset = 3;
// Space before the glyph and between the glyph and the caption, in 96-DPI pixels.
constexpr int GlyphMargin = 2, CaptionGap = 4;

}  // namespace

// The list box draws nothing itself and lets no item be selected: what it shows is the items'
// states alone.
TCheckList::TCheckList(TControl& parent, const TCheckListParams& params)
    : FGlyphs(params.GlyphsId ? TBitmap::FromResource(params.GlyphsId) : TBitmap()) {
    CreateHandle(L"LISTBOX",
                 WS_CHILD | WS_VSCROLL | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT | LBS_NOSEL,
                 WS_EX_CLIENTEDGE, parent.Handle(), params, {});
    SendMessageW(Handle(), LB_SETITEMHEIGHT, 0, ScaleByDpi(params.ItemHeight));
}

int TCheckList::Add(const std::wstring& caption) {
    // The list box has no sort style, so the string lands at the end and its index matches the
    // FItems entry just added.
    FItems.push_back({});
    return static_cast<int>(SendMessageW(Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(caption.c_str())));
}

void TCheckList::Clear() {
    SendMessageW(Handle(), LB_RESETCONTENT, 0, 0);
    FItems.clear();
}

std::wstring TCheckList::Caption(int index) const {
    // An index the list box does not hold gives LB_ERR and so an empty caption.
    const LRESULT length = SendMessageW(Handle(), LB_GETTEXTLEN, index, 0);
    if (length == LB_ERR) return {};
    // One extra character leaves room for the terminating null that LB_GETTEXT writes; the resize
    // to the returned length drops it again.
    std::wstring caption(static_cast<size_t>(length) + 1, L'\0');
    caption.resize(static_cast<size_t>(
        SendMessageW(Handle(), LB_GETTEXT, index, reinterpret_cast<LPARAM>(caption.data()))));
    return caption;
}

void TCheckList::SetState(int index, TCheckState state) {
    // at() throws std::out_of_range for an index outside the items, before anything is redrawn.
    FItems.at(index).State = state;
    Redraw(index);
}

void TCheckList::SetItemEnabled(int index, bool enabled) {
    FItems.at(index).Enabled = enabled;
    Redraw(index);
}

int TCheckList::GlyphIndex(int index) const {
    const TItem& item = FItems.at(index);
    // A disabled, checked item shows glyph 1+3 = 4.
    return item.State + (item.Enabled ? 0 : DisabledGlyphOffset);
}

void TCheckList::ScrollIntoView(int index) {
    RECT client{};
    GetClientRect(Handle(), &client);
    const auto itemHeight = static_cast<int>(SendMessageW(Handle(), LB_GETITEMHEIGHT, 0, 0));
    // Counts the whole items that fit, at least one. With a client 100 high, items 20 high and top
    // 0, five fit, and index 7 sets the top to 3 so that it becomes the last row shown.
    const int visible = itemHeight > 0 ? std::max(1, static_cast<int>(client.bottom) / itemHeight) : 1;
    const auto top = static_cast<int>(SendMessageW(Handle(), LB_GETTOPINDEX, 0, 0));
    if (index < top)
        SendMessageW(Handle(), LB_SETTOPINDEX, index, 0);
    else if (index >= top + visible)
        SendMessageW(Handle(), LB_SETTOPINDEX, index - visible + 1, 0);
}

void TCheckList::Redraw(int index) {
    RECT area{};
    // An index with no item rectangle invalidates nothing.
    if (SendMessageW(Handle(), LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&area)) != LB_ERR)
        InvalidateRect(Handle(), &area, TRUE);
}

void TCheckList::DrawItem(const DRAWITEMSTRUCT& item) {
    const HDC dc = item.hDC;
    const RECT& area = item.rcItem;
    FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const int index = static_cast<int>(item.itemID);
    if (index < 0 || index >= Count()) return;  // the empty list's focus

    int textLeft = area.left + ScaleByDpi(GlyphMargin);
    if (!FGlyphs.Empty()) {
        // The source cell is a side-by-side square at x = glyph index * side. It is drawn at the
        // DPI-scaled side and centred in the item's height, and the caption starts after it and
        // the gap.
        const int side = FGlyphs.Height();
        const int shown = ScaleByDpi(side);
        const int top = area.top + (area.bottom - area.top - shown) / 2;
        const int cell = GlyphIndex(index) * side;
        FGlyphs.Draw(dc, RECT{textLeft, top, textLeft + shown, top + shown}, RECT{cell, 0, cell + side, side});
        textLeft += shown + ScaleByDpi(CaptionGap);
    }
    const std::wstring caption = Caption(index);
    RECT text = area;
    text.left = textLeft;
    const TObjectSelection font(dc, MessageFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

HBRUSH TCheckList::ControlColor(HDC dc) {
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, RGB(255, 255, 255));
    return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
}
