// A read-only rich text box with a vertical scroll bar (the system's rich edit control), filled
// from a file of rich text or plain text. Tab moves on to the next control, as in a dialog.
#pragma once

#include "gui/Control.h"

class TRichEdit : public TControl {
public:
    TRichEdit(TControl& parent, const TControlParams& params);

    // Shows the file: as rich text when it is RTF, otherwise as plain text (UTF-8 or UTF-16
    // with a byte order mark, else windows-1251). False when the file cannot be read (the text
    // shown stays) or the control does not accept its content.
    bool LoadFromFile(const std::wstring& path);
    // The colour the text is shown on.
    void SetColor(COLORREF color);

    bool KeyDown(WORD key, TShiftState shift) override;
};
