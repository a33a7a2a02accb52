// The main window's wait panel over a page for the length of a check.
#pragma once

#include "core/InstallerInterfaces.h"

// The wait panel up for the life of the object, also when the check raises.
class TWaitMode {
public:
    explicit TWaitMode(IUI& ui) : FUI(ui) { FUI.SetWaitMode(true); }
    ~TWaitMode() { FUI.SetWaitMode(false); }
    TWaitMode(const TWaitMode&) = delete;
    TWaitMode& operator=(const TWaitMode&) = delete;

private:
    IUI& FUI;
};
