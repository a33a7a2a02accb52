/*
 * Turns an owner-drawn system button into a flat picture button that reacts to hovering.
 * TrackMouse watches the button's messages through a subclass. It sets FHot on the first mouse
 * move and asks for WM_MOUSELEAVE, which clears FHot again. SetHot repaints only on a change.
 * DrawItem combines FHot with the pressed and disabled states to pick the frame, the shift and the
 * picture.
 */
#include "gui/ToolButton.h"

#include "gui/Application.h"

#include <commctrl.h>

TToolButton::TToolButton(TControl& parent, const TToolButtonParams& params)
    : FPicture(params.PictureId ? TBitmap::FromResource(params.PictureId) : TBitmap()), FGreyed(FPicture.Greyed()) {
    CreateHandle(L"BUTTON", WS_CHILD | WS_TABSTOP | BS_OWNERDRAW, 0, parent.Handle(), params, params.Caption);
    // this is passed as the reference data that TrackMouse receives as self.
    SetWindowSubclass(Handle(), &TToolButton::TrackMouse, 0, reinterpret_cast<DWORD_PTR>(this));
}

void TToolButton::Command(WORD notifyCode) {
    if (notifyCode == BN_CLICKED && CanFocus()) Click();
}

void TToolButton::DrawItem(const DRAWITEMSTRUCT& item) {
    const HDC dc = item.hDC;
    RECT area = item.rcItem;
    FillRect(dc, &area, ParentBackground(dc));
    const bool disabled = item.itemState & ODS_DISABLED;
    const bool pressed = item.itemState & ODS_SELECTED;
    // A disabled button gets no frame. An enabled one is sunken while pressed and raised while the
    // mouse is over it.
    if (!disabled && (pressed || FHot)) DrawEdge(dc, &area, pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    if ((item.itemState & ODS_FOCUS) && !(item.itemState & ODS_NOFOCUSRECT)) {
        RECT focus = area;
        InflateRect(&focus, -3, -3);
        DrawFocusRect(dc, &focus);
    }
    const TBitmap& picture = disabled ? FGreyed : FPicture;
    // While pressed, the picture moves one pixel right and down.
    const int shift = pressed ? 1 : 0;
    picture.Draw(dc, (area.right - area.left - picture.Width()) / 2 + shift,
                 (area.bottom - area.top - picture.Height()) / 2 + shift);
}

void TToolButton::SetHot(bool hot) {
    if (FHot == hot) return;
    FHot = hot;
    InvalidateRect(Handle(), nullptr, FALSE);
}

// The button's own window procedure sees the mouse arrive and leave.
LRESULT CALLBACK TToolButton::TrackMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                         DWORD_PTR self) {
    auto* button = reinterpret_cast<TToolButton*>(self);
    try {
        switch (message) {
        case WM_MOUSEMOVE:
            if (!button->FHot) {
                // TME_LEAVE sends a single WM_MOUSELEAVE and has to be asked for again afterwards.
                // FHot being false means no request is pending.
                TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, window, 0};
                TrackMouseEvent(&track);
                button->SetHot(true);
            }
            break;
        case WM_MOUSELEAVE:
            button->SetHot(false);
            break;
        case WM_NCDESTROY:
            // The subclass is removed as the window goes away.
            RemoveWindowSubclass(window, &TToolButton::TrackMouse, id);
            break;
        }
        return DefSubclassProc(window, message, wParam, lParam);
    } catch (...) {
        Application().HandleException();
        return 0;
    }
}
