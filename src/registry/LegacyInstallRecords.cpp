/*
 * Rewrites the records of an older setup in place, before they are read. The server record under
 * the legacy key is copied to the server component's key and stamped, and application records with
 * file lists get a configuration version. Both steps touch only records whose ConfigVersion is
 * empty. A stamped record is skipped afterwards, so repeated calls change nothing further.
 */
#include "registry/LegacyInstallRecords.h"

#include <windows.h>
#include <shlwapi.h>

#include "config/ComponentProperties.h"
#include "config/InstallParams.h"
#include "config/OperationTypes.h"
#include "util/Exceptions.h"
#include "registry/InstallRecords.h"
#include "util/Shell.h"
#include "util/FileSystem.h"
#include "util/Text.h"

namespace {

const wchar_t* const LegacyServerKey = L"Server_kdm";
// Marks a record that an older setup wrote and this one took over.
const wchar_t* const MigratedConfigVersion = L"-1";

void MigrateServerRecord(const TOperationTypesUtils& operationTypes, const TCustomInstallParams& params) {
    // There is nothing to do when this configuration has no database component or configures the
    // XE edition.
    if (!operationTypes.IsAvailable(otDatabase)) return;
    const TServerProps& server = *params.GetServerProps();
    if (server.IsServerXE()) return;
    const std::wstring legacyPath = InstalledRecordKey(LegacyServerKey);
    TMachineKey legacy;
    // Skips a missing legacy record, one of the XE edition, and one that already carries a
    // version.
    if (!legacy.OpenReadOnly(legacyPath) || ReadRegistryString(legacy, L"SERVER_TYPE") == L"XE" ||
        !ReadRegistryString(legacy, L"ConfigVersion").empty())
        return;
    const std::wstring installPath = ReadRegistryString(legacy, L"Path");
    const std::wstring serverKey = server.RegistryKey();
    if (serverKey.empty()) return;

    // When the server component's key is the legacy name itself, the record is only stamped in
    // place.
    const bool moves = !SameText(serverKey, LegacyServerKey);
    if (moves) {
        TMachineKey existing;
        if (existing.OpenReadOnly(InstalledRecordKey(serverKey))) return;  // a record of this setup wins
        TMachineKey record;
        record.OpenOrCreate(InstalledRecordKey(serverKey));
        // Copies the legacy key's values and subkeys into the new record.
        CheckWin32Error(SHCopyKeyW(HKEY_LOCAL_MACHINE, legacyPath.c_str(), record.Handle(), 0),
                        L"Не вдалося перенести розділ реєстру HKEY_LOCAL_MACHINE\\" + legacyPath);
    }
    // Stamps version "-1", keeps the old Path as CREATED_PATH_PART and sets the non-XE edition
    // name. The writer upper-cases these names.
    WriteInstalledValues(serverKey, {L"ConfigVersion", L"CREATED_PATH_PART", L"SERVER_TYPE"},
                         {MigratedConfigVersion, installPath, ServerEditionName(false)});
    // Removed only now: a run cut short before this point finds the new record complete.
    if (moves)
        CheckWin32Error(SHDeleteKeyW(HKEY_LOCAL_MACHINE, legacyPath.c_str()),
                        L"Не вдалося видалити розділ реєстру HKEY_LOCAL_MACHINE\\" + legacyPath);
}

void MigrateApplicationRecords(const TOperationTypesUtils& operationTypes, const TCustomInstallParams& params) {
    TMachineKey components;
    if (!components.OpenReadOnly(InstalledComponentsKey)) return;
    // Only records whose name maps to a type in ArmTypes, and which open, are considered.
    for (const std::wstring& name : RegistrySubkeyNames(components)) {
        TOperationType type = otNone;
        TMachineKey record;
        if (!operationTypes.FindByRegistryKey(name, type) || !operationTypes.ArmTypes.Contains(type) ||
            !record.OpenReadOnly(InstalledRecordKey(name)))
            continue;
        const std::wstring files = ReadRegistryString(record, L"InstalledFiles");
        // A record needs both a file list and a folder list, and no version yet.
        if (files.empty() || ReadRegistryString(record, L"InstalledFolders").empty() ||
            !ReadRegistryString(record, L"ConfigVersion").empty())
            continue;

        std::vector<std::wstring> names = {L"ConfigVersion"}, values = {MigratedConfigVersion};
        const std::wstring shortcutName = params.GetArmProps(type)->ShortcutName();
        const std::wstring desktop = GetDesktopFolder(false);
        const std::wstring shortcut = desktop + L"\\" + shortcutName + L".lnk";
        // The shortcut joins the file list only when it has a name, the desktop folder is known
        // and the file exists.
        if (!shortcutName.empty() && !desktop.empty() && FileExists(shortcut)) {
            names.push_back(L"InstalledFiles");
            // The shortcut is appended as a quoted path after a '|'. For example, "a|b" becomes
            // a|b|"<desktop>\Name.lnk".
            values.push_back(files + L"|\"" + shortcut + L"\"");
        }
        WriteInstalledValues(name, names, values);
    }
}

}  // namespace

void MigrateLegacyRecords(const TOperationTypesUtils& operationTypes, const TCustomInstallParams& params) {
    // The server record is handled first, then the application records.
    MigrateServerRecord(operationTypes, params);
    MigrateApplicationRecords(operationTypes, params);
}
