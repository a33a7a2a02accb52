/*
 * Runs the standard-edition install as a chain in which each failing step ends it: checks that
 * refuse before changing anything, a network guard, Oracle's installer, the database assistant,
 * the network assistant and sqlnet.ora. Every tool's outcome is read from the logs it leaves, not
 * from its exit code, except NetCA's. Files() rebuilds all paths from the manager's current
 * settings on each call. The uninstall runs the common removal first, then Oracle's installer from
 * the home, and removes the server only when its log reports success.
 */
#include "engines/StandardServerInstall.h"

#include <vector>

#include "core/InstallerCore.h"
#include "engines/DhcpNetworkGuard.h"
#include "engines/OracleToolLogs.h"
#include "engines/OuiWatch.h"
#include "engines/ServerResponseFiles.h"
#include "engines/StandardServerFiles.h"
#include "util/Clock.h"
#include "util/Environment.h"
#include "util/Exceptions.h"
#include "util/FileSystem.h"
#include "util/Network.h"

namespace {

// With this port NetCA is neither run nor its response template required on the medium.
const int DefaultListenerPort = 1521;

}  // namespace

TServerInstall::TServerInstall(TOperationType kind) : TCustomOraServerInstall(kind, L"TServerInstall") {
    // The three service names are fixed from the home name and SID the manager holds when the
    // object is made.
    for (std::wstring& service : StandardServerServices(Manager().GetOraServerHomeName(), Manager().GetOracleSID()))
        ServerUtils().Services().push_back(std::move(service));
}

TStandardServerFiles TServerInstall::Files() {
    // LogFolder gets a trailing backslash here because TStandardServerFiles joins its names to it
    // directly.
    return TStandardServerFiles({.SetupDir = Manager().GetSetupDir(),
                                 .LogFolder = IncludeTrailingBackslash(Manager().GetLogFolder()),
                                 .OracleHome = GetOracleHome(),
                                 .HomeName = Manager().GetOraServerHomeName(),
                                 .Sid = Manager().GetOracleSID()});
}

bool TServerInstall::RefuseWhileOuiRuns() {
    if (!IsOuiRunning()) return false;
    Log(L"TRUE", L"IsOUIRunning");
    return true;
}

// --- Install -----------------------------------------------------------------------------

bool TServerInstall::InstallServer() {
    // Every refusal up to CheckMedium comes before the network guard, so a refused install touches
    // neither the network nor the environment.
    if (RefuseWhileOuiRuns()) return false;
    const TStandardServerFiles files = Files();
    if (!CheckOracleHome(files.Places().OracleHome)) {
        Manager().GetPrompt().Warn(L"Сервер БД не може бути встановлений у папку \"" + files.Places().OracleHome +
                                   L"\": шлях до неї не повинен містити пропусків та символів & | < > ^ % ( )");
        return false;
    }
    if (!CheckMedium(files)) return false;

    ReportStep(L"Перевірки налаштувань підключення до мережі...");
    // Switches the network on again when it goes, whatever happens before.
    TDhcpNetworkGuard network(files.DisableNetworkCommand(), files.EnableNetworkCommand(),
                              [this](const std::wstring& cmdLine, int target, const std::wstring& caption) {
                                  // Guard commands run with no working folder, with the bar moving
                                  // towards the guard's target.
                                  return RunCommand(cmdLine, target, L"", caption);
                              });
    if (!network.Check(Manager().GetPrompt())) return false;
    if (!RunOui(files)) return false;
    // RunDbca reports nothing; whether the database exists is judged only from DBCA's log on the
    // next line.
    RunDbca(files);
    if (!CheckDbcaLog(files)) return false;
    // sqlnet.ora is written only after NetCA has succeeded or was not needed.
    return RunNetCa(files) && SetSqlNetOra(files);
}

bool TServerInstall::CheckOracleHome(const std::wstring& home) {
    if (IsUsableOracleHome(home)) return true;
    Log(L"Oracle's tools cannot be given the Oracle home \"" + home + L"\"", L"OracleHome");
    return false;
}

