/*
 * Implements the server utilities: helpers over Oracle's registry key and the run-once value, and
 * TOraServerUtils, which reaches commands, progress, the log, file operations and the prompt only
 * through its IOraServerManipulator. A removal runs RemoveServices, which stops and then deletes
 * the listed services, and then RemoveServerDirectories, which tries to delete the created folder
 * at once and otherwise falls back to ScheduleRemoval's batch file for the next log-on. SetNlsLang
 * writes the language setting to the registry and the environment and, on request, into the
 * database through a temporary SQL*Plus script. HasOtherOracleHome and IsInstantClientInstalled
 * guard what the server shares with other Oracle installs (the inventory, Oracle's key and
 * NLS_LANG), so that these go only with the last of them.
 */
#include "engines/OracleServerUtils.h"

#include "core/InstallerCore.h"
#include "config/ComponentProperties.h"
#include "config/ConfigElements.h"
#include "config/InstallParams.h"
#include "core/StartupChecks.h"
#include "engines/SimulatedProgress.h"
#include "registry/InstallRecords.h"
#include "util/Environment.h"
#include "util/Exceptions.h"
#include "util/FileSystem.h"
#include "util/RegistryValues.h"
#include "util/Services.h"
#include "util/Text.h"
#include "util/UniqueHandle.h"

namespace {

const wchar_t* const ServicesCaption = L"Видалення сервісів";
const wchar_t* const LanguageCaption = L"Встановлення мовних налаштувань";
const wchar_t* const RebootNotice = L"Для завершення деінсталяції перезавантажте компьютер";

// True only when the Instant Client component is configured and its installed record exists; a
// component missing from the parameters counts as not installed.
bool IsInstantClientInstalled() {
    const TInstallComponentsProps* client = GetInstallerCore().GetParams().GetComponentProps(otInstantClient);
    return client && InstalledRecordExists(client->RegistryKey());
}

void WriteString(HKEY key, const std::wstring& name, const std::wstring& value) {
    // The byte count includes the terminating null, as REG_SZ data needs; a failure goes to
    // CheckWin32Error with the value's name.
    CheckWin32Error(RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))),
                    name);
}

bool IsSameFolder(const std::wstring& a, const std::wstring& b) {
    // Both sides get a trailing backslash and are compared case-insensitively, so "C:\OracleXE"
    // and "c:\oraclexe\" count as one folder.
    return SameText(IncludeTrailingBackslash(a), IncludeTrailingBackslash(b));
}

// A batch file reads "%" as the start of a variable reference.
std::wstring BatchLiteral(const std::wstring& text) { return MultiReplace(text, {L"%"}, {L"%%"}); }

std::wstring JoinLines(const std::vector<std::wstring>& lines) {
    std::wstring text;
    // Each line, the last one too, ends with CRLF; an empty list gives empty text.
    for (const std::wstring& line : lines) text += line + L"\r\n";
    return text;
}

}  // namespace

std::wstring TOraStrUtils::ConnectString(const std::wstring& login, const std::wstring& password) {
    return login + L"/" + password;
}

// --- Oracle's registry key and the run-once value ----------------------------------------

std::wstring GetInventoryLocation() {
    return QueryRegistryString(HKEY_LOCAL_MACHINE, OracleRegistryKey, L"inst_loc").value_or(L"");
}

bool HasOtherOracleHome(const std::wstring& ownHome) {
    TMachineKey oracle;
    // Without a readable Oracle key no other home can be registered.
    if (!oracle.OpenReadOnly(OracleRegistryKey)) return false;
    const auto isOther = [&](const std::wstring& key) {
        const std::wstring home = QueryRegistryString(HKEY_LOCAL_MACHINE, key, L"ORACLE_HOME").value_or(L"");
        // A key with no ORACLE_HOME value, or an empty one, registers no home.
        return !home.empty() && !IsSameFolder(home, ownHome);
    };
    if (isOther(OracleRegistryKey)) return true;
    // Only the immediate subkeys are looked at, after the key's own value.
    for (const std::wstring& subkey : RegistrySubkeyNames(oracle))
        if (isOther(std::wstring(OracleRegistryKey) + L"\\" + subkey)) return true;
    return false;
}

void DeleteOracleKey() {
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, OracleRegistryKey, L"HKEY_LOCAL_MACHINE\\SOFTWARE\\ORACLE");
}

