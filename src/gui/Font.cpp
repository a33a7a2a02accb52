/*
 * Copies the message font's LOGFONT, changes size, weight and underline, and owns the result; an
 * unchanged style creates nothing.
 */
#include "gui/Font.h"

#include "util/Exceptions.h"
#include "gui/Control.h"

namespace {

constexpr int kPointsPerInch = 72;

}  // namespace

TFont::TFont(const TFontStyle& style) {
    if (style.Size == 0 && !style.Bold && !style.Underline) return;
    LOGFONTW font{};
    GetObjectW(MessageFont(), sizeof(font), &font);
    // Points to 96-DPI pixels, then to screen pixels; negative means character height: 9 pt → 12 →
    // 18 at 144 DPI.
    if (style.Size != 0) font.lfHeight = -ScaleByDpi(MulDiv(style.Size, DefaultScreenDpi, kPointsPerInch));
    if (style.Bold) font.lfWeight = FW_BOLD;
    font.lfUnderline = style.Underline;
    FFont.Reset(CreateFontIndirectW(&font));
    if (!FFont) RaiseLastOSError(L"CreateFontIndirect");
}

HFONT TFont::Handle() const {
    return FFont ? FFont.Get() : MessageFont();
}
