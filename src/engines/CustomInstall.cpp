/*
 * Runs the install, uninstall and repair actions of one product and supplies the helpers the
 * engines use while doing them. Each action goes through RunAction, which opens an "Action" log
 * entry, deletes batch files left behind by interrupted runs, runs the body and closes the entry
 * with the outcome. The body runs the configured before and after event scripts around the
 * engine's DoInstall, DoUninstall or DoRepair. A script is written to a temporary batch file and
 * run hidden through RunCommand, and it gets its values from environment variables. Log entries go
 * to the operation's own entry, which is created on first use, or to the node a TLogScope has made
 * current.
 */
#include "engines/CustomInstall.h"

#include <optional>
#include <utility>

#include "core/InstallerCore.h"
#include "engines/SimulatedProgress.h"
#include "registry/InstallRecords.h"
#include "util/Environment.h"
#include "util/Exceptions.h"
#include "util/FileSystem.h"
#include "util/Processes.h"
#include "util/Text.h"
#include "util/UniqueHandle.h"

namespace {

// The placeholders of event scripts, and the environment variables that carry their values to
// the script. cmd reads a batch file in the OEM code page, which lacks letters that folder names
// may hold (the Ukrainian "і" among them); cmd takes a variable's value from the environment as
// it is, so a folder of any name reaches the script whole.
struct TScriptPlaceholder {
    // Placeholder is the text as the configured script holds it; Variable names the environment
    // variable the script reads instead, by way of Reference.
    const wchar_t* Placeholder;
    const wchar_t* Variable;
};
constexpr TScriptPlaceholder InstallPathPlaceholder{L"%INSTALL_PATH%", L"NORVIK_INSTALL_PATH"};
constexpr TScriptPlaceholder LogPathPlaceholder{L"%LOG_PATH%", L"NORVIK_LOG_PATH"};
// The batch files of event scripts in the user's temporary folder: this, a GUID, ".bat".
const wchar_t* const EventScriptPrefix = L"norvik_event_";

// The batch files of event scripts in the temporary folder. Only one setup runs at a time, so
// between two operations any that is there was left by a run that ended half-way (a crash, a
// power loss) before it could delete its own.
std::vector<std::wstring> AbandonedEventScripts() {
    // The argument is the same one RunEventScript passes, so the search covers the folder the
    // batch files are written to.
    const std::wstring folder = GetTempFolder(true);
    std::vector<std::wstring> files;
    WIN32_FIND_DATAW entry;
    // The pattern only matches names built the way RunEventScript builds them; an invalid handle
    // means nothing matched or the folder cannot be searched, and the empty list is returned.
    const TUniqueFindHandle search(FindFirstFileW((folder + EventScriptPrefix + L"*.bat").c_str(), &entry));
    if (!search) return files;
    do {
        // Directories that happen to match the pattern are skipped, so only files are handed back
        // for deletion.
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) files.push_back(folder + entry.cFileName);
    } while (FindNextFileW(search.Get(), &entry));
    return files;
}

std::wstring Reference(const TScriptPlaceholder& placeholder) {
    // Wraps the variable name in percent signs, so cmd expands it to the variable's value when the
    // script runs.
    return L"%" + std::wstring(placeholder.Variable) + L"%";
}

// Variables of this process's environment, which the programs it starts inherit, set for the
// life of the object and then put back as they were.
class TEnvironmentScope {
public:
    explicit TEnvironmentScope(std::vector<std::pair<std::wstring, std::wstring>> variables) {
        for (auto& [name, value] : variables) {
            // The earlier value, or the fact that the variable was absent, is saved before the new
            // value is set, so the destructor can put it back.
            FSaved.emplace_back(name, ProcessEnvironmentVariable(name));
            SetEnvironmentVariableW(name.c_str(), value.c_str());
        }
    }
    ~TEnvironmentScope() {
        // A variable that was absent before is removed again by passing nullptr, instead of being
        // left set to an empty value.
        for (const auto& [name, value] : FSaved)
            SetEnvironmentVariableW(name.c_str(), value.has_value() ? value->c_str() : nullptr);
    }
    TEnvironmentScope(const TEnvironmentScope&) = delete;
    TEnvironmentScope& operator=(const TEnvironmentScope&) = delete;

private:
    std::vector<std::pair<std::wstring, std::optional<std::wstring>>> FSaved;
};