void RegisterRunOnce(const std::wstring& path) {
    TMachineKey key;
    // The key is created when missing, so the value can always be written.
    key.OpenOrCreate(RunOnceKeyPath);
    // Quoted: the temporary folder's path usually holds blanks.
    WriteString(key.Handle(), UninstallerRunOnceValue, L"\"" + path + L"\"");
}

std::wstring RemoveFolderCommand(const std::wstring& folder) {
    // An empty result means no line; ScheduleRemoval treats it as nothing to remove.
    if (!IsDeletableFolderPath(folder)) return {};
    // The short form keeps letters that the batch file's code page lacks out of the command.
    const std::wstring path = DirectoryExists(folder) ? GetShortPath(folder) : folder;
    // /s /q removes the whole tree without asking, which an unattended run at log-on needs.
    return L"rd \"" + BatchLiteral(path) + L"\" /s /q";
}

// --- The utilities -----------------------------------------------------------------------

TOraServerUtils::TOraServerUtils(IOraServerManipulator* manipulator)
    : FManipulator((Assert(manipulator != nullptr), *manipulator)) {}

void TOraServerUtils::StopServices(int target) {
    // With no services listed the progress bar is left untouched.
    if (FServices.empty()) return;
    TFakeProgressHelper::SetupLocalMax(static_cast<int>(FServices.size()), target, FManipulator.GetProgress());
    // A service that already stands stopped gets no command.
    for (size_t i = 0; i < FServices.size(); ++i)
        if (CheckServiceState(FServices[i], ServiceRunningOrPaused))
            FManipulator.RunCommand(L"net stop \"" + FServices[i] + L"\"",
                                    TFakeProgressHelper::LocalMax(static_cast<int>(i)), ServicesCaption);
}

void TOraServerUtils::RemoveServices(int target) {
    StopServices(target);
    // Without access to the service manager nothing is deleted and nothing is logged.
    const TUniqueServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
    if (!manager) return;
    for (const std::wstring& name : FServices) {
        const TUniqueServiceHandle service(OpenServiceW(manager.Get(), name.c_str(), SERVICE_ALL_ACCESS));
        // A listed service that does not exist is skipped.
        if (!service) continue;
        // DeleteService only marks the service; Windows removes it once it has stopped and its
        // handles are closed, so the status query after it still works on the open handle.
        DeleteService(service.Get());
        SERVICE_STATUS status{};
        if (QueryServiceStatus(service.Get(), &status) && status.dwCurrentState != SERVICE_STOPPED)
            FManipulator.LogStep(L"Сервіс " + name + L" не зупинився: його буде видалено після зупинки",
                                 L"RemoveServices");
    }
}

void TOraServerUtils::RemoveServerDirectories() {
    // ORACLE_HOME goes from both environments, whatever other homes are registered.
    DeleteSystemEnvVar(L"ORACLE_HOME");
    DeleteUserEnvVar(L"ORACLE_HOME");
    // The language setting serves every Oracle home and the Instant Client, which sets the same:
    // it goes with the last of them, unless someone has set another since.
    if (!HasOtherOracleHome(FManipulator.GetOracleHome()) && !IsInstantClientInstalled() &&
        GetSystemEnvVar(OracleLanguageName) == OracleLanguageValue)
        DeleteSystemEnvVar(OracleLanguageName);
    const std::wstring createdPart = FManipulator.ReadServerValue(L"CREATED_PATH_PART");
    // Done only when RemoveDir succeeds and the folder is really gone; otherwise the removal is
    // scheduled.
    if (FManipulator.GetFileOps().RemoveDir(createdPart) && !DirectoryExists(createdPart)) return;
    // The user is asked to restart only when a batch file was registered.
    if (ScheduleRemoval(createdPart)) FManipulator.GetPrompt().Inform(RebootNotice);
}

