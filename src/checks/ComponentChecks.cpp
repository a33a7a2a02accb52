#include "checks/ComponentChecks.h"

#include <windows.h>

#include <algorithm>
#include <optional>

#include "checks/WindowsType.h"
#include "config/ComponentProperties.h"
#include "config/StoredObject.h"
#include "core/InstallerCore.h"
#include "oracle/OracleSession.h"
#include "registry/InstalledPrograms.h"
#include "util/Environment.h"
#include "util/Exceptions.h"
#include "util/FileSystem.h"
#include "util/RegistryValues.h"
#include "util/Services.h"
#include "util/SystemFacts.h"
#include "util/Text.h"
#include "util/UniqueHandle.h"

namespace {

const int RequiredMemoryMB = 200;
// Room for what the XE setup unpacks into the temporary folder.
const std::uint64_t RequiredUnpackSpaceMB = 166;

// The start of every reason that names Oracle software of another origin.
const std::wstring ForeignOracleText =
    L"У системi присутнi продукти Oracle які не постачались у складi iнсталятора НОРВІК";

// Traces of an XE that this setup did not deliver: its setup's uninstall records and its services.
const wchar_t* const XEUninstallKeys[] = {
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{F0BC0F9E-C4A8-485C-93ED-424DB9EA3F75}",
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{6AA003BF-73E5-4911-ADB7-71DD5674DDD4}",
};
const wchar_t* const XEServices[] = {L"OracleServiceXE", L"OracleXETNSListener"};

const wchar_t* const OracleKey = L"SOFTWARE\\ORACLE";

// The standard edition supports Windows 2000 SP4 and Windows XP from SP2 on; XE every system from
// Windows 2000 on that this program knows.
bool IsSystemSupported(const TWindowsTypeEx& windows, bool isServerXE) {
    if (isServerXE) return windows.SystemKind >= wskWindows2000;
    return (windows.SystemKind == wskWindows2000 && windows.ServicePack.Major == 4) ||
           (windows.SystemKind == wskWindowsXP && windows.ServicePack.Major >= 2);
}

TComponentCheckResult CheckAdministrator(std::wstring& reason) {
    if (SystemFacts().IsUserAdmin()) return ccrNone;
    reason = L"Користувач не є адміністратором системи";
    return ccrError;
}

TComponentCheckResult CheckSystem(bool isServerXE, std::wstring& reason) {
    TWindowsTypeEx windows;
    GetWindowsType(windows);
    if (IsSystemSupported(windows, isServerXE)) return ccrNone;
    reason = L"Неможливо встановити сервер Oracle під операційною системою " + windows.FullName;
    return ccrError;
}

TComponentCheckResult CheckMemory(std::wstring& reason) {
    const int memoryMB = SystemFacts().TotalPhysicalMemoryMB();
    if (memoryMB >= RequiredMemoryMB) return ccrNone;
    reason = L"Для встановлення сервера БД необхiдно " + std::to_wstring(RequiredMemoryMB) + L"M RAM замість наявних " +
             std::to_wstring(memoryMB) + L"M RAM";
    return ccrError;
}

TComponentCheckResult CheckXEUninstallRecords(std::wstring& reason) {
    if (std::none_of(std::begin(XEUninstallKeys), std::end(XEUninstallKeys),
                     [](const wchar_t* key) { return RegistryKeyExists(HKEY_LOCAL_MACHINE, key); }))
        return ccrNone;
    reason = ForeignOracleText + L" (записи iнсталятора)";
    return ccrError;
}

TComponentCheckResult CheckXEServices(std::wstring& reason) {
    if (std::none_of(std::begin(XEServices), std::end(XEServices), ServiceExists)) return ccrNone;
    reason = ForeignOracleText + L" (сервiси)";
    return ccrError;
}

// The drive part of a path: "C:" of "C:\dir", "\\server\share" of "\\server\share\dir".
std::wstring DrivePart(const std::wstring& path) {
    if (path.size() >= 2 && path[1] == L':') return path.substr(0, 2);
    if (path.rfind(L"\\\\", 0) != 0) return {};
    const size_t shareStart = path.find(L'\\', 2);
    return shareStart == std::wstring::npos ? path : path.substr(0, path.find(L'\\', shareStart + 1));
}

TComponentCheckResult CheckUnpackSpace(std::wstring& reason) {
    const std::wstring drive = DrivePart(GetTempFolder(false));
    if (GetFreeDiskSpace(drive, 20) >= RequiredUnpackSpaceMB) return ccrNone;
    reason = L"Недостаньо мiсця для розпакування файлiв сервера на диску " + drive;
    return ccrError;
}

// The database user that the scheme package creates: the package name without ".spz", in any
// letter case, wherever it stands.
std::wstring SchemeUserName(const std::wstring& packageName) {
    const std::wstring extension = L".SPZ", upper = UpperCaseOrdinal(packageName);
    std::wstring name;
    size_t from = 0;
    for (size_t at; (at = upper.find(extension, from)) != std::wstring::npos; from = at + extension.size())
        name.append(packageName, from, at - from);
    name.append(packageName, from);
    Assert(!name.empty());
    return name;
}

// Whether the local database may already hold the scheme's user: a server is recorded as installed
// or Oracle software of another origin is present.
bool IsDatabasePresent(const IInstallerCore& core) {
    const TInstalledProgramInfoList* installed = core.GetInstalledPrograms();
    std::wstring foreignHomes;
    return (installed && installed->AnyInstalled({otDatabase})) || CheckForeignOracleHomes(foreignHomes) != ccrNone;
}

TComponentCheckResult CheckScheme(TOperationType kind, const TSchemeUserQuery& userExists, std::wstring& reason) {
    IInstallerCore& core = GetInstallerCore();
    const TSchemeProps* scheme = core.GetParams().GetSchemeProps(kind);
    if (!scheme || !IsDatabasePresent(core)) return ccrNone;
    const std::wstring userName = SchemeUserName(scheme->SchemePackageName());
    try {
        if (!userExists(userName)) return ccrNone;
    } catch (const std::exception&) {
        return ccrNone;  // a database that cannot be asked holds no such user
    }
    reason = L"На серверi вже встановлено схему \"" + userName +
             L"\", дана схема не постачалась у складi продуктiв iнсталятора. При встановленнi схему буде видалено.";
    return ccrWarning;
}

std::wstring MachineString(const std::wstring& path, const std::wstring& name) {
    return QueryRegistryString(HKEY_LOCAL_MACHINE, path, name).value_or(L"");
}

std::optional<int> ParseInteger(const std::wstring& text) {
    try {
        return StrToInt(text);
    } catch (const EConvertError&) {
        return std::nullopt;
    }
}

std::vector<std::wstring> OracleSubkeyNames() {
    TUniqueRegKey key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, OracleKey, 0, KEY_READ, key.Put()) != ERROR_SUCCESS) return {};
    return RegistrySubkeyNames(key.Get(), std::wstring(L"HKEY_LOCAL_MACHINE\\") + OracleKey);
}

