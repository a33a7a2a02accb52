/*
 * Lays out, paints and scrolls a list of collapsible groups. Each change (Add, SetGroup, Clear, a
 * resize or a caption click) runs Layout. Layout measures every group into an unscrolled rectangle
 * in device pixels and sums the content height. It then resets the scroll range, which clamps the
 * scroll position again. Painting shifts the rectangles up by FScrollTop, and CaptionAt shifts the
 * point down by it, so both use the same unscrolled layout.
 */
#include "gui/GroupBar.h"

#include <windowsx.h>

#include <algorithm>

#include "gui/Bitmap.h"
#include "util/UniqueHandle.h"

namespace {

// Geometry in pixels at 96 DPI.
constexpr int kMargin = 4;        // around the groups
constexpr int kGap = 4;           // between two groups
// Half goes above the text and half below.
constexpr int kTextPadding = 10;  // above and below an open group's text together
constexpr int kTextIndent = 8;    // left and right of the text
constexpr int kGlyphLeft = 4;
constexpr int kGlyphSize = 16;
// Caption text starts 26 pixels in at 96 DPI, after the glyph and a 6-pixel gap.
constexpr int kCaptionTextLeft = kGlyphLeft + kGlyphSize + 6;
constexpr int kMarkWidth = 8;     // the triangle that shows whether a group is open
constexpr int kMarkRight = 8;

constexpr UINT kTextFlags = DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX;

int ClientWidth(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return client.right;
}

int ClientHeight(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return client.bottom;
}

// A small triangle centred on (x, y), pointing up or down.
void DrawMark(HDC dc, int x, int y, bool up, COLORREF color) {
    // At 96 DPI, half is 4 and rise is -2 for up: the base lies at y + 2 and the apex at y - 2.
    // The pen has the fill colour, so the outline does not show as a second colour.
    const int half = ScaleByDpi(kMarkWidth) / 2;
    const int rise = up ? -half / 2 : half / 2;
    const POINT corners[] = {{x - half, y - rise}, {x + half, y - rise}, {x, y + rise}};
    const TUniqueGdiObject<HBRUSH> brush(CreateSolidBrush(color));
    const TUniqueGdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, color));
    const TObjectSelection brushSelection(dc, brush.Get());
    const TObjectSelection penSelection(dc, pen.Get());
    Polygon(dc, corners, static_cast<int>(std::size(corners)));
}

}  // namespace

TGroupBar::TGroupBar(TControl& parent, const TGroupBarParams& params)
    : FGlyphs(params.Glyphs),
      FCaptionColor(params.CaptionColor),
      FBorderColor(params.BorderColor),
      FCaptionTextColor(params.CaptionTextColor) {
    // Layout with no groups sets a content height of 0 and a matching empty scroll range.
    CreateContainer(L"NorvikGroupBar", WS_CHILD | WS_VSCROLL | WS_CLIPCHILDREN, 0, parent.Handle(), params, {});
    Layout();
}

size_t TGroupBar::Add(const TBarGroup& group) {
    FGroups.push_back({group});
    Layout();
    // The index stays valid until Clear, because groups are only appended.
    return FGroups.size() - 1;
}

void TGroupBar::SetGroup(size_t index, const TBarGroup& group) {
    // at() throws std::out_of_range on a bad index before anything changes. The old Place stays
    // until Layout measures the group again.
    FGroups.at(index).Shown = group;
    Layout();
}

void TGroupBar::Clear() {
    FGroups.clear();
    // Layout brings the scroll position back to 0.
    Layout();
}

int TGroupBar::TextHeight(HDC dc, const std::wstring& text, int width) const {
    RECT extent{0, 0, width, 0};
    const TObjectSelection font(dc, MessageFont());
    // DT_CALCRECT with a fixed width and a bottom of 0 only grows the bottom to the wrapped text's
    // height. The flags and font are the ones PaintGroup draws with, so the measured height
    // matches the drawn one.
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &extent, kTextFlags | DT_CALCRECT);
    return extent.bottom;
}

