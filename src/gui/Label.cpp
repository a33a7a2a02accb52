/*
 * Draws the label itself. TextExtent measures the text with the label's font and draw flags.
 * DrawItem paints the parent's background, moves the text down to where TextExtent places it, and
 * draws it in the colour or the disabled grey. FitToText resizes the window to the measured
 * extent. Owner-drawn subclasses reuse this measuring and drawing through the protected
 * constructor.
 */
#include "gui/Label.h"

#include <algorithm>

#include "util/UniqueHandle.h"

TLabel::TLabel(TControl& parent, const TLabelParams& params) : TLabel(parent, params, L"STATIC", SS_OWNERDRAW) {}

TLabel::TLabel(TControl& parent, const TLabelParams& params, const wchar_t* className, DWORD style)
    : FFont(params.Font), FColor(params.Color), FWordWrap(params.WordWrap), FCenterVertically(params.CenterVertically) {
    CreateHandle(className, WS_CHILD | style, 0, parent.Handle(), params, params.Caption);
    SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(FFont.Handle()), FALSE);
}

void TLabel::SetColor(COLORREF color) {
    FColor = color;
    InvalidateRect(Handle(), nullptr, FALSE);
}

UINT TLabel::DrawFlags() const {
    return DT_LEFT | DT_EXPANDTABS | DT_NOPREFIX | (FWordWrap ? DT_WORDBREAK : DT_SINGLELINE);
}

RECT TLabel::TextExtent(HDC dc, const RECT& area) const {
    const std::wstring text = Text();
    RECT extent = area;
    {
        // The block ends the font's selection as soon as the text has been measured.
        const TObjectSelection font(dc, FFont.Handle());
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &extent, DrawFlags() | DT_CALCRECT);
    }
    if (FCenterVertically)
        OffsetRect(&extent, 0, std::max(0L, ((area.bottom - area.top) - (extent.bottom - extent.top)) / 2));
    return extent;
}

void TLabel::FitToText(int maxWidth) {
    // With DT_CALCRECT a height of 0 lets the text decide the height. The width limit is scaled to
    // screen pixels and the result is scaled back.
    const RECT extent = TextExtent(TWindowDC(Handle()).Get(), {0, 0, ScaleByDpi(maxWidth), 0});
    TBounds bounds = Bounds();
    bounds.Width = UnscaleByDpi(extent.right - extent.left);
    bounds.Height = UnscaleByDpi(extent.bottom - extent.top);
    SetBounds(bounds);
}

void TLabel::DrawItem(const DRAWITEMSTRUCT& item) {
    const HDC dc = item.hDC;
    RECT area = item.rcItem;
    FillRect(dc, &area, ParentBackground(dc));
    area.top = TextExtent(dc, area).top;
    const std::wstring text = Text();
    const TObjectSelection font(dc, FFont.Handle());
    SetBkMode(dc, TRANSPARENT);
    if (!Enabled())
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    else
        SetTextColor(dc, FColor == CLR_DEFAULT ? GetSysColor(COLOR_WINDOWTEXT) : FColor);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area, DrawFlags());
}
