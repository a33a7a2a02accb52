// A plain area that holds controls, usually aligned along an edge of its form.
#pragma once

#include "gui/cContainer.h"

class TPanel : public TContainer {
public:
    TPanel(TControl& parent, const TControlParams& params);
};
