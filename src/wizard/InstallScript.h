// The unattended script: when the configuration names operations, the wizard drives itself from
// its first page to the configured last one, choosing the configured action and components.
#pragma once

#include "config/InstallerTypes.h"

class TInstallScriptProps;
class TWizardControler;

class TInstallScript {
public:
    TInstallScript(const TInstallScriptProps& props, TOperationsTypeSet installed, TWizardControler& controler)
        : FProps(props), FInstalled(installed), FControler(controler) {}

    // Install when none of the operations is installed; uninstall when all of them are; never
    // anything else.
    bool IsApplicable() const;
    // Takes one step after another on the current page until the last page is reached or the
    // program ends; returns at once when the script does not apply. Runs inside the message
    // loop and keeps the window responsive: pending messages are handled in every pass, and a
    // pass that could not move on waits for the next message before it tries again.
    void Run();

private:
    // The script's step on the current page; false when it has none there.
    bool TakeStep();

    const TInstallScriptProps& FProps;
    const TOperationsTypeSet FInstalled;
    TWizardControler& FControler;
};