void TGroupBar::Layout() {
    // Showing or hiding the scroll bar narrows or widens the groups, which changes their height
    // once more at most.
    for (int pass = 0; pass < 2; ++pass) {
        const int width = ClientWidth(Handle());
        const TWindowDC dc(Handle());
        const int left = ScaleByDpi(kMargin);
        // A bar narrower than two margins gives zero-width groups instead of inverted ones.
        const int right = std::max(left, width - ScaleByDpi(kMargin));
        int top = ScaleByDpi(kMargin);
        for (TGroupLayout& group : FGroups) {
            int height = ScaleByDpi(CaptionHeight);
            if (group.Shown.Opened)
                height += TextHeight(dc.Get(), group.Shown.Text, right - left - 2 * ScaleByDpi(kTextIndent)) +
                          ScaleByDpi(kTextPadding);
            group.Place = {left, top, right, top + height};
            top += height + ScaleByDpi(kGap);
        }
        // The last gap is swapped for the bottom margin: one closed group gives 4 + 22 + 4 = 30.
        // With no groups the height is 0, margins included.
        FContentHeight = FGroups.empty() ? 0 : top - ScaleByDpi(kGap) + ScaleByDpi(kMargin);
        UpdateScrollBar();
        // When the scroll bar appeared or went, the client width changed, so the groups are
        // measured once more at the new width.
        if (ClientWidth(Handle()) == width) break;
    }
    InvalidateRect(Handle(), nullptr, FALSE);
}

void TGroupBar::UpdateScrollBar() {
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE;
    // The range spans FContentHeight pixels and the page the client height. Without
    // SIF_DISABLENOSCROLL, the system hides the bar once the page covers the range.
    info.nMax = std::max(0, FContentHeight - 1);
    info.nPage = static_cast<UINT>(ClientHeight(Handle()));
    SetScrollInfo(Handle(), SB_VERT, &info, TRUE);
    // The range may have shrunk, so the position is clamped again.
    ScrollTo(FScrollTop);
}

void TGroupBar::ScrollTo(int position) {
    // Content 300 high in a client 200 high allows 0..100. Content that fits allows only 0.
    FScrollTop = std::clamp(position, 0, std::max(0, FContentHeight - ClientHeight(Handle())));
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_POS;
    info.nPos = FScrollTop;
    SetScrollInfo(Handle(), SB_VERT, &info, TRUE);
    InvalidateRect(Handle(), nullptr, FALSE);
}

int TGroupBar::CaptionAt(POINT point) const {
    // Converts the point to the unscrolled layout. Only the caption band is hit, not an open
    // group's text.
    point.y += FScrollTop;
    for (size_t i = 0; i < FGroups.size(); ++i) {
        RECT caption = FGroups[i].Place;
        caption.bottom = caption.top + ScaleByDpi(CaptionHeight);
        if (PtInRect(&caption, point)) return static_cast<int>(i);
    }
    return -1;
}

void TGroupBar::Paint(HDC dc) {
    RECT client{};
    GetClientRect(Handle(), &client);
    // The button face shows in the margins and gaps. Every group is painted, including any that
    // lie outside the client area.
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    for (const TGroupLayout& group : FGroups) PaintGroup(dc, group, -FScrollTop);
}

