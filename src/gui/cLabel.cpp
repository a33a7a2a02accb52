/*
 * Creates the label as a system static control and sizes it by measuring its text with the
 * control's own font and the flags the control draws with.
 */
#include "gui/cLabel.h"

namespace {

// The flags the static control draws a left-aligned text with, so that measure and drawing agree.
constexpr UINT kDrawFlags = DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX;

}  // namespace

TLabel::TLabel(TControl& parent, const TLabelParams& params) {
    CreateHandle(L"STATIC", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, parent.Handle(), params, params.Caption);
}

void TLabel::FitToText(int maxWidth) {
    const std::wstring text = Text();
    RECT extent{0, 0, ScaleByDpi(maxWidth), 0};
    HDC dc = GetDC(Handle());
    const HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(Handle(), WM_GETFONT, 0, 0)));
    // DT_CALCRECT only measures: lines wrap at the DPI-scaled maxWidth and the rectangle's bottom
    // grows to their height; both sizes go back to 96-DPI units.
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &extent, kDrawFlags | DT_CALCRECT);
    SelectObject(dc, oldFont);
    ReleaseDC(Handle(), dc);
    TBounds bounds = Bounds();
    bounds.Width = UnscaleByDpi(extent.right - extent.left);
    bounds.Height = UnscaleByDpi(extent.bottom - extent.top);
    SetBounds(bounds);
}
