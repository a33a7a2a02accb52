/*
 * Creates a standard push button. Its click notification goes through Click, which fires the click
 * event and then hands a modal result, when the button has one, to the form owning the top-level
 * window.
 */
#include "gui/Button.h"

#include "gui/Form.h"

TButton::TButton(TControl& parent, const TButtonParams& params) : FModalResult(params.ModalResult) {
    CreateHandle(L"BUTTON", WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON, 0, parent.Handle(), params, params.Caption);
}

void TButton::SetDefault(bool isDefault) {
    SendMessageW(Handle(), BM_SETSTYLE, isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

void TButton::Click() {
    TClickable::Click();
    if (FModalResult == mrNone) return;
    if (auto* form = dynamic_cast<TForm*>(FromHandle(GetAncestor(Handle(), GA_ROOT)))) form->SetModalResult(FModalResult);
}

void TButton::Command(WORD notifyCode) {
    if (notifyCode == BN_CLICKED && CanFocus()) Click();
}