bool TServerInstall::CheckMedium(const TStandardServerFiles& files) {
    std::vector<std::wstring> needed = files.InstallerFiles(Manager().GetInstallServerIniFileName());
    needed.push_back(files.DatabaseTemplate(UI().GetDBTemplateFileName()));
    if (UI().GetDBPort() != DefaultListenerPort) needed.push_back(files.NetCaResponseTemplate());
    std::wstring missing;
    for (const std::wstring& path : needed)
        if (!FileExists(path)) missing += L"\r\n" + path;
    if (missing.empty()) return true;
    Log(missing.substr(2), L"MediumFiles");
    Manager().GetPrompt().Warn(L"На носії встановлення немає файлів, потрібних для встановлення сервера БД:" +
                               missing);
    return false;
}

bool TServerInstall::RunOui(const TStandardServerFiles& files) {
    const std::wstring monitorFile = files.InstallMonitorFile(Clock().Now());
    ReportStep(L"Підготовка середовища");
    // ORACLE_HOME is removed before the installer starts and set again only after a successful
    // install.
    DeleteSystemEnvVar(L"ORACLE_HOME");
    BroadcastEnvironmentChange();
    // A monitor file of the same second from an earlier run would speak for this one.
    DeleteFileW(monitorFile.c_str());
    // The exit code is not used; success is read from the logs named in the monitor file, and the
    // bar is driven towards 15, then 45 while waiting.
    RunCommand(files.OuiInstallCommand(monitorFile, Manager().GetInstallServerIniFileName()), 15, L"",
               L"Видобуток файлів програмного забезпечення сервера БД");
    WaitForOui(45);
    const bool installed = CheckOuiLog(monitorFile);
    // Only a home that is there becomes the system's.
    if (installed) {
        SetSystemEnvVar(L"ORACLE_HOME", files.Places().OracleHome);
        BroadcastEnvironmentChange();
    } else {
        ForgetFailedOuiLogs(monitorFile);
    }
    return installed;
}

void TServerInstall::ForgetFailedOuiLogs(const std::wstring& monitorFile) {
    // An inventory that Oracle's key names is another product's too, and keeps its logs.
    if (!GetInventoryLocation().empty()) return;
    try {
        // A monitor file that cannot be read or names no logs leaves everything in place.
        const std::optional<TOuiLogs> logs = ReadOuiMonitorFile(monitorFile);
        if (!logs) return;
        for (const std::wstring& log : {logs->SilentLog, logs->ActionsLog})
            if (FileExists(log)) FileOps().DeleteFile(log);
        // RemoveDirUp starts at the actions log's folder.
        FileOps().RemoveDirUp(ExtractFileDir(logs->ActionsLog));
    } catch (const Exception& error) {
        LogException(L"ForgetFailedOuiLogs", error);
    }
}

void TServerInstall::WaitForOui(int target) {
    TOuiWatch(UI(), Manager().GetPrompt(), [this](const std::wstring& note) { Log(note, L"debug"); }).Wait(target);
}

bool TServerInstall::CheckOuiLog(const std::wstring& monitorFile) {
    try {
        const std::optional<TOuiLogs> logs = ReadOuiMonitorFile(monitorFile);
        // Without readable monitor data the result is false and no verdict is logged.
        if (!logs) return false;
        bool result = false;
        // Both logs must exist, but success is judged from the silent log alone.
        if (FileExists(logs->SilentLog) && FileExists(logs->ActionsLog)) {
            result = IsOuiLogSuccessful(logs->SilentLog);
            LogFile(logs->SilentLog, L"SilentLog");
            LogFile(logs->ActionsLog, L"ErrorLog");
        }
        if (result)
            Log(L"OUI action was successful", L"CheckInstallLog_RESULT");
        else
            Log(L"OUI finished with errors. Detailed info in errorlog " + IncludeTrailingBackslash(Manager().GetLogFolder()) +
                    ExtractFileName(logs->ActionsLog),
                L"CheckInstallLog_RESULT");
        return result;
    } catch (const Exception& error) {
        LogException(L"CheckInstallLog", error);
        return false;
    }
}

