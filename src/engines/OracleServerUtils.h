// What both server installs do to a machine's Oracle server besides the vendor's own programs:
// stop and delete its Windows services, end the sessions of the running instance, remove its
// folders and environment entries (at the next start of Windows when they cannot go at once) and
// set the language settings. The server operation serves these routines through
// IOraServerManipulator.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "core/InstallerInterfaces.h"
#include "log/LoggedFileOperations.h"
#include "oracle/OracleScript.h"
#include "util/UserPrompt.h"

// The server operation as its utilities use it.
class IOraServerManipulator {
public:
    virtual ~IOraServerManipulator() = default;
    // Runs the command hidden in the current folder, with its output and exit code in the log.
    virtual int RunCommand(const std::wstring& cmdLine, int target, const std::wstring& caption) = 0;
    virtual bool RunSqlScript(const std::wstring& text, const std::wstring& user,
                              const std::vector<TSubstitutionValue>& params, const std::wstring& caption, int target,
                              const std::wstring& password) = 0;
    // The server's Oracle home, with a trailing separator.
    virtual std::wstring GetOracleHome() = 0;
    virtual TDebugFilesUtils& GetFileOps() = 0;
    virtual std::wstring GetOracleSysPass() = 0;
    // The value of the server's installed-product record; empty when absent.
    virtual std::wstring ReadServerValue(const std::wstring& name) = 0;
    virtual IProgress& GetProgress() = 0;
    virtual IUserPrompt& GetPrompt() = 0;
    // A timed entry called name with the text in the operation's log.
    virtual void LogStep(const std::wstring& text, const std::wstring& name) = 0;
};

// Builds the log-on text of Oracle's tools.
class TOraStrUtils {
public:
    // "login/password".
    static std::wstring ConnectString(const std::wstring& login, const std::wstring& password);
};

class TOraServerUtils {
public:
    // The manipulator must outlive the object; none is the assertion "Assertion failure".
    explicit TOraServerUtils(IOraServerManipulator* manipulator);

    // The names of the server's Windows services, filled in by the edition's operation.
    std::vector<std::wstring>& Services() { return FServices; }

    // "net stop" for each listed service that runs or is paused, the bar shared among them up to
    // target.
    void StopServices(int target);
    // StopServices, then deletes each listed service; one that still runs is deleted when it stops
    // (at the latest with the next start of Windows) and is named in the log.
    void RemoveServices(int target);
    // Deletes ORACLE_HOME from the system and the user environment, and the system's NLS_LANG that
    // SetNlsLang wrote when no other Oracle home is registered, and removes the folder this
    // install created when it is empty. Otherwise the created folder (and the Oracle inventory,
    // when no other Oracle home is registered) is removed by a batch file at the next log-on,
    // registered in the run-once key; the Oracle registry key goes unless another home is
    // registered in it; the user is told to restart the computer.
    void RemoveServerDirectories();
    // NLS_LANG into "SOFTWARE\ORACLE" (when the key exists) and into the system environment; with
    // runScript also into the database, through SQL*Plus with the configured script.
    void SetNlsLang(bool runScript, int target);
    // The script SetNlsLang writes for SQL*Plus, which holds the SYS password while it runs.
    static std::wstring LanguageScriptPath();

private:
    // Writes and registers the clean-up batch file; false when there is nothing to remove.
    bool ScheduleRemoval(const std::wstring& createdPart);

    IOraServerManipulator& FManipulator;
    std::vector<std::wstring> FServices;
};

// The Oracle language setting of the server and the Instant Client.
inline constexpr wchar_t OracleLanguageName[] = L"NLS_LANG";
inline constexpr wchar_t OracleLanguageValue[] = L"AMERICAN_UKRAINE.CL8MSWIN1251";
// Oracle's key below HKEY_LOCAL_MACHINE.
inline constexpr wchar_t OracleRegistryKey[] = L"SOFTWARE\\ORACLE";
// The clean-up batch file of a removal that waits for the next start, in the temporary folder.
inline constexpr wchar_t UninstallerBatchName[] = L"KarvelUninstaller.bat";

// The "inst_loc" value of Oracle's key (the inventory folder); empty when absent.
std::wstring GetInventoryLocation();
// Whether Oracle's key registers a home other than ownHome: an ORACLE_HOME value in the key or
// one of its subkeys naming another folder.
bool HasOtherOracleHome(const std::wstring& ownHome);
// Deletes Oracle's key with everything under it.
void DeleteOracleKey();
// The run-once value that runs the batch file at the next log-on.
void RegisterRunOnce(const std::wstring& path);
// The "rd" line of the clean-up batch for the folder, or empty when the folder is not one that
// may be deleted whole (empty, relative, a drive's or share's root). "%" is doubled, as a batch
// file wants it.
std::wstring RemoveFolderCommand(const std::wstring& folder);
