/*
 * Connects the installer core to the wizard's windows and, in a run with /silent, turns every
 * dialog and unhandled exception into a log entry. The constructor installs the message and
 * exception sinks only for a silent run, and the destructor removes them on the same test; Prompt
 * picks the logged or the dialog prompt on that switch too. ArmUnattendedScript needs the main
 * window from CreateMainWindow, builds the script over its controller and posts Run to the message
 * loop, after which a silent run ends through EndSilentRun. Outcome reads the flags the sinks set,
 * the script's state and the wizard's last page.
 */
#include "wizard/InstallerWindows.h"

#include "core/InstallerCore.h"
#include "core/StartupChecks.h"
#include "gui/Application.h"
#include "wizard/InitWindow.h"
#include "wizard/MainWindow.h"

// The name is the entry's kind, such as Error, Warning or Question, and the text is written under
// it.
void LogRunEntry(const std::wstring& name, const std::wstring& text) {
    CreateRunLog(GetMainLogNode())->LogText(text, name);
}

void TLoggedPrompt::ReportError(const std::wstring& text) { LogRunEntry(L"Error", text); }
void TLoggedPrompt::Warn(const std::wstring& text) { LogRunEntry(L"Warning", text); }
void TLoggedPrompt::Inform(const std::wstring& text) { LogRunEntry(L"Information", text); }

bool TLoggedPrompt::ConfirmWarning(const std::wstring& text) {
    // Nobody can answer in a run without windows, so the question goes into the log with the
    // answer No appended, and false is returned.
    LogRunEntry(L"Question", text + L" (відповідь: Ні)");
    return false;
}

TPromptAnswer TLoggedPrompt::AskYesNoCancel(const std::wstring& text) {
    // With this class's ConfirmWarning the result is always No; Cancel is never chosen.
    return ConfirmWarning(text) ? TPromptAnswer::Yes : TPromptAnswer::No;
}

TInstallerWindows::TInstallerWindows(const TCommandLine& line) : FLine(line) {
    // A run with windows keeps the normal dialogs and exception handling, so the sinks are set
    // only here and reset only under the same test.
    if (!FLine.Silent) return;
    SetMessageSink([this](const std::wstring& text, TMsgDlgType kind, TMsgDlgButtons buttons) {
        return LogMessage(text, kind, buttons);
    });
    // Outcome checks FFault before anything else, so any exception that reaches this sink makes
    // the run end as failed.
    Application().SetExceptionSink([this](const std::wstring& text) {
        FFault = true;
        LogRunEntry(L"Error", text);
    });
}

TInstallerWindows::~TInstallerWindows() {
    if (!FLine.Silent) return;
    SetMessageSink({});
    Application().SetExceptionSink({});
}

void TInstallerWindows::ShowInitWindow() {
    if (!FLine.Silent) ::ShowInitWindow();
}

void TInstallerWindows::CloseInitWindow() { ::CloseInitWindow(); }
void TInstallerWindows::CreateMainWindow() { CreateWizardMainWindow(!FLine.Silent); }
IUserPrompt& TInstallerWindows::Prompt() { return FLine.Silent ? static_cast<IUserPrompt&>(FLoggedPrompt) : FDialogPrompt; }

int TInstallerWindows::LogMessage(const std::wstring& text, TMsgDlgType kind, TMsgDlgButtons buttons) {
    // Indexed by the dialog kind, so each name's position must match that kind's value in
    // TMsgDlgType.
    static const wchar_t* const names[] = {L"Warning", L"Error", L"Information", L"Question", L"Information"};
    // A message with only OK needs no answer: it is logged under its kind and reported as
    // confirmed.
    if (buttons == mbOKOnly) {
        LogRunEntry(names[kind], text);
        return mrOk;
    }
    // Nobody can answer: the run stops here, with the question in the log.
    FUnanswered = true;
    LogRunEntry(L"Question", text + L" (без відповіді: роботу без користувача зупинено)");
    // EndWithoutQuestion posts the end, so the caller still gets its answer and returns before the
    // window goes.
    if (auto* wizard = dynamic_cast<TfrmMainSetupWizard*>(Application().MainForm())) wizard->EndWithoutQuestion();
    // buttons is a bit set indexed by button: with Cancel among them the answer is Cancel,
    // otherwise No.
    return (buttons & (1u << mbCancel)) ? mrCancel : mrNo;
}

void TInstallerWindows::ArmUnattendedScript(const TInstallScriptProps& script, TOperationsTypeSet installed) {
    // The main window must already be the wizard, so CreateMainWindow comes first; a reference
    // dynamic_cast to any other type throws std::bad_cast.
    auto& wizard = dynamic_cast<TfrmMainSetupWizard&>(*Application().MainForm());
    // The command line reaches the script only when it drives it; otherwise the configuration
    // alone steers the pages.
    FScript = std::make_unique<TInstallScript>(script, installed, wizard.Controler(),
                                               FLine.DrivesScript() ? &FLine : nullptr);
    // Once the window is up and the message loop runs; at most once a run.
    wizard.PostCall([this] {
        // With windows the run simply returns, and the user carries on from the page where the
        // script stopped.
        if (!FLine.Silent) {
            FScript->Run();
            return;
        }
        try {
            FScript->Run();
        } catch (...) {
            // HandleException inside catch(...) reports the current exception, which in a silent
            // run reaches the sink set in the constructor, so EndSilentRun still runs afterwards.
            Application().HandleException();
        }
        EndSilentRun();
    });
}

void TInstallerWindows::EndSilentRun() {
    // A reason is logged only when the script stopped on a page it could not leave.
    if (!FScript->Refusal().empty()) LogRunEntry(L"Refused", FScript->Refusal());
    if (auto* wizard = dynamic_cast<TfrmMainSetupWizard*>(Application().MainForm())) wizard->EndWithoutQuestion();
}

IUI* TInstallerWindows::QueryUI() {
    auto* wizard = dynamic_cast<TfrmMainSetupWizard*>(Application().MainForm());
    return wizard ? &wizard->Controler() : nullptr;
}

TExitCode TInstallerWindows::Outcome(bool rebootPendingBefore) const {
    if (FFault) return ecFailed;
    const auto* wizard = dynamic_cast<const TfrmMainSetupWizard*>(Application().MainForm());
    // Reaching the result page means the operations ran, so their result decides the code.
    const bool operationsRan = wizard && wizard->Controler().CurrentPageId() == wpResult;
    if (operationsRan) {
        if (GetInstallerCore().GetInstallList().HasFailed()) return ecFailed;
        // A reboot pending now but not at the start means this run left a removal for the next
        // start: before false and now true gives ecRestartNeeded.
        return !rebootPendingBefore && IsRebootPending() ? ecRestartNeeded : ecSuccess;
    }
    const bool scriptFromCommandLine = FLine.DrivesScript();
    // The operations did not run: the run is refused after an unanswered question or an unfinished
    // command-line script, while a configuration-only script that stopped, or a user who left,
    // counts as success.
    if (FUnanswered || (scriptFromCommandLine && (!FScript || !FScript->Finished()))) return ecRefused;
    return ecSuccess;
}
