/*
 * Implements the XE edition of the server install. An install copies the medium's answer file to
 * the temporary folder, writes the install folder, the SYS password and the ports into it, runs
 * the medium's silent setup with it and then creates the tablespaces and sets the sessions with
 * SQL scripts. The copy is deleted whether the setup returns or throws, and SecretInstallFiles
 * names it so that the base uninstall deletes one left behind. A removal lets the base class end
 * the sessions, runs the same setup program with the removal answer file and, only when that
 * succeeds, hands over to RemoveServer.
 */
#include "engines/OracleXEInstall.h"

#include "config/ConfigElements.h"
#include "core/InstallerCore.h"
#include "log/InstallLog.h"
#include "util/Exceptions.h"
#include "util/FileSystem.h"
#include "util/Network.h"
#include "util/Shell.h"
#include "util/Text.h"

namespace {

// Appended to the install folder by GetOracleHome.
const wchar_t* const XEHome = L"app\\oracle\\product\\10.2.0\\server\\";
const wchar_t* const InstallAnswerFile = L"%INSTALL_DRIVE%Files\\Responce\\server_inst.iss";
const wchar_t* const RemovalAnswerFile = L"%INSTALL_DRIVE%Files\\responce\\server_uninst.iss";
const wchar_t* const SetupProgram = L"%INSTALL_DRIVE%Files\\oracle\\server\\OracleXEServer.exe";
// %INSTALL_DRIVE% is filled in by ExpandInstallDrive, %LOG_PATH% and
// %SLNT_INST_SERV_INI_FILE_NAME% by InstallServer; both setup logs land in the log folder, where
// LogSetupLogs reads them.
const std::wstring InstallCommand = std::wstring(SetupProgram) +
                                    L" /s /v\"/qn /l* %LOG_PATH%xe_msi.log\" "
                                    L"/f1\"%SLNT_INST_SERV_INI_FILE_NAME%\" /f2\"%LOG_PATH%xe_is.log\"";
// The same program and logs as the install; DoUninstall puts the removal answer file in place of
// %INI_UNINST_FILE%.
const std::wstring RemovalCommand = std::wstring(SetupProgram) +
                                    L" /s /v\"/qn /l* %LOG_PATH%xe_msi.log\" "
                                    L"/f1\"%INI_UNINST_FILE%\" /f2\"%LOG_PATH%xe_is.log\"";
const wchar_t* const StartPageShortcut = L"Get Started With Oracle Database 10g Express Edition .lnk";
const wchar_t* const SectionPrefix = L"{F0BC0F9E-C4A8-485C-93ED-424DB9EA3F75}-";
const int DefaultListenerPort = 1521;
// The range FindFreeTcpPort searches for the MTS port.
const int FirstMtsPort = 2030, LastMtsPort = 2070;

// Each call builds the same path, so the writes, the command, the logging and the deletions all
// meet on one file.
std::wstring AnswerFileCopy() { return GetTempFolder(false) + L"\\server_inst.iss"; }

void WriteAnswer(const std::wstring& section, const std::wstring& key, const std::wstring& value) {
    // The section is SectionPrefix followed by the given name; a failed write goes to
    // CheckWin32Bool with the copy's path.
    CheckWin32Bool(WritePrivateProfileStringW((SectionPrefix + section).c_str(), key.c_str(), value.c_str(),
                                              AnswerFileCopy().c_str()),
                   AnswerFileCopy());
}

void ClearSpecialAttributes(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // A missing file is left alone.
    if (attributes != INVALID_FILE_ATTRIBUTES)
        SetFileAttributesW(path.c_str(),
                           attributes & ~(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
}

}  // namespace

std::vector<std::wstring> XEMediumFiles(const std::wstring& setupDir) {
    std::vector<std::wstring> files;
    for (const wchar_t* file : {SetupProgram, InstallAnswerFile, RemovalAnswerFile})
        files.push_back(MultiReplace(file, {L"%INSTALL_DRIVE%"}, {setupDir}));
    return files;
}

TServerXEInstall::TServerXEInstall(TOperationType kind) : TCustomOraServerInstall(kind, L"TServerXEInstall") {
    // StopServices and RemoveServices act on exactly these two names for this edition.
    ServerUtils().Services() = {L"OracleServiceXE", L"OracleXETNSListener"};
}

std::wstring TServerXEInstall::GetOracleHome() {
    const std::wstring path = TCustomOraServerInstall::GetOracleHome();
    // With an install folder "D:\Srv\" this gives "D:\Srv\" followed by XEHome; a path that
    // already holds XEHome is returned unchanged.
    return path.find(XEHome) == std::wstring::npos ? path + XEHome : path;
}

// --- Install -----------------------------------------------------------------------------

bool TServerXEInstall::InstallServer() {
    ReportProgress(10, L"Отримання налаштувань");
    if (!CopyAnswerFile()) return false;
    int exitCode = -1;
    try {
        ReportProgress(15, L"Встановлення налаштувань інсталяції");
        WriteAnswerFile();
        const std::wstring command =
            MultiReplace(ExpandInstallDrive(InstallCommand), {L"%LOG_PATH%", L"%SLNT_INST_SERV_INI_FILE_NAME%"},
                         {Manager().GetLogFolder(), AnswerFileCopy()});
        exitCode = RunCommand(command, 60, L"", L"Видобуток файлів програмного забезпечення сервера БД");
    } catch (...) {
        // The copy holds the SYS password, so it is deleted before the error passes on.
        FileOps().DeleteFile(AnswerFileCopy());
        throw;
    }
    // It holds the SYS password.
    FileOps().DeleteFile(AnswerFileCopy());
    // Logged before the exit code is checked, so a failed setup's logs are kept too.
    LogSetupLogs();
    if (exitCode != 0) return false;
    // Must come before the SQL scripts, which load the client from the new home.
    UseHomeClientLibrary();
    // When the tablespaces fail, the sessions are not set.
    return CreateTablespaces(75) && SetSessions(80);
}

bool TServerXEInstall::CopyAnswerFile() {
    const std::wstring source = ExpandInstallDrive(InstallAnswerFile), target = AnswerFileCopy();
    ForceDirectories(GetInstallPath());
    // A read-only or hidden copy left by an earlier run would keep CopyFileW from overwriting it.
    ClearSpecialAttributes(target);
    // FALSE lets an existing copy be overwritten; a failure is logged with the system's message
    // and stops the install.
    if (!CopyFileW(source.c_str(), target.c_str(), FALSE)) {
        Log(L"Файл відповідей \"" + source + L"\" не скопійовано: " + SystemErrorMessage(GetLastError()),
            L"CopyAnswerFile");
        return false;
    }
    // The copy takes the medium file's attributes, so they are cleared again for the profile
    // writes and the later deletion.
    ClearSpecialAttributes(target);
    return true;
}

void TServerXEInstall::WriteAnswerFile() {
    const int port = UI().GetDBPort();
    const int mtsPort = FindFreeTcpPort(FirstMtsPort, LastMtsPort);
    WriteAnswer(L"SdComponentDialog-0", L"szDir", GetInstallPath());
    WriteAnswer(L"AskSYSPassword-13011", L"SYSPassword", Manager().GetOracleSysPass());
    // Each port is written only when it differs from 1521 or 2030; otherwise the copy keeps what
    // the medium's file holds.
    if (port != DefaultListenerPort) WriteAnswer(L"AskTNSPort-13013", L"1521", std::to_wstring(port));
    if (mtsPort != FirstMtsPort) WriteAnswer(L"AskMTSPort-13012", L"MTSPort", std::to_wstring(mtsPort));
    // The filled-in file goes to the log, with the SYS password handed to LogFile.
    LogFile(AnswerFileCopy(), L"ORA_INSTALL_RESPONCE", {Manager().GetOracleSysPass()});
}

bool TServerXEInstall::CreateTablespaces(int target) {
    // A configured "%ORACLE_HOME%oradata\" becomes the server's home followed by "oradata\".
    const std::wstring dataPath =
        MultiReplace(Manager().GetOraDataPath(), {L"%ORACLE_HOME%", L"%PATH%"}, {GetOracleHome(), GetInstallPath()});
    // The folder stands inside a quoted literal of the script.
    if (dataPath.find(L'\'') != std::wstring::npos) {
        Log(L"Шлях до файлів даних \"" + dataPath + L"\" містить апостроф: табличний простір не створено",
            L"CreateTablespaces");
        return false;
    }
    // The data path is the script's only substitution value; the script runs as sys with the SYS
    // password.
    return RunSqlScript(GetInstallerCore().GetParams().GetManagementScripts().CreateTableSpaces(), L"sys",
                        {{dataPath}}, L"Створення табличного простору", target, Manager().GetOracleSysPass());
}

bool TServerXEInstall::SetSessions(int target) {
    return RunSqlScript(GetInstallerCore().GetParams().GetManagementScripts().SetProcesses(), L"sys", {},
                        L"Встановлення кiлькостi сесій БД", target, Manager().GetOracleSysPass());
}

bool TServerXEInstall::AfterInstall() {
    const bool result = TCustomOraServerInstall::AfterInstall();
    // The shortcut is deleted whatever the base step returned, and that result is kept.
    FileOps().DeleteFile(IncludeTrailingBackslash(GetDesktopFolder(true)) + StartPageShortcut);
    return result;
}

void TServerXEInstall::LogSetupLogs() {
    const std::wstring folder = Manager().GetLogFolder();
    LogFile(folder + L"xe_is.log", L"xe_is.log", {Manager().GetOracleSysPass()});
    LogFile(folder + L"xe_msi.log", L"xe_msi.log", {Manager().GetOracleSysPass()});
}

// --- Uninstall ---------------------------------------------------------------------------

std::vector<std::wstring> TServerXEInstall::SecretInstallFiles() {
    std::vector<std::wstring> files = TCustomOraServerInstall::SecretInstallFiles();
    // Added to the base list, so a copy left by an interrupted install is deleted at uninstall.
    files.push_back(AnswerFileCopy());
    return files;
}

bool TServerXEInstall::DoUninstall() {
    // Sessions that could not be ended are the XE setup's to deal with.
    TCustomOraServerInstall::DoUninstall();
    // Without the removal answer file on the medium the setup is not run and nothing of the server
    // is removed.
    const std::wstring answerFile = ExpandInstallDrive(RemovalAnswerFile);
    if (!FileExists(answerFile)) {
        Log(L"Файл відповідей \"" + answerFile + L"\" не знайдено: сервер не видалено", L"RemovalAnswerFile");
        return false;
    }
    const std::wstring command = MultiReplace(ExpandInstallDrive(RemovalCommand), {L"%INI_UNINST_FILE%", L"%LOG_PATH%"},
                                              {answerFile, Manager().GetLogFolder()});
    const int exitCode = RunCommand(command, 70, L"", L"Видалення файлів програмного забезпечення сервера БД");
    // Exit codes 0 and -3 both count as success; any other leaves the services and folders in
    // place.
    const bool result = exitCode == 0 || exitCode == -3;
    LogSetupLogs();
    // RemoveServer runs only after the setup succeeded, so the folders are not deleted under a
    // failed removal.
    if (result) RemoveServer();
    return result;
}