// The simulated progress of one command: started with the object and stopped, the bar at its
// target, by Finish; a command that raised stops it with the object.
class TSimulatedProgressRun {
public:
    TSimulatedProgressRun(int target, IProgress& progress) { TFakeProgressHelper::Start(target, progress); }
    ~TSimulatedProgressRun() {
        // After Finish the simulation is already stopped, so the destructor does not stop it a
        // second time.
        if (FFinished) return;
        try {
            TFakeProgressHelper::Stop();
        } catch (const Exception&) {
            // the command's own exception is the one to report
        }
    }
    TSimulatedProgressRun(const TSimulatedProgressRun&) = delete;
    TSimulatedProgressRun& operator=(const TSimulatedProgressRun&) = delete;

    void Finish() {
        FFinished = true;
        TFakeProgressHelper::Stop();
    }

private:
    bool FFinished = false;
};

// The log entry of one command of a SQL script: the session's user, the command as shown (its
// secrets masked) and, when it failed, Oracle's message.
class TOracleScriptLogNode : public TTimedNode {
public:
    TOracleScriptLogNode(const std::wstring& user, const TSubstitutedCommand& command, const EOracleError* error)
        : TTimedNode(error ? L"OracleCommandERROR" : L"OracleCommand", user) {
        Add(std::make_unique<TNodeList>(L"SQL", command.Shown));
        if (error) Add(std::make_unique<TNodeList>(L"ERROR", error->Message()));
    }
};

// "class name: message" of any exception.
std::wstring DescribeException(const std::exception& error) {
    // Exceptions of the program's own hierarchy describe themselves; any other std::exception only
    // has its narrow what() text, which is decoded from the ANSI code page and shown under the
    // generic name "Exception".
    if (const auto* own = dynamic_cast<const Exception*>(&error)) return own->Describe();
    return L"Exception: " + DecodeText(error.what(), CP_ACP);
}

}  // namespace

// --- Construction and the actions --------------------------------------------------------

TCustomInstall::TCustomInstall(TOperationType kind, const std::wstring& className)
    : FManager(GetInstallerCore().GetInstallManager()),
      FKind(kind),
      FCaption(FManager.GetOperationTypeCaption(kind)),
      FClassName(className) {
    // SetInstallPath adds the trailing separator, so the default path ends in one just like a path
    // set later.
    SetInstallPath(UI().GetDefaultInstallPath(kind));
}

TCustomInstall::~TCustomInstall() = default;

void TCustomInstall::SetInstallPath(const std::wstring& path) { FInstallPath = IncludeTrailingBackslash(path); }

IUI& TCustomInstall::UI() const { return FManager.GetUI(); }

TInstallActionType TCustomInstall::CurrentAction() const { return GetInstallerCore().GetActionType(); }

template <typename TBody>
bool TCustomInstall::RunAction(TInstallActionType action, TBody body) {
    // Batch files that an interrupted run left behind are deleted at the start of every action,
    // before this action writes any of its own.
    SetAction(action);
    for (const std::wstring& file : AbandonedEventScripts()) FileOps().DeleteFile(file);
    bool success = false;
    try {
        success = body();
    } catch (...) {
        // Only exceptions the body does not catch itself get here, such as any that leave Repair's
        // body; the action is still closed with a failed Result before the exception is rethrown.
        EndAction(false);
        throw;
    }
    EndAction(success);
    return success;
}

bool TCustomInstall::Install() {
    return RunAction(iatInstall, [this] {
        bool success = false;
        try {
            // Evaluation stops at the first false: a false BeforeInstall skips DoInstall and the
            // after script, and a false DoInstall skips AfterInstall. Either way the failure is
            // shown.
            success = BeforeInstall() && DoInstall() && AfterInstall();
        } catch (const std::exception& error) {
            // Only std::exception is caught here; anything else leaves through RunAction's
            // catch-all.
            Log(DescribeException(error), L"Install");
        }
        ShowResult(success);
        return success;
    });
}

