// A box for a whole number within limits: typed in, or stepped with the arrows beside it or the
// Up and Down keys.
#pragma once

#include "gui/Container.h"

#include <memory>

class TEdit;

struct TSpinEditParams {
    TBounds Bounds{};
    TAlign Align = alNone;
    bool Visible = true;
    int Min = 0;  // not below 0: the box takes digits only
    int Max = 100;
    int Value = 0;
    bool AllowBlank = false;  // the box may be left empty, which reads as 0
};

class TSpinEdit : public TContainer {
public:
    TSpinEdit(TControl& parent, const TSpinEditParams& params);
    ~TSpinEdit() override;

    // The number in the box, held within the limits. An empty box (or a text that is no number)
    // reads as 0 where blanks are allowed, else as the minimum.
    int Value() const;
    // Shows the value, held within the limits.
    void SetValue(int value);

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // When the box is left: a number out of the limits is shown as the limit, an empty box
    // that must not stay empty as its value.
    void Normalize();

    int FMin, FMax;
    bool FAllowBlank;
    std::unique_ptr<TEdit> FEdit;
    HWND FUpDown = nullptr;
};
