// A push button: a click event, and a modal result that a click hands to its form.
#pragma once

#include "gui/Control.h"
#include "gui/ModalResult.h"

#include <functional>

struct TButtonParams : TControlParams {
    std::wstring Caption;  // "&" marks the underlined letter
    int ModalResult = mrNone;
};

class TButton : public TControl {
public:
    TButton(TControl& parent, const TButtonParams& params);

    int ModalResult() const { return FModalResult; }
    // Drawn with the heavy border of the button that Enter presses.
    void SetDefault(bool isDefault);
    // Presses the button: the click event, then the form's modal result when the button has one.
    void Click();

    std::function<void()> OnClick;

    void Command(WORD notifyCode) override;

private:
    int FModalResult;
};
