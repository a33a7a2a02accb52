// The base of every install operation: the install, repair and uninstall sequences with the
// configured before and after scripts, and the engines' common toolbox: progress reports, hidden
// commands with their output in the log, the product's record, and logging.
#pragma once

// DeleteFile is a macro of the Windows headers; the file operations below are named through it.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "config/InstallerTypes.h"
#include "core/InstallOperations.h"
#include "log/InstallLog.h"
#include "log/LoggedFileOperations.h"
#include "oracle/OracleScript.h"

class Exception;
class IInstallManager;
class IUI;

class TCustomInstall : public IInstallOperation, public ILogable {
public:
    ~TCustomInstall() override;
    TCustomInstall(const TCustomInstall&) = delete;
    TCustomInstall& operator=(const TCustomInstall&) = delete;

    TOperationType Kind() const override { return FKind; }
    // Never raise: an exception is logged as "class name: message" and the action fails.
    bool Install() override;
    bool Uninstall() override;
    // An exception leaves Repair after the action is reset, to its caller.
    bool Repair() override;
    bool Failed() const override { return FFailed; }
    void MarkFailed() override { FFailed = true; }
    // Whether a command of a SQL script this operation ran failed.
    bool HasSqlErrors() const { return FHasSqlErrors; }
    std::wstring GetInstallPath() const override { return FInstallPath; }
    // Keeps the path with a trailing separator.
    void SetInstallPath(const std::wstring& path) override;

    // ILogable: entries go under the operation's own entry (or the event being run).
    void LogText(const std::wstring& text, const std::wstring& name) override;
    void AddLogNode(std::unique_ptr<TNodeList> node) override;

protected:
    // className names the operation's entry in the log (its value is the kind's caption); the
    // install path starts as the kind's default.
    TCustomInstall(TOperationType kind, const std::wstring& className);

    // The engine's own work.
    virtual bool BeforeInstall();
    virtual bool DoInstall() = 0;
    virtual bool DoUninstall() = 0;
    virtual bool DoRepair() { return false; }
    virtual bool AfterInstall();

    IInstallManager& Manager() const { return FManager; }
    // The run's action (install, repair or uninstall) as the installer core holds it.
    TInstallActionType CurrentAction() const;
    // The kind's OperationTypeCaption.
    const std::wstring& Caption() const { return FCaption; }
    IUI& UI() const;

    // Percent -1 keeps the bar, an empty text keeps the caption; the progress page then pauses.
    void ReportProgress(int percent, const std::wstring& text);
    // A new caption at the bar's percent.
    void ReportStep(const std::wstring& text);
    // Runs the command hidden and waits, the bar creeping towards target meanwhile; its standard
    // output and error, decoded from outputCodePage, and its exit code go into an "ExecuteScript"
    // entry. The exit code, -1 when the command cannot be started; raises EOSError when its
    // output cannot be captured.
    int RunCommand(const std::wstring& cmdLine, int target, const std::wstring& workDir, const std::wstring& caption,
                   unsigned outputCodePage = CP_OEMCP);

    // Runs the SQL script on the local default database as the user (in the SYSDBA role when the
    // user is SYS, in any letter case), the bar creeping towards target meanwhile; &1, &2, ... in
    // the script stand for params in order, then each placeholder for its value, and a secret one
    // is masked in the log. Each command goes into an "OracleCommand" entry, a failed one first
    // into an "OracleCommandERROR" entry with Oracle's message too; a failure does not stop the
    // script and nothing is committed on its own. False when the log-on failed (an "ExecuteSQL"
    // entry, nothing run) or a command failed.
    bool RunSqlScript(const std::wstring& text, const std::wstring& user, const std::vector<TSubstitutionValue>& params,
                      const std::wstring& caption, int target, const std::wstring& password,
                      const std::vector<TTextPlaceholder>& placeholders = {});

    // The record of the kind's product in the installed-product registry.
    void WriteRegistryValues(TOperationType kind, const std::vector<std::wstring>& names,
                             const std::vector<std::wstring>& values);
    std::wstring ReadRegistryValue(const std::wstring& name) const;
    void DeleteRegistryRecord();

    // A "File" entry with the file's description, path and content (or that it is missing); each
    // secret in the content stands masked.
    void LogFile(const std::wstring& path, const std::wstring& description,
                 const std::vector<std::wstring>& secrets = {});
    void LogException(const std::wstring& where, const Exception& error);
    // A timed entry called name ("debug" when empty) with the text.
    void Log(const std::wstring& text, const std::wstring& name);
    // File operations that log themselves into this operation's entry.
    TDebugFilesUtils& FileOps();

    // Makes the node, added to the current entry, the entry that further logging goes to, for
    // the life of the object.
    class TLogScope {
    public:
        TLogScope(TCustomInstall& owner, std::unique_ptr<TNodeList> node);
        ~TLogScope();
        TLogScope(const TLogScope&) = delete;
        TLogScope& operator=(const TLogScope&) = delete;

    private:
        TCustomInstall& FOwner;
        TNodeList& FPrevious;
    };

private:
    // Runs the action's body between SetAction(action) and EndAction with its outcome (a failure
    // when the body throws).
    template <typename TBody>
    bool RunAction(TInstallActionType action, TBody body);
    void SetAction(TInstallActionType action);
    // Ends the current action: an "Action" entry like the opening one that tells the outcome in
    // its Result attribute, so that the log of a run without windows names the failed operation.
    void EndAction(bool success);
    void ShowResult(bool success);
    void RunEvent(TInstallEventType event);
    void RunEventScript(const std::wstring& script, TInstallEventType event);
    // Sets the entry that logging goes to.
    void LogInto(TNodeList& node);
    // The entry logging goes to. The operation's own entry under "Main" is added when it first
    // logs, so that the entries stand in the order the operations run and every new one lands
    // at the end of the log file, where it is written in place (an uninstall runs the list in
    // reverse, and entries of earlier operations would otherwise follow the running one's).
    TNodeList& OwnEntry();

    IInstallManager& FManager;
    const TOperationType FKind;
    const std::wstring FCaption;
    const std::wstring FClassName;
    TInstallActionType FAction = iatUnknown;
    std::wstring FInstallPath;
    bool FFailed = false;
    bool FHasSqlErrors = false;
    TNodeList* FCurrentNode = nullptr;
    std::unique_ptr<ILogable> FLog;
    std::unique_ptr<TDebugFilesUtils> FFileOps;
};
