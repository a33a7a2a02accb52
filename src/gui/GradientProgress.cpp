/*
 * Paints the progress control from a properties struct onto any device context: the background, a
 * one-pixel sunken frame, the bar in the chosen style, then the centred caption, in that order so
 * each layer covers the last. Fills go through ExtTextOutW with ETO_OPAQUE and no text. TXProgress
 * keeps the properties and the caption font, brings Position down to Max and repairs BorderWidth
 * once the window exists. It paints through a buffer with the erase suppressed, and SetPosition
 * repaints before OnChange runs.
 */
#include "gui/GradientProgress.h"

#include <algorithm>
#include <cmath>

#include "util/UniqueHandle.h"

namespace {

constexpr wchar_t kXProgressClass[] = L"NorvikXProgress";
constexpr COLORREF kFrameShadow = RGB(0x80, 0x80, 0x80);
constexpr COLORREF kFrameLight = RGB(0xFF, 0xFF, 0xFF);

// Nearest integer, ties to the even one; the IEEE remainder rounds that way whatever the FPU mode.
int RoundHalfEven(double value) {
    // A tie gives a remainder of ±0.5 toward the even quotient: 2.5 gives 0.5 and so 2, while 3.5
    // gives -0.5 and so 4.
    return static_cast<int>(value - std::remainder(value, 1.0));
}

void FillSolid(HDC dc, const RECT& rect, COLORREF color) {
    // Empty or inverted rectangles are skipped. The fill leaves the device context's background
    // colour set to the given colour.
    if (rect.left >= rect.right || rect.top >= rect.bottom) return;
    SetBkColor(dc, color);
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
}

// Grey top and left, white bottom and right: the sunken look.
void DrawSunkenFrame(HDC dc, int width, int height) {
    // The grey lines stop one pixel short, so the white lines own the top-right and bottom-left
    // corner pixels.
    FillSolid(dc, {0, 0, width - 1, 1}, kFrameShadow);
    FillSolid(dc, {0, 0, 1, height - 1}, kFrameShadow);
    FillSolid(dc, {0, height - 1, width, height}, kFrameLight);
    FillSolid(dc, {width - 1, 0, width, height}, kFrameLight);
}

// Where the bar ends; 1 for an empty bar or a bar without an end value.
int BarEnd(const TXProgressProperties& p, int width) {
    // With a width of 150, a BorderWidth of 1 and Position 50 of 100, the end is 50 * 148 / 100 =
    // 74. The product is taken in long long so that a large Position times the width cannot
    // overflow.
    if (p.Position == 0 || p.Max == 0) return 1;
    return static_cast<int>(static_cast<long long>(p.Position) * (width - 2 * p.BorderWidth) / p.Max);
}

int BlockStart(const TXProgressProperties& p, int width, int barEnd) {
    // The block length is width * BlockMultiply rounded: 150 * 0.25 = 37.5 gives 38, so a bar
    // ending at 74 starts at 36. The start never goes below 1, the frame column.
    const int start = barEnd - RoundHalfEven(width * static_cast<double>(p.BlockMultiply));
    return start > 0 ? start : 1;
}

int BlendChannel(int from, int to, int step, int steps) {
    // For example, 0 to 255 at step 1 of 2 gives 127.5, which rounds to 128. The clamp keeps the
    // channel in 0..255 whatever step and steps the caller passes.
    const int value = from + RoundHalfEven(static_cast<double>(step) * (to - from) / steps);
    return std::clamp(value, 0, 255);
}

void DrawCaption(HDC dc, int width, int height, const std::wstring& text, HFONT font) {
    const TObjectSelection selection(dc, font);
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    // A text wider than the control gets a negative x and is cut equally on both sides. The
    // transparent mode lets the bar show through the text.
    TextOutW(dc, (width - extent.cx) / 2, (height - extent.cy) / 2, text.c_str(), static_cast<int>(text.size()));
}

}  // namespace

COLORREF BlendColors(COLORREF from, COLORREF to, int step, int steps) {
    // Guards the division in BlendChannel.
    if (steps <= 0) return to;
    return RGB(BlendChannel(GetRValue(from), GetRValue(to), step, steps),
               BlendChannel(GetGValue(from), GetGValue(to), step, steps),
               BlendChannel(GetBValue(from), GetBValue(to), step, steps));
}

