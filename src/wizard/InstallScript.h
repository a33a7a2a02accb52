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
    // pass that could not move on waits for the next message before it tries again. On the
    // processes-in-use page it presses Next once every InUseCheckIntervalMs by itself.
    void Run();

    static constexpr unsigned InUseCheckIntervalMs = 1000;

private:
    // The script's step on the current page; false when it has none there.
    bool TakeStep();
    // Handles the user's messages until the in-use page is due for its next check, or until the
    // user has left the page or ended the program.
    void WaitForInUseCheck();

    const TInstallScriptProps& FProps;
    const TOperationsTypeSet FInstalled;
    TWizardControler& FControler;
};
