/*
 * Shared base for installing and removing the Oracle server. It writes the server's registry
 * record before installing, so an interrupted run can still be removed. After a failed install it
 * deletes the folders it created and the record, unless files or services remain. Uninstall stops
 * server sessions, closes the firewall port and removes services, folders and records. The nested
 * manipulator exposes the operation to TOraServerUtils.
 */
#include "engines/OracleServerInstall.h"

#include "config/ConfigController.h"
#include "core/InstallerCore.h"
#include "engines/ArchiveInstall.h"
#include "engines/Firewall.h"
#include "engines/SimulatedProgress.h"
#include "oracle/OracleClient.h"
#include "registry/InstallRecords.h"
#include "util/Environment.h"
#include "util/FileSystem.h"
#include "util/Processes.h"
#include "util/Services.h"
#include "util/Text.h"

namespace {

const wchar_t* const FirewallPortName = L"OracleDatabase";
const int DefaultListenerPort = 1521;
const wchar_t* const DisconnectCaption = L"Відключення користувачів від серверу...";

bool StartsWithText(const std::wstring& text, const std::wstring& prefix) {
    // Compares only the first prefix.size() characters, ignoring letter case; shorter text never
    // matches.
    return text.size() >= prefix.size() && SameText(text.substr(0, prefix.size()), prefix);
}

// An Oracle library: a .dll whose name begins with "ora", or any .dll of the Oracle home.
bool IsOracleLibrary(const std::wstring& path, const std::wstring& oracleHome) {
    const std::wstring name = ExtractFileName(path);
    // The ".dll" check is case-insensitive, and names shorter than four characters are rejected
    // before substr would go out of range.
    if (name.size() < 4 || !SameText(name.substr(name.size() - 4), L".dll")) return false;
    return StartsWithText(name, L"ora") || StartsWithText(path, oracleHome);
}

}  // namespace

std::wstring GetCreatedPathPart(const std::wstring& path) {
    const std::wstring drive = ExtractFileDrive(path);
    std::wstring prefix = drive.empty() ? L"" : drive + L"\\";
    const std::wstring rest = path.substr(drive.size());
    for (size_t start = 0; start < rest.size();) {
        const size_t end = std::min(rest.find(L'\\', start), rest.size());
        // Skips empty segments, so doubled backslashes do not produce an empty folder name.
        if (end > start) {
            prefix += rest.substr(start, end - start) + L"\\";
            if (!DirectoryExists(prefix)) return prefix;
        }
        start = end + 1;
    }
    return {};
}

int RecordedPortOrDefault(const std::wstring& text) {
    // Rejecting text longer than five digits keeps stoi from overflowing; "0" and "70000" pass the
    // digit test but fall back to 1521 below.
    if (text.empty() || text.size() > 5 || text.find_first_not_of(L"0123456789") != std::wstring::npos)
        return DefaultListenerPort;
    const int port = std::stoi(text);
    return port >= 1 && port <= 65535 ? port : DefaultListenerPort;
}

// The operation as its server utilities use it.
class TCustomOraServerInstall::TManipulator : public IOraServerManipulator {
public:
    explicit TManipulator(TCustomOraServerInstall& owner) : FOwner(owner) {}

    int RunCommand(const std::wstring& cmdLine, int target, const std::wstring& caption) override {
        // Passes an empty third argument; only the command line, target and caption come from the
        // utilities.
        return FOwner.RunCommand(cmdLine, target, L"", caption);
    }
    bool RunSqlScript(const std::wstring& text, const std::wstring& user, const std::vector<TSubstitutionValue>& params,
                      const std::wstring& caption, int target, const std::wstring& password) override {
        return FOwner.RunSqlScript(text, user, params, caption, target, password);
    }
    std::wstring GetOracleHome() override { return FOwner.GetOracleHome(); }
    TDebugFilesUtils& GetFileOps() override { return FOwner.FileOps(); }
    std::wstring GetOracleSysPass() override { return FOwner.Manager().GetOracleSysPass(); }
    std::wstring ReadServerValue(const std::wstring& name) override {
        // Reads from the server kind's registry key, whichever operation owns the manipulator.
        return ReadInstalledValue(FOwner.Manager().GetRegistryKey(otDatabase), name);
    }
    IProgress& GetProgress() override { return FOwner.UI(); }
    IUserPrompt& GetPrompt() override { return FOwner.Manager().GetPrompt(); }
    void LogStep(const std::wstring& text, const std::wstring& name) override { FOwner.Log(text, name); }

private:
    TCustomOraServerInstall& FOwner;
};

