/*
 * Creates a multi-line edit control, converting its text's line ends for it first, and adds Ctrl+A
 * and fixed window colours.
 */
#include "gui/Memo.h"

namespace {

// The edit control breaks lines only at CR LF.
std::wstring WithCrLfLineEnds(const std::wstring& text) {
    std::wstring result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a lone LF gets a CR put in front of it, so "a\nb\r\nc" becomes "a\r\nb\r\nc".
        if (text[i] == L'\n' && (i == 0 || text[i - 1] != L'\r')) result += L'\r';
        result += text[i];
    }
    return result;
}

}  // namespace

TMemo::TMemo(TControl& parent, const TMemoParams& params) {
    DWORD style = WS_CHILD | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL;
    if (params.ReadOnly) style |= ES_READONLY;
    CreateHandle(L"EDIT", style, WS_EX_CLIENTEDGE, parent.Handle(), params, WithCrLfLineEnds(params.Text));
}

bool TMemo::KeyDown(WORD key, TShiftState shift) {
    // Only Ctrl on its own counts; any other key falls through to the control.
    if (key != 'A' || shift != ssCtrl) return false;
    SendMessageW(Handle(), EM_SETSEL, 0, -1);
    return true;
}

HBRUSH TMemo::ControlColor(HDC dc) {
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    return GetSysColorBrush(COLOR_WINDOW);
}