bool TCustomInstall::Uninstall() {
    return RunAction(iatUninstall, [this] {
        bool success = false;
        try {
            // A before script or DoUninstall that raises skips everything after it, while a
            // DoUninstall that returns false still runs the after script.
            RunEvent(ietOnBeforeUninstall);
            success = DoUninstall();
            RunEvent(ietOnAfterUninstall);
        } catch (const std::exception& error) {
            // Set again because the after script can raise after DoUninstall has already returned
            // true.
            success = false;
            Log(DescribeException(error), L"Uninstall");
        }
        ShowResult(success);
        return success;
    });
}

bool TCustomInstall::Repair() {
    return RunAction(iatRepair, [this] {
        // Nothing is caught here: an exception skips ShowResult, so FFailed keeps its earlier
        // value, and RunAction records the failure and rethrows.
        RunEvent(ietOnBeforeRepair);
        const bool success = DoRepair();
        RunEvent(ietOnAfterRepair);
        ShowResult(success);
        return success;
    });
}

bool TCustomInstall::BeforeInstall() {
    // The base class always goes on; an engine that overrides this can return false to stop the
    // install before DoInstall.
    RunEvent(ietOnBeforeInstall);
    return true;
}

bool TCustomInstall::AfterInstall() {
    RunEvent(ietOnAfterInstall);
    return true;
}

void TCustomInstall::SetAction(TInstallActionType action) {
    FAction = action;
    // iatUnknown leaves the bar as it is; any real action resets it to 0 and shows the action's
    // caption.
    if (action != iatUnknown) ReportProgress(0, InstallActionCaption(action) + L" " + FCaption);
    AddLogNode(std::make_unique<TNodeList>(L"Action", L""));
}

void TCustomInstall::EndAction(bool success) {
    FAction = iatUnknown;
    // The closing entry has the same name as the opening one, and only its Result attribute tells
    // the two apart.
    auto entry = std::make_unique<TNodeList>(L"Action", L"");
    entry->AddAttribute(L"Result", success ? L"True" : L"False");
    AddLogNode(std::move(entry));
}

void TCustomInstall::ShowResult(bool success) {
    // FAction is still set here because EndAction, which clears it, runs only after the body
    // returns; FFailed is what Failed() reports once the action is over.
    ReportProgress(100, InstallActionCaption(FAction) + L" " + FCaption + SuccessCaption(success));
    FFailed = !success;
}

// --- Event scripts -----------------------------------------------------------------------

void TCustomInstall::RunEvent(TInstallEventType event) {
    // The values never enter the script text, only references to the variables do, and
    // RunEventScript sets those variables for the run.
    const std::wstring script =
        MultiReplace(FManager.GetEventScript(FKind, event, {}),
                     {InstallPathPlaceholder.Placeholder, LogPathPlaceholder.Placeholder},
                     {Reference(InstallPathPlaceholder), Reference(LogPathPlaceholder)});
    ReportStep(InstallEventCaption(event));
    // An event without a script is logged as EMPTY and moves the bar to the event's percent, so
    // progress still advances as if the script had run.
    if (script.empty()) {
        Log(L"EMPTY", InstallEventName(event));
        ReportProgress(InstallEventPercent(event), L"");
        return;
    }
    // Everything the script run logs goes under this event's entry until the scope ends with the
    // function.
    const TLogScope eventEntry(*this, std::make_unique<TTimedNode>(L"InstallEvent", InstallEventName(event)));
    RunEventScript(script, event);
}