bool TOraServerUtils::ScheduleRemoval(const std::wstring& createdPart) {
    const std::wstring batch = GetTempFolder(true) + UninstallerBatchName;
    const bool otherHome = HasOtherOracleHome(FManipulator.GetOracleHome());
    const std::wstring inventory = GetInventoryLocation();
    // The inventory lists every Oracle home of the machine: it goes only with the last one.
    const std::wstring inventoryLine = otherHome || inventory.empty() ? L"" : RemoveFolderCommand(inventory);
    // The installer made the inventory's folder too ("Program Files\Oracle"); rd without /s takes
    // it only when nothing else of Oracle is left in it.
    const std::wstring inventoryFolder = IncludeTrailingBackslash(inventory);
    // The trailing separator is stripped before the parent is taken: "C:\Program
    // Files\Oracle\Inventory" gives "C:\Program Files\Oracle".
    const std::wstring inventoryParent = ExtractFileDir(inventoryFolder.substr(0, inventoryFolder.size() - 1));
    // The parent gets a line only when the inventory has one; 2>nul hides the error rd gives while
    // the folder still holds something.
    const std::wstring inventoryParentLine = inventoryLine.empty() || !IsDeletableFolderPath(inventoryParent)
                                                 ? L""
                                                 : L"rd \"" + BatchLiteral(GetShortPath(inventoryParent)) + L"\" 2>nul";
    const std::wstring folderLine = RemoveFolderCommand(createdPart);
    // With neither the inventory nor the created folder to remove, no batch file, key deletion or
    // run-once value is made.
    if (inventoryLine.empty() && folderLine.empty()) {
        FManipulator.LogStep(L"Створену інсталяцією папку не записано або її не можна видаляти цілком (\"" +
                                 createdPart + L"\"): після перезавантаження нічого не видаляється",
                             L"RemoveServerDirectories");
        return false;
    }
    // The inventory comes before its parent, so that the parent can be empty when its rd runs; the
    // batch file's deletion of itself comes last.
    const std::vector<std::wstring> lines{inventoryLine, inventoryParentLine, folderLine,
                                          L"del \"" + BatchLiteral(batch) + L"\""};
    // Saved in the OEM code page, which is the one cmd.exe reads batch files in.
    SaveLinesToFile(batch, lines, CP_OEMCP);
    FManipulator.LogStep(JoinLines(lines), L"UninstallerBatch");
    // Oracle's key is deleted at once, not by the batch file, and only when it registers no other
    // home.
    if (otherHome)
        FManipulator.LogStep(L"У реєстрі є інший Oracle home: ключ SOFTWARE\\ORACLE залишено", L"DeleteOracleKey");
    else
        DeleteOracleKey();
    RegisterRunOnce(batch);
    return true;
}

std::wstring TOraServerUtils::LanguageScriptPath() { return GetTempFolder(true) + L"set_nls_lang.sql"; }

void TOraServerUtils::SetNlsLang(bool runScript, int target) {
    // The bar moves to target first, since the registry and environment steps report no progress
    // of their own.
    FManipulator.GetProgress().SetProgress(target, LanguageCaption);
    {
        TUniqueRegKey oracle;
        // Opened without creating it: a missing Oracle key stays missing, and only the environment
        // gets the value.
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\ORACLE\\", 0, KEY_SET_VALUE, oracle.Put()) == ERROR_SUCCESS)
            WriteString(oracle.Get(), OracleLanguageName, OracleLanguageValue);
    }
    // The system environment gets the value whether or not the registry write happened.
    SetSystemEnvVar(OracleLanguageName, OracleLanguageValue);
    if (!runScript) return;
    // The script logs on itself, so that the password stands on no command line and in no log;
    // it lies in the user's own temporary folder only while SQL*Plus runs.
    const std::wstring script = LanguageScriptPath();
    try {
        // The password stands in quotes in the connect line, so characters such as "/" or "@" in
        // it do not split the log-on text.
        SaveTextToFile(script, L"connect sys/\"" + FManipulator.GetOracleSysPass() + L"\" as sysdba\r\n" +
                                   GetInstallerCore().GetParams().GetManagementScripts().SetNLS() + L"\r\nexit\r\n");
        // GetOracleHome ends with a separator, so "bin\sqlplus.exe" follows directly; /nolog
        // starts without logging on, and the script's own connect line does it.
        FManipulator.RunCommand(L"\"" + FManipulator.GetOracleHome() + L"bin\\sqlplus.exe\" /nolog @\"" + script + L"\"",
                                target, LanguageCaption);
    } catch (...) {
        FManipulator.GetFileOps().DeleteFile(script);
        throw;
    }
    FManipulator.GetFileOps().DeleteFile(script);
}
