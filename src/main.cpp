// Program entry: the start-up checks, then the installer core opens the wizard and the message
// loop runs until its main window closes. The exit code tells how the run ended (see TExitCode).
#include <windows.h>
#include <commctrl.h>

#include <vector>

#include "config/ConfigController.h"
#include "core/CommandLine.h"
#include "core/InstallerCore.h"
#include "core/StartupChecks.h"
#include "engines/InstallList.h"
#include "gui/Application.h"
#include "log/InstallLog.h"
#include "util/ComPtr.h"
#include "util/FileSystem.h"
#include "util/MessageDialogs.h"
#include "util/SystemLibraries.h"
#include "wizard/InstallerWindows.h"

namespace {

// The start-up checks' messages of a run without windows: kept for the log copy, as no run log
// exists yet.
class TKeptPrompt : public IUserPrompt {
public:
    void ReportError(const std::wstring& text) override { FMessages.push_back(text); }
    void Warn(const std::wstring& text) override { FMessages.push_back(text); }
    void Inform(const std::wstring& text) override { FMessages.push_back(text); }
    bool ConfirmWarning(const std::wstring& text) override {
        FMessages.push_back(text);
        return false;
    }
    TPromptAnswer AskYesNoCancel(const std::wstring& text) override {
        FMessages.push_back(text);
        return TPromptAnswer::No;
    }
    const std::vector<std::wstring>& Messages() const { return FMessages; }

private:
    std::vector<std::wstring> FMessages;
};

// Why the start-up checks stopped a deployment: another copy runs, the package is missing, a
// removal waits for the next start, or the registry cannot be written.
TExitCode StartupFailureCode(const TUniqueHandle& instanceMutex) {
    if (!instanceMutex) return ecFailed;
    if (!FileExists(ConfigPackagePath())) return ecBadInput;
    if (IsRebootPending()) return ecRestartNeeded;
    return ecRefused;
}

// Input the run cannot go on with: in the log and, unless the run shows no window, in a message.
int ReportCommandLineError(const ECommandLineError& error, const TCommandLine& line) {
    LogRunEntry(L"CommandLine", error.Message());
    if (!line.Silent) MessageDlg(error.Message(), mtError, mbOKOnly);
    return error.Code();
}

// An error that reaches this level (one raised while the configuration loads) ends the program
// after the application's error box (in the log of a deployment); those raised in the wizard's
// handlers end in the same box and the wizard goes on.
int Run(TInstallerWindows& windows, const TCommandLine& line) {
    const bool rebootPendingBefore = IsRebootPending();
    try {
        if (line.Given) LogRunEntry(L"CommandLine", GetCommandLineW());
        GetInstallerCore().SetWindows(&windows);
        GetInstallerCore().SetCommandLine(&line);
        GetInstallerCore().SetInstallList(std::make_unique<TInstallList>());
        GetInstallerCore().Initialize();
        Application().SetHelpFile(L"setup.chm");
        Application().Run();
        const TExitCode outcome = windows.Outcome(rebootPendingBefore);
        if (line.Given) LogRunEntry(L"ExitCode", std::to_wstring(outcome));
        return outcome;
    } catch (const ECommandLineError& error) {
        return ReportCommandLineError(error, line);
    } catch (...) {
        Application().HandleException();
    }
    return ecBadInput;
}

// The run's log where the command line asked for it; a failure to copy changes no exit code.
void CopyRunLog(const TCommandLine& line) {
    if (line.LogCopy.empty()) return;
    const std::wstring log = GetInstallerCore().GetInstallManager().GetLogFileName();
    if (FileExists(log)) CopyFileW(log.c_str(), line.LogCopy.c_str(), FALSE);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    HardenDllSearchPath();  // before anything can load a library by name from the medium's folder
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    Application().SetTitle(L"НОРВІК");
    const TCommandLine line = ParseCommandLine(ProgramArguments());
    if (line.Help) {
        if (!line.Silent) ShowInfo(CommandLineHelpText());
        return ecSuccess;
    }
    TUniqueHandle instanceMutex;  // held until the process ends
    TMessageDialogPrompt dialogPrompt;
    TKeptPrompt keptPrompt;
    if (!CanRun(instanceMutex, line.Silent ? static_cast<IUserPrompt&>(keptPrompt) : dialogPrompt)) {
        if (!line.LogCopy.empty())
            for (const std::wstring& message : keptPrompt.Messages())
                TLogTarget(GetMainLogNode(), line.LogCopy).LogText(message, L"Error");
        return line.Given ? StartupFailureCode(instanceMutex) : ecSuccess;
    }
    const TComInitialization com;
    TInstallerWindows windows(line);  // outlives the core, which keeps a reference
    const int exitCode = Run(windows, line);
    Application().DestroyMainForm();
    CopyRunLog(line);
    ReleaseInstallerCore();
    SetConfigController(nullptr);
    return exitCode;
}