void TCustomInstall::RunEventScript(const std::wstring& script, TInstallEventType event) {
    // The GUID keeps the name unique; the file is removed when the object goes away, and a file
    // left by a crash is deleted by the next RunAction.
    const TTemporaryFile batch(GetTempFolder(true) + EventScriptPrefix + NewGuidString() + L".bat");
    // Saved in the OEM code page, the one cmd reads batch files in.
    SaveTextToFile(batch.Path(), script, CP_OEMCP);
    // The variables are set in this process only for the run: the started cmd inherits them, and
    // they are restored when this scope ends after RunCommand returns.
    const TEnvironmentScope values({{InstallPathPlaceholder.Variable, FInstallPath},
                                    {LogPathPlaceholder.Variable, FManager.GetLogFolder()}});
    // The path is quoted because the temporary folder may contain spaces; the exit code is only
    // logged by RunCommand, and the result here does not depend on it.
    RunCommand(L"\"" + batch.Path() + L"\"", InstallEventPercent(event), L"", InstallEventCaption(event));
}

// --- The toolbox -------------------------------------------------------------------------

void TCustomInstall::ReportProgress(int percent, const std::wstring& text) {
    UI().SetProgress(percent, text);
}

// Reads the bar's current percent back from the UI, so only the caption changes.
void TCustomInstall::ReportStep(const std::wstring& text) { ReportProgress(UI().GetPercent(), text); }

int TCustomInstall::RunCommand(const std::wstring& cmdLine, int target, const std::wstring& workDir,
                               const std::wstring& caption, unsigned outputCodePage) {
    // Started before the process so the bar creeps forward while the process runs; if starting or
    // capturing raises, the destructor stops the simulation.
    TSimulatedProgressRun simulation(target, UI());
    auto entry = std::make_unique<TTimedNode>(L"ExecuteScript", cmdLine);
    TCapturedRun run;
    try {
        // -1 keeps the bar's percent while the caption changes.
        ReportProgress(-1, caption);
        // The callback advances the simulated bar while the process is being waited on.
        run = RunProcessCaptured(cmdLine, workDir, [] { TFakeProgressHelper::Step(); }, outputCodePage);
    } catch (...) {
        // The entry is logged even when the run raised, without Output and Result children, so the
        // log still names the command.
        AddLogNode(std::move(entry));
        throw;
    }
    entry->Add(std::make_unique<TNodeList>(L"Output", run.Output));
    entry->Add(std::make_unique<TNodeList>(L"Result", std::to_wstring(run.ExitCode)));
    AddLogNode(std::move(entry));
    // Stopped only after the entry is logged, which leaves the bar at its target.
    simulation.Finish();
    return run.ExitCode;
}

bool TCustomInstall::RunSqlScript(const std::wstring& text, const std::wstring& user,
                                  const std::vector<TSubstitutionValue>& params, const std::wstring& caption,
                                  int target, const std::wstring& password,
                                  const std::vector<TTextPlaceholder>& placeholders) {
    ReportStep(caption);
    TSimulatedProgressRun simulation(target, UI());
    std::optional<TOracleSession> session;
    try {
        // A failed log-on is logged and ends the call with false before any command runs; the
        // simulation is still finished, so the bar reaches its target.
        session.emplace(user, password, GetInstallerCore().GetParams().GetLogonDatabase(), SameText(user, L"SYS"));
    } catch (const std::exception& error) {
        Log(DescribeException(error), L"ExecuteSQL");
        simulation.Finish();
        return false;
    }
    // One step for the log-on, before each of the script's commands adds its own.
    TFakeProgressHelper::Step();
    TSubstitutionVariables variables;
    // Params get substitution names by position, starting at 1: params[0] becomes &1 and params[1]
    // becomes &2.
    for (size_t i = 0; i < params.size(); ++i) variables[std::to_wstring(i + 1)] = params[i];
    TSqlScriptEvents events;
    // The handlers capture the session by reference, which stays valid until it is reset below;
    // once any command fails, FHasSqlErrors is set and never cleared again.
    events.OnError = [&](const TSubstitutedCommand& command, const EOracleError& error) {
        AddLogNode(std::make_unique<TOracleScriptLogNode>(session->UserName(), command, &error));
        FHasSqlErrors = true;
    };
    events.AfterCommand = [&](const TSubstitutedCommand& command) {
        TFakeProgressHelper::Step();
        AddLogNode(std::make_unique<TOracleScriptLogNode>(session->UserName(), command, nullptr));
    };
    const bool succeeded =
        RunSqlScriptCommands(*session, text, variables, std::wstring(SecretMask), events, placeholders);
    // The session ends here, before Finish, so its log-off still happens inside the simulated
    // progress.
    session.reset();
    simulation.Finish();
    return succeeded;
}

