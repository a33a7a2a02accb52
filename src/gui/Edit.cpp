/*
 * Creates a system edit control with the style bits its params ask for, and reports loss of focus
 * through OnExit; other notifications are ignored.
 */
#include "gui/Edit.h"

TEdit::TEdit(TControl& parent, const TEditParams& params) {
    DWORD style = WS_CHILD | WS_TABSTOP | ES_AUTOHSCROLL;
    if (params.PasswordChar) style |= ES_PASSWORD;
    if (params.NumbersOnly) style |= ES_NUMBER;
    CreateHandle(L"EDIT", style, WS_EX_CLIENTEDGE, parent.Handle(), params, params.Text);
    if (params.PasswordChar) SendMessageW(Handle(), EM_SETPASSWORDCHAR, params.PasswordChar, 0);
}

void TEdit::Command(WORD notifyCode) {
    if (notifyCode == EN_KILLFOCUS && OnExit) OnExit();
}