// A home is taken for real when its bin folder exists.
bool IsOracleHome(const std::wstring& path) { return !path.empty() && DirectoryExists(path + L"\\bin"); }

// The look-up of a user: the name goes in as a bound variable, never into the statement's text.
const wchar_t* const SchemeUserLookup =
    L"begin select nvl((select 1 from dba_users u where u.username = upper(:user_name)),\r\n           0)\r\n"
    L"  into :is_user_exists\r\n  from dual; end;";

}  // namespace

bool LocalSchemeUserExists(const std::wstring& userName) {
    TOracleSession session(L"sys", GetInstallerCore().GetInstallManager().GetOracleSysPass(), L"", true);
    TOracleVariables variables;
    variables.SetString(L"user_name", userName);
    variables.SetInteger(L"is_user_exists", std::nullopt);
    session.Execute(SchemeUserLookup, &variables);
    return variables.GetInteger(L"is_user_exists") == 1;
}

TInstallComponentCheck::TInstallComponentCheck() : TInstallComponentCheck(LocalSchemeUserExists) {}

TInstallComponentCheck::TInstallComponentCheck(TSchemeUserQuery schemeUserExists) {
    const TServerProps* server = GetInstallerCore().GetParams().GetServerProps();
    const bool isServerXE = server && server->IsServerXE();
    Register(otDatabase, CheckAdministrator);
    Register(otDatabase, [isServerXE](std::wstring& reason) { return CheckSystem(isServerXE, reason); });
    Register(otDatabase, CheckMemory);
    if (isServerXE) {
        Register(otDatabase, CheckXEUninstallRecords);
        Register(otDatabase, CheckXEServices);
        Register(otDatabase, CheckUnpackSpace);
    }
    for (const TOperationType kind : {otFirstScheme, otSecondScheme, otThirdScheme, otScheme4, otScheme5})
        Register(kind, [kind, schemeUserExists](std::wstring& reason) {
            return CheckScheme(kind, schemeUserExists, reason);
        });
}

TComponentCheckResult TInstallComponentCheck::Run(TOperationType kind, std::wstring& text) const {
    TComponentCheckResult result = ccrNone;
    text.clear();
    for (const TEntry& entry : FEntries) {
        if (entry.Kind != kind) continue;
        std::wstring reason;
        if (const TComponentCheckResult answer = entry.Check(reason); answer != ccrNone) {
            result = answer;
            text += reason + L"\r\n";
        }
    }
    text = TrimText(text);
    return result;
}

TComponentCheckResult CheckForeignOracleHomes(std::wstring& text) {
    std::wstring homes;
    const auto list = [&homes](const std::wstring& name, const std::wstring& path) {
        homes += name + L": " + path + L"\r\n";
    };
    // The homes that the Oracle installer numbered; the counter says how many to look for.
    const std::wstring allHomesKey = std::wstring(OracleKey) + L"\\ALL_HOMES";
    if (const std::optional<int> counter = ParseInteger(MachineString(allHomesKey, L"HOME_COUNTER"))) {
        int remaining = std::max(*counter, 1);
        for (int number = 0; remaining > 0 && number <= 999; ++number) {
            const std::wstring key = std::wstring(OracleKey) + L"\\HOME" + std::to_wstring(number);
            const std::wstring path = MachineString(key, L"ORACLE_HOME");
            const std::wstring name = MachineString(key, L"ORACLE_HOME_NAME");
            if (name.empty() || !IsOracleHome(path)) continue;
            list(name, path);
            --remaining;
        }
    }
    // The homes of later installers: a KEY_<home name> key each.
    for (const std::wstring& subkey : OracleSubkeyNames()) {
        if (UpperCaseOrdinal(subkey.substr(0, 4)) != L"KEY_") continue;
        const std::wstring path = MachineString(std::wstring(OracleKey) + L"\\" + subkey, L"ORACLE_HOME");
        if (IsOracleHome(path)) list(MultiReplace(subkey, {L"KEY_"}, {L""}), path);
    }
    if (homes.empty() && !DirectoryExists(ProcessEnvironmentVariable(L"ORACLE_HOME").value_or(L""))) return ccrNone;
    text = ForeignOracleText + L".\r\nДетальна iнформацiя:\r\n" + homes;
    return ccrError;
}
