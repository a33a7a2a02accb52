// Our own gradient progress control: a bar, a moving block or a gradient between two colours in
// a sunken frame, with an optional caption. Painted by one function on any device context, so the
// picture does not depend on a window.
#pragma once

#include "gui/Container.h"
#include "gui/Font.h"

#include <functional>
#include <string>

enum TBarType { brNormal, brBlock, brBlockGradient, brGradient, brGradientMove };
enum TCaptionType { ctCustom, ctPercent, ctValue, ctNone };

// What the control shows and how. Colours are plain RGB values (system colours resolved).
struct TXProgressProperties {
    int Max = 100;
    int Position = 50;
    int Step = 1;  // kept for callers; drawing does not use it
    COLORREF BackgroundColor = GetSysColor(COLOR_BTNFACE);
    COLORREF BarColor = GetSysColor(COLOR_ACTIVECAPTION);
    COLORREF GradientColor = GetSysColor(COLOR_BTNFACE);
    TBarType BarType = brBlockGradient;
    int BorderWidth = 1;  // inner margin of the bar, in device pixels like the one-pixel frame
    float BlockMultiply = 0.25f;  // block length as a fraction of the width
    std::wstring Caption = L"TXProgress";
    TCaptionType CaptionType = ctCustom;
};

struct TXProgressParams {
    TBounds Bounds{0, 0, 150, 16};
    TAlign Align = alNone;
    bool Visible = true;
    TXProgressProperties Properties{};
    TFontStyle Font{};  // of the caption
};

// C1 + step * (C2 - C1) / steps per channel, rounded to the nearest integer (ties to even).
// A gradient without steps (steps <= 0) is all `to`.
COLORREF BlendColors(COLORREF from, COLORREF to, int step, int steps);
// The text the caption type asks for: "" for ctNone.
std::wstring ProgressCaption(const TXProgressProperties& properties);
// Paints the whole control, width x height device pixels, at the origin of the device context.
void PaintXProgress(HDC dc, int width, int height, const TXProgressProperties& properties, HFONT font);

// A container only for the window class and procedure of its own; it holds no children. What it
// shows comes with the creation struct; as the control is made, Position is brought down to Max,
// and a BorderWidth that is not above 0 and below both the height and the width becomes 1.
class TXProgress : public TContainer {
public:
    TXProgress(TControl& parent, const TXProgressParams& params);

    const TXProgressProperties& Properties() const { return FProperties; }

    // Clamped to at most Max; repaints at once and fires OnChange.
    void SetPosition(int value);

    std::function<void()> OnChange;

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Repaint();
    void Paint();

    TXProgressProperties FProperties;
    TFont FFont;
};
