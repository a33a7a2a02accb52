// A static text that can size itself to its text.
#pragma once

#include "gui/cControl.h"

struct TLabelParams : TControlParams {
    std::wstring Caption;  // shown as it stands: "&" is an ordinary character
};

class TLabel : public TControl {
public:
    TLabel(TControl& parent, const TLabelParams& params);

    // Sizes the label to its text, breaking lines only where they would be wider than maxWidth
    // (96-DPI pixels); keeps the position.
    void FitToText(int maxWidth);
};
