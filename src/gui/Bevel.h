// An etched horizontal line along the top edge of the control, to set areas apart.
#pragma once

#include "gui/Control.h"

class TBevel : public TControl {
public:
    TBevel(TControl& parent, const TControlParams& params);

    void DrawItem(const DRAWITEMSTRUCT& item) override;
};
