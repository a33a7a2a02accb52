// A push button: a click event, and a modal result that a click hands to its form.
#pragma once

#include "gui/Control.h"
#include "gui/ModalResult.h"

struct TButtonParams {
    TBounds Bounds{};
    TAlign Align = alNone;
    bool Visible = true;
    std::wstring Caption{};  // "&" marks the underlined letter, the hot key
    int ModalResult = mrNone;
};

class TButton : public TControl, public TClickable {
public:
    TButton(TControl& parent, const TButtonParams& params);

    int ModalResult() const { return FModalResult; }
    // Drawn with the heavy border of the button that Enter presses.
    void SetDefault(bool isDefault);
    // Presses the button: the click event, then the form's modal result when the button has one.
    void Click() override;

    void Command(WORD notifyCode) override;

private:
    int FModalResult;
};
