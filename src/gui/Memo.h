// A multi-line text box with a vertical scroll bar; white even when read-only, and Ctrl+A
// selects all of its text.
#pragma once

#include "gui/Control.h"

struct TMemoParams {
    TBounds Bounds{};
    TAlign Align = alNone;
    bool Visible = true;
    std::wstring Text{};  // lines end in CR LF; a bare LF is taken as a line end too
    bool ReadOnly = false;
};

class TMemo : public TControl {
public:
    TMemo(TControl& parent, const TMemoParams& params);

    bool KeyDown(WORD key, TShiftState shift) override;
    HBRUSH ControlColor(HDC dc) override;
};
