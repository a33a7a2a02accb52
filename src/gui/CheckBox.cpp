/*
 * Wraps an auto check box, which the system ticks and clears itself; the state is read and set
 * through button messages, and each click notification fires OnClick.
 */
#include "gui/CheckBox.h"

TCheckBox::TCheckBox(TControl& parent, const TCheckBoxParams& params) {
    CreateHandle(L"BUTTON", WS_CHILD | WS_TABSTOP | BS_AUTOCHECKBOX, 0, parent.Handle(), params, params.Caption);
    SetChecked(params.Checked);
}

bool TCheckBox::Checked() const { return SendMessageW(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED; }

void TCheckBox::SetChecked(bool checked) {
    SendMessageW(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TCheckBox::Command(WORD notifyCode) {
    if (notifyCode == BN_CLICKED && OnClick) OnClick();
}
