// The unattended script: when the configuration names operations, the wizard drives itself from
// its first page to the configured last one, choosing the configured action and components.
#pragma once

#include <string>

#include "config/InstallerTypes.h"

struct TCommandLine;
class TInstallScriptProps;
class TWizardControler;

class TInstallScript {
public:
    // line: the program's switches when they armed the script (folders, option answers, a run
    // without a user); none when the configuration alone did.
    TInstallScript(const TInstallScriptProps& props, TOperationsTypeSet installed, TWizardControler& controler,
                   const TCommandLine* line = nullptr)
        : FProps(props), FInstalled(installed), FControler(controler), FLine(line) {}

    // Install when none of the operations is installed; uninstall when all of them are; repair,
    // when the command line asks for it, also when all of them are; never anything else.
    bool IsApplicable() const;
    // Takes one step after another on the current page until the last page is reached or the
    // program ends; returns at once when the script does not apply. Runs inside the message
    // loop and keeps the window responsive: pending messages are handled in every pass, and a
    // pass that could not move on waits for the next message before it tries again. On the
    // processes-in-use page it presses Next once every InUseCheckIntervalMs by itself.
    void Run();

    static constexpr unsigned InUseCheckIntervalMs = 1000;

    // The script reached its last page.
    bool Finished() const { return FFinished; }
    // In a run without a user: why the script stopped on a page it could not leave; empty
    // while it did not.
    const std::wstring& Refusal() const { return FRefusal; }

private:
    // The script's step on the current page; false when it has none there.
    bool TakeStep();
    // Handles the user's messages until the in-use page is due for its next check, or until the
    // user has left the page or ended the program.
    void WaitForInUseCheck();
    bool IsSilent() const;
    // The components page: ticks the script's components; a run from the command line goes on
    // only when every one of them could be ticked.
    bool StepOnComponents();
    // The install-path page: the folders of the command line, entered as the user would.
    void EnterFolders();
    // Ends a run without a user on the current page, with the reason.
    void Refuse(const std::wstring& reason);

    const TInstallScriptProps& FProps;
    const TOperationsTypeSet FInstalled;
    TWizardControler& FControler;
    const TCommandLine* const FLine;
    bool FFinished = false;
    std::wstring FRefusal;
    std::wstring FPendingReason;  // set by a step that declined to go on
};
