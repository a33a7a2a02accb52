// The switches of a run started for deployment: the action, components and last page of the
// unattended script, the products' folders, the answers of the options page, a run without
// windows and a copy of the log; and the exit codes that tell a deployment tool how it ended.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "config/InstallerTypes.h"
#include "util/Exceptions.h"

class TCustomInstallParams;
class TInstallScriptProps;

// How the program ends, for whoever started it.
enum TExitCode : int {
    ecSuccess = 0,          // every operation succeeded (or there was nothing to do)
    ecFailed = 1,           // an operation failed
    ecRefused = 2,          // a check refused the selection; nothing was done
    ecBadInput = 3,         // the configuration or the command line cannot be used
    ecRestartNeeded = 3010  // done; a removal finishes at the next start of the computer
};

// Input the run cannot go on with, with the message for the user and the exit code.
class ECommandLineError : public Exception {
public:
    ECommandLineError(std::wstring message, TExitCode code) : Exception(std::move(message)), FCode(code) {}
    const wchar_t* ClassName() const noexcept override { return L"ECommandLineError"; }
    TExitCode Code() const noexcept { return FCode; }

private:
    TExitCode FCode;
};

// The shortcuts to make for the workstation applications.
struct TShortcutAnswer {
    bool Desktop = false;
    bool StartMenu = false;
    bool AllUsers = false;
};

// What the options page answers instead of its defaults.
struct TOptionAnswers {
    std::optional<TShortcutAnswer> Shortcuts;
    std::optional<bool> AddToFirewall;
    std::optional<int> Template;  // 1 for the first configured template
    std::optional<int> Port;
    bool Empty() const { return !Shortcuts && !AddToFirewall && !Template && !Port; }
};

struct TCommandLine {
    bool Help = false;
    bool Silent = false;
    std::optional<TInstallActionType> Action;
    std::optional<TWizardPages> LastPage;
    std::optional<TOperationsTypeSet> Components;
    std::map<TOperationType, std::wstring> Folders;
    TOptionAnswers Options;
    std::wstring LogCopy;  // where the run's log is copied at the end; empty: nowhere
    // The first thing wrong with the switches; empty when they can be used.
    std::wstring Error;
    // Whether any switch was given: the run is a deployment, its exit code tells how it ended.
    bool Given = false;

    // Whether the switches name something of the unattended script.
    bool SetsScript() const { return Action || LastPage || Components; }
    // Whether the switches drive the unattended script: they set it, answer it or run it
    // without windows.
    bool DrivesScript() const { return SetsScript() || Silent || !Folders.empty() || !Options.Empty(); }
};

// A command line without switches.
const TCommandLine& NoSwitches();

// The arguments after the program's name, as the system splits the command line.
std::vector<std::wstring> ProgramArguments();

// Reads the switches, case-insensitive, each starting with "/" or "-", values after "=". Reads
// on after a wrong one, so that /silent and /log count whatever else is wrong; the first error
// is kept in Error.
TCommandLine ParseCommandLine(const std::vector<std::wstring>& arguments);

// The switches with what they do, as /? shows them.
const std::wstring& CommandLineHelpText();

// Whether the text is a full folder path that a product can be installed into: a drive or a
// network share, no character that a path cannot hold, room for the files below it.
bool IsUsableFolder(const std::wstring& path);

// Puts the command line's action, components and last page over the configured script (the
// command line wins; the last page is the result page unless given), and, when the switches
// drive the script, checks the switches against the configuration and the installed
// products. Throws ECommandLineError: ecBadInput for what the configuration does not hold,
// ecRefused for a selection the machine does not allow (removing what is not installed).
void ApplyCommandLine(const TCommandLine& line, TInstallScriptProps& script, TCustomInstallParams& params,
                      TOperationsTypeSet installed);
