// A check box with its caption, over its parent's background; an event when the user ticks or
// clears it.
#pragma once

#include "gui/Control.h"

struct TCheckBoxParams {
    TBounds Bounds{};
    TAlign Align = alNone;
    bool Visible = true;
    std::wstring Caption{};  // "&" marks the underlined letter
    bool Checked = false;
};

class TCheckBox : public TControl, public TClickable {
public:
    TCheckBox(TControl& parent, const TCheckBoxParams& params);

    bool Checked() const;
    // Without firing OnClick.
    void SetChecked(bool checked);

    void Command(WORD notifyCode) override;
};
