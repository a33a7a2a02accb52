// A picture control that shows one icon, owned by the control.
#pragma once

#include "gui/Control.h"
#include "util/UniqueHandle.h"

class TImage : public TControl {
public:
    TImage(TControl& parent, const TControlParams& params);

    // Shows one of the system's standard icons (IDI_WARNING, IDI_ERROR, ...) at the control's size.
    void SetSystemIcon(const wchar_t* iconId);

private:
    TUniqueIcon FIcon;
};