void TGroupBar::PaintGroup(HDC dc, const TGroupLayout& group, int offset) const {
    RECT place = group.Place;
    OffsetRect(&place, 0, offset);
    RECT caption = place;
    caption.bottom = caption.top + ScaleByDpi(CaptionHeight);
    const TUniqueGdiObject<HBRUSH> captionBrush(CreateSolidBrush(FCaptionColor));
    FillRect(dc, &caption, captionBrush.Get());
    // Needs both a glyph strip and a glyph index of 0 or more. The glyph is centred vertically in
    // the caption.
    if (FGlyphs && group.Shown.Glyph >= 0) {
        const int size = ScaleByDpi(kGlyphSize);
        const int left = caption.left + ScaleByDpi(kGlyphLeft);
        const int top = caption.top + (caption.bottom - caption.top - size) / 2;
        FGlyphs->DrawGlyph(dc, group.Shown.Glyph, RECT{left, top, left + size, top + size});
    }
    SetBkMode(dc, TRANSPARENT);
    const TObjectSelection font(dc, MessageFont());
    SetTextColor(dc, FCaptionTextColor);
    RECT captionText = caption;
    captionText.left += ScaleByDpi(kCaptionTextLeft);
    // Leaves room at the right for the mark and 4 pixels more.
    captionText.right -= ScaleByDpi(kMarkRight + kMarkWidth + 4);
    DrawTextW(dc, group.Shown.Caption.c_str(), static_cast<int>(group.Shown.Caption.size()), &captionText,
              DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    // The mark points up while the group is open.
    DrawMark(dc, caption.right - ScaleByDpi(kMarkRight + kMarkWidth / 2), (caption.top + caption.bottom) / 2,
             group.Shown.Opened, FCaptionTextColor);

    if (group.Shown.Opened) {
        RECT body = place;
        body.top = caption.bottom;
        FillRect(dc, &body, GetSysColorBrush(COLOR_WINDOW));
        // The same indent as in Layout, so the text breaks at the widths that were measured.
        InflateRect(&body, -ScaleByDpi(kTextIndent), 0);
        body.top += ScaleByDpi(kTextPadding) / 2;
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        DrawTextW(dc, group.Shown.Text.c_str(), static_cast<int>(group.Shown.Text.size()), &body, kTextFlags);
    }
    const TUniqueGdiObject<HBRUSH> borderBrush(CreateSolidBrush(FBorderColor));
    // The frame goes last, over the edges of the caption and the body.
    FrameRect(dc, &place, borderBrush.Get());
}

LRESULT TGroupBar::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        PaintBuffered(Handle(), [this](HDC dc, const RECT&) { Paint(dc); });
        return 0;
    case WM_ERASEBKGND:
        return 1;  // the paint covers every pixel
    case WM_SIZE:
        // A new width breaks the texts anew and a new height changes the scroll page.
        Layout();
        break;
    case WM_LBUTTONDOWN:
        if (const int index = CaptionAt({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}); index >= 0) {
            // The click is handled here and not passed on to TContainer::WndProc.
            FGroups[static_cast<size_t>(index)].Shown.Opened = !FGroups[static_cast<size_t>(index)].Shown.Opened;
            Layout();
        }
        return 0;
    case WM_SETCURSOR:
        // Outside the client area, and off the captions, the default cursor applies.
        if (LOWORD(lParam) == HTCLIENT) {
            POINT point{};
            GetCursorPos(&point);
            ScreenToClient(Handle(), &point);
            if (CaptionAt(point) >= 0) {
                SetCursor(LoadCursorW(nullptr, IDC_HAND));
                return TRUE;
            }
        }
        break;
    case WM_VSCROLL:
        // ScrollTo clamps whatever position VerticalScrollRequest returns.
        ScrollTo(VerticalScrollRequest(Handle(), wParam, FScrollTop, ScaleByDpi(CaptionHeight), ClientHeight(Handle()),
                                       FContentHeight));
        return 0;
    case WM_MOUSEWHEEL:
        // One notch (WHEEL_DELTA) scrolls three caption heights, 66 pixels at 96 DPI. Turning the
        // wheel away from the user gives a positive delta and scrolls up.
        ScrollTo(FScrollTop - GET_WHEEL_DELTA_WPARAM(wParam) * 3 * ScaleByDpi(CaptionHeight) / WHEEL_DELTA);
        return 0;
    }
    return TContainer::WndProc(message, wParam, lParam);
}
