#include "gui/Label.h"

#include <algorithm>

#include "util/UniqueHandle.h"

TLabel::TLabel(TControl& parent, const TLabelParams& params) : TLabel(parent, params, 0) {}

TLabel::TLabel(TControl& parent, const TLabelParams& params, DWORD extraStyle)
    : FFont(params.Font), FColor(params.Color), FWordWrap(params.WordWrap), FCenterVertically(params.CenterVertically) {
    CreateHandle(L"STATIC", WS_CHILD | WS_VISIBLE | SS_OWNERDRAW | extraStyle, 0, parent.Handle(), params,
                 params.Caption);
    SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(FFont.Handle()), FALSE);
}

void TLabel::SetColor(COLORREF color) {
    FColor = color;
    InvalidateRect(Handle(), nullptr, FALSE);
}

UINT TLabel::DrawFlags() const {
    return DT_LEFT | DT_EXPANDTABS | DT_NOPREFIX | (FWordWrap ? DT_WORDBREAK : DT_SINGLELINE);
}

void TLabel::FitToText(int maxWidth) {
    const std::wstring text = Text();
    RECT extent{0, 0, ScaleByDpi(maxWidth), 0};
    {
        const TWindowDC dc(Handle());
        const TObjectSelection font(dc.Get(), FFont.Handle());
        DrawTextW(dc.Get(), text.c_str(), static_cast<int>(text.size()), &extent, DrawFlags() | DT_CALCRECT);
    }
    TBounds bounds = Bounds();
    bounds.Width = UnscaleByDpi(extent.right - extent.left);
    bounds.Height = UnscaleByDpi(extent.bottom - extent.top);
    SetBounds(bounds);
}

void TLabel::DrawItem(const DRAWITEMSTRUCT& item) {
    const HDC dc = item.hDC;
    RECT area = item.rcItem;
    FillRect(dc, &area, ParentBackground(dc));
    const std::wstring text = Text();
    const TObjectSelection font(dc, FFont.Handle());
    SetBkMode(dc, TRANSPARENT);
    if (!Enabled())
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    else
        SetTextColor(dc, FColor == CLR_DEFAULT ? GetSysColor(COLOR_WINDOWTEXT) : FColor);
    if (FCenterVertically) {
        RECT extent = area;
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &extent, DrawFlags() | DT_CALCRECT);
        area.top += std::max(0L, ((area.bottom - area.top) - (extent.bottom - extent.top)) / 2);
    }
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area, DrawFlags());
}
