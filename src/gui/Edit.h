// A one-line text box, its text masked where it holds a secret.
#pragma once

#include "gui/Control.h"

#include <functional>

struct TEditParams {
    TBounds Bounds{};
    TAlign Align = alNone;
    bool Visible = true;
    std::wstring Text{};
    wchar_t PasswordChar = 0;  // shown for every character of a secret; 0: the text is shown
    bool NumbersOnly = false;  // typing takes digits only
};

class TEdit : public TControl {
public:
    TEdit(TControl& parent, const TEditParams& params);

    // The box has lost the keyboard focus.
    std::function<void()> OnExit;

    void Command(WORD notifyCode) override;
};
