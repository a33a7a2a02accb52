// A control that shows a bitmap over its parent's background, at its own size from the top-left
// corner or stretched to fill the control.
#pragma once

#include "gui/Bitmap.h"
#include "gui/Control.h"

struct TPictureParams {
    TBounds Bounds{};
    TAlign Align = alNone;
    bool Visible = true;
    int PictureId = 0;  // a bitmap resource of the program; 0: empty
    bool Stretch = false;
};

class TPicture : public TControl {
public:
    TPicture(TControl& parent, const TPictureParams& params);

    void DrawItem(const DRAWITEMSTRUCT& item) override;

private:
    TBitmap FPicture;
    bool FStretch;
};
