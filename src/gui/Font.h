// Fonts derived from the system message font: another size in points, bold or underlined.
#pragma once

#include <windows.h>

#include "util/UniqueHandle.h"

struct TFontStyle {
    int Size = 0;  // points; 0 keeps the message font's size
    bool Bold = false;
    bool Underline = false;
};

// Owns the font it creates; a style that changes nothing shares the message font instead.
class TFont {
public:
    explicit TFont(const TFontStyle& style = {});

    HFONT Handle() const;

private:
    TUniqueGdiObject<HFONT> FFont;  // empty: the message font
};
