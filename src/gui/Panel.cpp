/*
 * Until SetColor is called, the children get the inherited background; after that they get the
 * panel's own solid brush.
 */
#include "gui/Panel.h"

TPanel::TPanel(TControl& parent, const TControlParams& params) {
    CreateContainer(L"NorvikPanel", WS_CHILD | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT, parent.Handle(),
                    params, {});
}

void TPanel::SetColor(COLORREF color) {
    FColor = color;
    FBrush.Reset(CreateSolidBrush(color));
    // RDW_ALLCHILDREN makes the controls that show the panel's background repaint in the new
    // colour.
    RedrawWindow(Handle(), nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

HBRUSH TPanel::ChildBackground(HDC dc, HWND painted) {
    if (!FBrush) return TContainer::ChildBackground(dc, painted);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, FColor);
    return FBrush.Get();
}
