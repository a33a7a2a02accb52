// A static text drawn by the program: its own font and colour, lines broken at words or not,
// optionally centred vertically, over its parent's background (a texture shows through).
#pragma once

#include "gui/Control.h"
#include "gui/Font.h"

#include <commctrl.h>  // CLR_DEFAULT

struct TLabelParams {
    TBounds Bounds{};
    TAlign Align = alNone;
    bool Visible = true;
    std::wstring Caption{};  // shown as it stands: "&" is an ordinary character
    TFontStyle Font{};
    COLORREF Color = CLR_DEFAULT;  // the text's colour; CLR_DEFAULT: the system's window text colour
    bool WordWrap = true;          // false: one line, cut at the right edge
    bool CenterVertically = false;
};

class TLabel : public TControl {
public:
    TLabel(TControl& parent, const TLabelParams& params);

    COLORREF Color() const { return FColor; }
    void SetColor(COLORREF color);
    // Sizes the label to its text, breaking lines only where they would be wider than maxWidth
    // (96-DPI pixels); keeps the position.
    void FitToText(int maxWidth);

    void DrawItem(const DRAWITEMSTRUCT& item) override;

protected:
    // A label drawn on a window of another class (owner-drawn).
    TLabel(TControl& parent, const TLabelParams& params, const wchar_t* className, DWORD style);
    // Where the text lies inside `area` when drawn there.
    RECT TextExtent(HDC dc, const RECT& area) const;

private:
    UINT DrawFlags() const;

    TFont FFont;
    COLORREF FColor;
    bool FWordWrap;
    bool FCenterVertically;
};
