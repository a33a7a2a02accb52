// The system's progress bar: a position between 0 and a maximum.
#pragma once

#include "gui/Control.h"

class TProgressBar : public TControl {
public:
    // The range starts as 0 to 100.
    TProgressBar(TControl& parent, const TControlParams& params);

    int Max() const;
    void SetMax(int max);
    int Position() const;
    // Kept within the range.
    void SetPosition(int position);
};
