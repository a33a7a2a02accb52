// A check box with its caption beside it, and an event when the user ticks or clears it.
#pragma once

#include "gui/Control.h"

#include <functional>

struct TCheckBoxParams {
    TBounds Bounds{};
    TAlign Align = alNone;
    bool Visible = true;
    std::wstring Caption{};
    bool Checked = false;
};

class TCheckBox : public TControl {
public:
    TCheckBox(TControl& parent, const TCheckBoxParams& params);

    bool Checked() const;
    // Ticks or clears the box without firing OnClick.
    void SetChecked(bool checked);

    // The user has ticked or cleared the box.
    std::function<void()> OnClick;

    void Command(WORD notifyCode) override;
};
