#include "gui/Panel.h"

TPanel::TPanel(TControl& parent, const TControlParams& params) {
    CreateContainer(L"NorvikPanel", WS_CHILD | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT, parent.Handle(),
                    params, {});
}

TPanel::~TPanel() {
    if (FBrush) DeleteObject(FBrush);
}

void TPanel::SetColor(COLORREF color) {
    if (FBrush) DeleteObject(FBrush);
    FColor = color;
    FBrush = CreateSolidBrush(color);
    RedrawWindow(Handle(), nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

HBRUSH TPanel::ChildBackground(HDC dc, HWND painted) {
    if (!FBrush) return TContainer::ChildBackground(dc, painted);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, FColor);
    return FBrush;
}