void TServerInstall::RunDbca(const TStandardServerFiles& files) {
    const std::wstring templateName = UI().GetDBTemplateFileName();
    const std::wstring response = files.DbcaResponseCopy(), templateCopy = files.DatabaseTemplateCopy(templateName);
    FileOps().CopyFile(files.DbcaResponseTemplate(), response, false);
    ForceDirectories(ExtractFileDir(templateCopy));
    FileOps().CopyFile(files.DatabaseTemplate(templateName), templateCopy, false);
    // When either copy is missing DBCA is not run, and CheckDbcaLog then decides the outcome.
    if (!FileExists(response) || !FileExists(templateCopy)) return;
    const std::wstring sid = Manager().GetOracleSID();
    // The log shows the response file with its passwords masked; the file that holds them lives
    // only while DBCA runs.
    WriteDbcaResponse(response, sid, templateName, std::wstring(SecretMask));
    LogFile(response, L"DBCA_Responce");
    try {
        WriteDbcaResponse(response, sid, templateName, Manager().GetOracleSysPass());
        RunCommand(files.DbcaCommand(), 75, files.DbcaWorkDir(), L"Встановлення параметрів БД серверу");
    } catch (...) {
        FileOps().DeleteFile(response);
        throw;
    }
    FileOps().DeleteFile(response);
    LogFile(files.DbcaOutput(), L"DBCA_Output");
}

bool TServerInstall::CheckDbcaLog(const TStandardServerFiles& files) {
    LogFile(files.DbcaLog(), L"DBCA_Log");
    // The log is copied into the run's log before it is judged, so it is kept even on failure.
    const bool created = IsDbcaLogComplete(files.DbcaLog(), Manager().GetOracleSID());
    if (!created) Log(L"DBCA finished with errors.", L"DBCA_Result");
    return created;
}

bool TServerInstall::RunNetCa(const TStandardServerFiles& files) {
    const int port = UI().GetDBPort();
    if (port == DefaultListenerPort) return true;
    // The NetCA log name is stamped with the current second and written into the response file as
    // NetCA's log.
    const std::wstring log = files.NetCaLog(Clock().Now()), response = files.NetCaResponseCopy();
    ForceDirectories(ExtractFileDir(response));
    FileOps().CopyFile(files.NetCaResponseTemplate(), response, false);
    WriteNetCaResponse(response, log, port, Manager().GetOracleSID(), GetLocalComputerName());
    LogFile(response, L"NetCA_Responce");
    const int exitCode = RunCommand(files.NetCaCommand(), 75, L"", L"Мережеві налаштування сервера");
    LogFile(log, L"NetCA_Log");
    // NetCA is judged by its exit code alone, 0 meaning success; its log is taken in either way.
    return exitCode == 0;
}

bool TServerInstall::SetSqlNetOra(const TStandardServerFiles& files) {
    try {
        WriteSqlNetOra(files.SqlNetOra());
        return true;
    } catch (const Exception& error) {
        LogException(L"SetSqlNetOra", error);
        return false;
    }
}

// --- Uninstall ---------------------------------------------------------------------------

std::vector<std::wstring> TServerInstall::SecretInstallFiles() {
    std::vector<std::wstring> files = TCustomOraServerInstall::SecretInstallFiles();
    // The copy that held the SYS password while DBCA ran.
    files.push_back(Files().DbcaResponseCopy());
    return files;
}

bool TServerInstall::DoUninstall() {
    const bool common = TCustomOraServerInstall::DoUninstall();
    // While an installer runs, only the common removal's result is returned and the home is left.
    if (RefuseWhileOuiRuns()) return common;
    const TStandardServerFiles files = Files();
    if (!CheckOracleHome(files.Places().OracleHome)) return false;
    if (!FileExists(files.HomeInstaller())) {
        // An install ended (a crash, a power loss) before Oracle's installer laid out the home.
        Log(L"Інсталятора Oracle \"" + files.HomeInstaller() + L"\" у домашній папці немає: видаляється те, що є",
            L"OuiDeinstall");
        // The common removal is all that can be done here, and it counts as success.
        RemoveServer();
        return true;
    }
    // The file of an earlier removal would speak for this one.
    DeleteFileW(files.UninstallMonitorFile().c_str());
    // The bar moves towards 20 while the command runs, then towards 70 while the wait lasts.
    RunCommand(files.OuiDeinstallCommand(), 20, L"", L"Видалення файлів програмного забезпечення сервера БД");
    WaitForOui(70);
    const bool removed = CheckOuiLog(files.UninstallMonitorFile());
    // Services, folders and records go only when the installer's log reports the removal
    // successful.
    if (removed) RemoveServer();
    return removed;
}