TCustomOraServerInstall::TCustomOraServerInstall(TOperationType kind, const std::wstring& className)
    : TCustomInstall(kind, className),
      FManipulator(std::make_unique<TManipulator>(*this)),
      FServerUtils(std::make_unique<TOraServerUtils>(FManipulator.get())) {
    // A recorded server is repaired, checked and removed where it lies.
    const std::wstring recorded = ReadRegistryValue(L"PATH");
    if (!recorded.empty()) SetInstallPath(recorded);
}

TCustomOraServerInstall::~TCustomOraServerInstall() = default;

std::wstring TCustomOraServerInstall::GetOracleHome() {
    // During uninstall the recorded home is used instead of the install path.
    if (CurrentAction() == iatUninstall) return ReadRegistryValue(L"ORACLE_HOME");
    return GetInstallPath();
}

std::wstring TCustomOraServerInstall::ExpandInstallDrive(const std::wstring& text) const {
    // Substitutes the setup directory for every %INSTALL_DRIVE% in the text.
    return MultiReplace(text, {L"%INSTALL_DRIVE%"}, {Manager().GetSetupDir()});
}

// --- Install -----------------------------------------------------------------------------

void TCustomOraServerInstall::WriteServerRecord(const std::wstring& createdPart) {
    // Names and values are paired by position; the port comes from the UI and the server type is
    // XE or SE.
    WriteRegistryValues(otDatabase,
                        {L"ORACLE_HOME", L"CONNECTION_PORT", L"PATH", L"SID", L"CREATED_PATH_PART", L"ConfigVersion",
                         L"SERVER_TYPE"},
                        {GetOracleHome(), std::to_wstring(UI().GetDBPort()), GetInstallPath(),
                         Manager().GetOracleSID(), createdPart, GetConfigController().GetConfigVersion(),
                         Manager().IsServerXE() ? L"XE" : L"SE"});
}

bool TCustomOraServerInstall::DoInstall() {
    // Computed before anything is made: the top-most folder this install creates.
    const std::wstring createdPart = GetCreatedPathPart(GetInstallPath());
    // Written first, so that a removal finds the server even after an interrupted install.
    WriteServerRecord(createdPart);
    // Stays false until InstallServer returns true. If the firewall or NLS steps throw after that,
    // the record and files are kept.
    bool result = false;
    try {
        result = InstallServer();
        if (result) {
            // The firewall is touched only while its service runs; otherwise no port rule is made.
            if (TWinFwHelper::IsFirewallServiceRunning())
                TWinFwHelper().OpenPort(FirewallPortName, UI().GetDBPort(), NET_FW_SCOPE_ALL, NET_FW_IP_PROTOCOL_TCP);
            FServerUtils->SetNlsLang(true, 93);
        }
    } catch (...) {
        // Cleanup happens before rethrowing, so an exception from InstallServer still removes the
        // record when nothing remains on disk.
        if (!result) ForgetFailedInstall(createdPart);
        throw;
    }
    if (!result) ForgetFailedInstall(createdPart);
    return result;
}

bool TCustomOraServerInstall::HasServerTraces() {
    const std::wstring home = GetOracleHome();
    // Either a non-empty home folder or any existing server service counts as a trace.
    if (DirectoryExists(home) && !IsFolderEmpty(home)) return true;
    for (const std::wstring& service : FServerUtils->Services())
        if (ServiceExists(service)) return true;
    return false;
}

void TCustomOraServerInstall::ForgetFailedInstall(const std::wstring& createdPart) {
    // With traces left, the record is kept and only a log line is written, so that a later
    // uninstall can still find them.
    if (HasServerTraces()) {
        Log(L"Встановлення залишило на комп'ютері файли або сервіси сервера: запис сервера збережено, щоб їх "
            L"можна було видалити",
            L"ServerRecord");
        return;
    }
    // The empty folders this install made, from the install folder up to the created part.
    if (!createdPart.empty())
        for (std::wstring folder = GetInstallPath(); StartsWithText(folder, createdPart); folder = ParentFolder(folder))
            if (DirectoryExists(folder) && !FileOps().RemoveDir(folder)) break;
    DeleteRegistryRecord();
}