std::wstring ProgressCaption(const TXProgressProperties& p) {
    switch (p.CaptionType) {
    case ctCustom: return p.Caption;
    case ctPercent: {
        // Integer division truncates: Position 2 of Max 3 gives "66 %".
        const long long percent = p.Max == 0 ? 0 : static_cast<long long>(p.Position) * 100 / p.Max;
        return std::to_wstring(percent) + L" %";
    }
    case ctValue: return std::to_wstring(p.Position) + L" / " + std::to_wstring(p.Max);
    case ctNone: break;
    }
    return {};
}

void PaintXProgress(HDC dc, int width, int height, const TXProgressProperties& p, HFONT font) {
    FillSolid(dc, {0, 0, width, height}, p.BackgroundColor);
    DrawSunkenFrame(dc, width, height);

    const int border = p.BorderWidth;
    const int barEnd = BarEnd(p, width);
    // The bar is inset from the top and bottom by the frame pixel plus BorderWidth.
    const int top = border + 1;
    const int bottom = height - border - 1;
    const auto column = [&](int x, COLORREF color) { FillSolid(dc, {x, top, x + 1, bottom}, color); };
    switch (p.BarType) {
    case brNormal:
        FillSolid(dc, {border + 1, top, barEnd, bottom}, p.BarColor);
        break;
    case brBlock:
        // Drawn only once the bar reaches past the border on both sides.
        if (border + 1 < barEnd - border) FillSolid(dc, {BlockStart(p, width, barEnd), top, barEnd, bottom}, p.BarColor);
        break;
    case brBlockGradient: {
        const int start = BlockStart(p, width, barEnd);
        // The colour steps are taken from the width less the frame, so the block runs from
        // GradientColor at its start toward BarColor at its end.
        const int steps = RoundHalfEven((width - 2) * static_cast<double>(p.BlockMultiply));
        for (int x = start; x < barEnd; ++x) column(x, BlendColors(p.GradientColor, p.BarColor, x - start, steps));
        break;
    }
    case brGradient:
        // The step is the column's own x over the whole width, so a growing bar uncovers more of
        // one fixed gradient.
        for (int x = border + 1; x < barEnd; ++x) column(x, BlendColors(p.GradientColor, p.BarColor, x, width));
        break;
    case brGradientMove:
        // The filled part reaches BarColor at its last column barEnd - 1. The rest fades back
        // toward GradientColor up to the inner right edge: with width 150, border 1 and barEnd 74,
        // x runs from 74 to 147 over 75 steps.
        for (int x = border + 1; x < barEnd; ++x)
            column(x, BlendColors(p.GradientColor, p.BarColor, x, barEnd - 1));
        for (int x = barEnd; x <= width - border - 2; ++x)
            column(x, BlendColors(p.BarColor, p.GradientColor, x - barEnd, width - border - barEnd));
        break;
    }

    if (p.CaptionType != ctNone) DrawCaption(dc, width, height, ProgressCaption(p), font);
}

// --- TXProgress ------------------------------------------------------------------------------

TXProgress::TXProgress(TControl& parent, const TXProgressParams& params)
    : FProperties(params.Properties), FFont(params.Font) {
    CreateContainer(kXProgressClass, WS_CHILD, 0, parent.Handle(), params, {});
    // Position is clamped only after the window exists, as CreateContainer is passed the params.
    FProperties.Position = std::min(FProperties.Position, FProperties.Max);
    RECT client{};
    GetClientRect(Handle(), &client);
    const int border = FProperties.BorderWidth;
    // The check uses the real client size: a border of 0, or of 16 in a 16-pixel-high bar, becomes
    // 1.
    if (border <= 0 || border >= client.bottom || border >= client.right) FProperties.BorderWidth = 1;
}

void TXProgress::SetPosition(int value) {
    FProperties.Position = std::min(value, FProperties.Max);
    Repaint();
    if (OnChange) OnChange();
}

void TXProgress::Repaint() {
    InvalidateRect(Handle(), nullptr, FALSE);
    // UpdateWindow sends the WM_PAINT at once, so the new bar is on screen before OnChange runs.
    UpdateWindow(Handle());
}

// Drawn into a bitmap first and copied in one go, so the bar never flickers through the background.
void TXProgress::Paint() {
    PaintBuffered(Handle(), [this](HDC dc, const RECT& client) {
        PaintXProgress(dc, client.right, client.bottom, FProperties, FFont.Handle());
    });
}

LRESULT TXProgress::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_ERASEBKGND:
        return 1;  // the paint covers every pixel
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(FFont.Handle());
    case WM_SIZE:
        // The bar's end and the caption's centre depend on the size.
        InvalidateRect(Handle(), nullptr, FALSE);
        break;
    }
    return TContainer::WndProc(message, wParam, lParam);
}
