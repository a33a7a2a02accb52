// A flat button that shows a picture: a frame appears while the mouse is over it, it sinks
// while pressed, and a disabled button shows its picture greyed.
#pragma once

#include "gui/Bitmap.h"
#include "gui/Control.h"

#include <functional>

struct TToolButtonParams : TControlParams {
    int PictureId = 0;  // a bitmap resource of the program; 0: no picture
};

class TToolButton : public TControl {
public:
    TToolButton(TControl& parent, const TToolButtonParams& params);

    void SetPicture(TBitmap picture);
    void Click();

    std::function<void()> OnClick;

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