void TCustomOraServerInstall::UseHomeClientLibrary() {
    const std::wstring bin = IncludeTrailingBackslash(GetOracleHome()) + L"bin";
    const std::wstring ownPath = ProcessEnvironmentVariable(L"PATH").value_or(L"");
    // Appends the home's bin folder to this process's PATH only when it is missing, so repeated
    // calls do not grow PATH.
    if (!HasPathElement(ownPath, bin)) SetEnvironmentVariableW(L"PATH", AppendPathElement(ownPath, bin).c_str());
}

// --- Uninstall ---------------------------------------------------------------------------

std::vector<std::wstring> TCustomOraServerInstall::SecretInstallFiles() {
    return {TOraServerUtils::LanguageScriptPath()};
}

bool TCustomOraServerInstall::DoUninstall() {
    // A completed install deleted each of them.
    for (const std::wstring& file : SecretInstallFiles())
        if (FileExists(file)) FileOps().DeleteFile(file);
    // No library of the Oracle home may stay loaded in this program.
    ReleaseOracleClient();
    // The argument is the progress target for the disconnect step.
    const bool result = DisconnectUsers(15);
    if (TWinFwHelper::IsFirewallServiceRunning())
        TWinFwHelper().ClosePort(RecordedPortOrDefault(ReadRegistryValue(L"CONNECTION_PORT")), NET_FW_IP_PROTOCOL_TCP);
    return result;
}

bool TCustomOraServerInstall::DisconnectUsers(int target) {
    UI().SetProgressText(DisconnectCaption);
    bool result = true;
    try {
        const std::optional<DWORD> oracle = FindOracleProcess();
        // Without a running Oracle process, or without a thread list, nothing is killed and the
        // result stays true.
        const std::optional<std::vector<DWORD>> threads = oracle ? GetProcessThreads(*oracle) : std::nullopt;
        if (threads && !threads->empty()) {
            // The environment's home is the running server's; the recorded one when it has none.
            std::wstring home = GetSystemEnvVar(L"ORACLE_HOME");
            if (home.empty()) home = GetOracleHome();
            const std::wstring program = IncludeTrailingBackslash(home) + L"BIN\\orakill.exe";
            // Spreads progress across one step per thread up to target.
            TFakeProgressHelper::SetupLocalMax(static_cast<int>(threads->size()), target, UI());
            // The loop stops at the first orakill run that exits non-zero, and the result becomes
            // false.
            for (size_t i = 0; i < threads->size() && result; ++i)
                result = RunCommand(L"\"" + program + L"\" " + Manager().GetOraServerHomeName() + L" " +
                                        std::to_wstring((*threads)[i]),
                                    TFakeProgressHelper::LocalMax(static_cast<int>(i)), L"", DisconnectCaption) == 0;
        }
    } catch (...) {
        // The closing caption is set on both the exception path and the normal path.
        UI().SetProgressText(L"Користувачів відключено від серверу");
        throw;
    }
    UI().SetProgressText(L"Користувачів відключено від серверу");
    return result;
}

void TCustomOraServerInstall::RemoveServer() {
    // Progress goes from 80 to 90 across services, folders and registry.
    UI().SetProgressText(L"Видалення сервісів");
    FServerUtils->RemoveServices(80);
    ReportProgress(85, L"Видалення директорій серверу");
    FServerUtils->RemoveServerDirectories();
    ReportProgress(90, L"Видалення даних серверу з реєстру");
    // A removed server takes its schemes with it.
    for (int kind = otFirstScheme; kind <= otScheme5; ++kind)
        if (Manager().GetSchemeProps(static_cast<TOperationType>(kind)))
            DeleteInstalledRecord(Manager().GetRegistryKey(static_cast<TOperationType>(kind)));
    DeleteRegistryRecord();
}

// --- Programs that hold the server's libraries ------------------------------------------

bool TCustomOraServerInstall::IsUsingFiles(const std::wstring& exePath, std::vector<TModuleUse>& modules) {
    const std::wstring home = GetOracleHome();
    // The server's own programs, the service host and this setup never count.
    const bool ignored = (!home.empty() && StartsWithText(exePath, home)) ||
                         SameText(ExtractFileName(exePath), L"svchost.exe") || SameText(exePath, ProgramFileName());
    bool result = false;
    for (TModuleUse& module : modules) {
        // Every module's flag is rewritten, so an ignored program leaves every module marked
        // unused.
        module.Used = !ignored && IsOracleLibrary(module.Path, home);
        result = result || module.Used;
    }
    return result;
}
