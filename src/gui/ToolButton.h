// A flat button that shows a picture: a frame appears while the mouse is over it, it sinks
// while pressed, and a disabled button shows its picture greyed.
#pragma once

#include "gui/Bitmap.h"
#include "gui/Control.h"

struct TToolButtonParams {
    TBounds Bounds{};
    TAlign Align = alNone;
    bool Visible = true;
    int PictureId = 0;  // a bitmap resource of the program; 0: no picture
    std::wstring Caption{};  // not drawn: the button's accessible name
};

class TToolButton : public TControl, public TClickable {
public:
    TToolButton(TControl& parent, const TToolButtonParams& params);

    void Command(WORD notifyCode) override;
    void DrawItem(const DRAWITEMSTRUCT& item) override;

private:
    static LRESULT CALLBACK TrackMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                       DWORD_PTR self);
    void SetHot(bool hot);

    TBitmap FPicture;
    TBitmap FGreyed;
    bool FHot = false;
};