void TCustomInstall::WriteRegistryValues(TOperationType kind, const std::vector<std::wstring>& names,
                                         const std::vector<std::wstring>& values) {
    // Writes under the record key of the kind passed in, which can differ from this operation's
    // own; reading and deleting always use FKind.
    WriteInstalledValues(FManager.GetRegistryKey(kind), names, values);
}

std::wstring TCustomInstall::ReadRegistryValue(const std::wstring& name) const {
    return ReadInstalledValue(FManager.GetRegistryKey(FKind), name);
}

void TCustomInstall::DeleteRegistryRecord() { DeleteInstalledRecord(FManager.GetRegistryKey(FKind)); }

void TCustomInstall::LogFile(const std::wstring& path, const std::wstring& description,
                             const std::vector<std::wstring>& secrets) {
    auto entry = std::make_unique<TTimedNode>(L"File", L"");
    entry->Add(std::make_unique<TNodeList>(L"Description", description));
    entry->Add(std::make_unique<TNodeList>(L"Filepath", path));
    // A missing file has no content and is logged as FileExists False; empty secrets are skipped,
    // because replacing an empty string would match everywhere.
    std::optional<std::wstring> content = FileExists(path) ? ReadTextFile(path) : std::nullopt;
    for (const std::wstring& secret : secrets)
        if (content && !secret.empty()) content = MultiReplace(*content, {secret}, {std::wstring(SecretMask)});
    if (content)
        entry->Add(std::make_unique<TNodeList>(L"Content", *content));
    else
        entry->Add(std::make_unique<TNodeList>(L"FileExists", L"False"));
    AddLogNode(std::move(entry));
}

void TCustomInstall::LogException(const std::wstring& where, const Exception& error) { Log(error.Describe(), where); }

void TCustomInstall::Log(const std::wstring& text, const std::wstring& name) { LogText(text, name); }

TDebugFilesUtils& TCustomInstall::FileOps() {
    // Created on first use and kept for the life of the operation; it logs through this object.
    if (!FFileOps) FFileOps = std::make_unique<TDebugFilesUtils>(*this);
    return *FFileOps;
}

// --- Logging -----------------------------------------------------------------------------

void TCustomInstall::LogText(const std::wstring& text, const std::wstring& name) {
    AddLogNode(std::make_unique<TTimedNode>(name.empty() ? L"debug" : name, text));
}

void TCustomInstall::AddLogNode(std::unique_ptr<TNodeList> node) {
    // Makes sure the operation's entry exists and that FLog writes into it before the node is
    // added.
    OwnEntry();
    FLog->AddLogNode(std::move(node));
}

TNodeList& TCustomInstall::OwnEntry() {
    // The entry under the main log node is created only the first time; later calls return the
    // node LogInto set last, which can be a TLogScope's node.
    if (!FCurrentNode) LogInto(GetMainLogNode().Add(std::make_unique<TTimedNode>(FClassName, FCaption)));
    return *FCurrentNode;
}

void TCustomInstall::LogInto(TNodeList& node) {
    FCurrentNode = &node;
    // A new run log replaces the old one each time the target entry changes.
    FLog = CreateRunLog(node);
}

// FPrevious is taken through OwnEntry, which also creates the operation's own entry if nothing has
// been logged yet.
TCustomInstall::TLogScope::TLogScope(TCustomInstall& owner, std::unique_ptr<TNodeList> node)
    : FOwner(owner), FPrevious(owner.OwnEntry()) {
    TNodeList& added = *node;
    // The node is added to the current entry before it becomes the target, so it nests under
    // whatever was current.
    FOwner.AddLogNode(std::move(node));
    FOwner.LogInto(added);
}

// Puts back the entry that was current before; because scopes end in the reverse order they were
// made, the nesting unwinds correctly.
TCustomInstall::TLogScope::~TLogScope() { FOwner.LogInto(FPrevious); }
