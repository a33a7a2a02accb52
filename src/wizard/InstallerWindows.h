// The windows the installer core opens through the wizard: the initialisation window, the
// main window with its controller, and the program's message dialogs for what the core and
// the layers below it tell the user. A run without windows (/silent) creates the main window
// hidden, so that the unattended script walks the same pages, and sends every message to the
// run's log instead of a dialog.
#pragma once

#include "core/InstallerInterfaces.h"
#include <memory>

#include "core/CommandLine.h"
#include "util/MessageDialogs.h"
#include "wizard/InstallScript.h"

// What the core and the layers below it tell the user, written into the run's log.
class TLoggedPrompt : public IUserPrompt {
public:
    void ReportError(const std::wstring& text) override;
    void Warn(const std::wstring& text) override;
    void Inform(const std::wstring& text) override;
    // Nobody answers: the question is logged and counts as answered No.
    bool ConfirmWarning(const std::wstring& text) override;
    TPromptAnswer AskYesNoCancel(const std::wstring& text) override;
};

// Adds a timed entry with the text to the run's log.
void LogRunEntry(const std::wstring& name, const std::wstring& text);

class TInstallerWindows : public IInstallerWindows {
public:
    // line: the program's switches, kept alive by the caller; none by default.
    explicit TInstallerWindows(const TCommandLine& line = NoSwitches());
    ~TInstallerWindows() override;
    TInstallerWindows(const TInstallerWindows&) = delete;
    TInstallerWindows& operator=(const TInstallerWindows&) = delete;

    void ShowInitWindow() override;
    void CloseInitWindow() override;
    void CreateMainWindow() override;
    void ArmUnattendedScript(const TInstallScriptProps& script, TOperationsTypeSet installed) override;
    IUI* QueryUI() override;
    IUserPrompt& Prompt() override;

    // How the run ended, once the message loop is over: a script of the command line that did
    // not reach its end (stopped on a page, left by the user, a question nobody answered)
    // refused; operations that ran failed, or left a removal to the next start, or succeeded.
    // rebootPendingBefore: a removal already waited for the next start when the run began.
    TExitCode Outcome(bool rebootPendingBefore) const;

private:
    // The message dialogs of a run without windows: logged; a question ends the run.
    int LogMessage(const std::wstring& text, TMsgDlgType kind, TMsgDlgButtons buttons);
    // After the script of a run without windows: the outcome in the log, and the program ends.
    void EndSilentRun();

    const TCommandLine& FLine;
    TMessageDialogPrompt FDialogPrompt;
    TLoggedPrompt FLoggedPrompt;
    std::unique_ptr<TInstallScript> FScript;
    bool FUnanswered = false;  // a question came up in a run without windows
    bool FFault = false;       // an error came up in a handler of a run without windows
};
