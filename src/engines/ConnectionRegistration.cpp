/*
 * Writes the connection the user entered into the settings keys of the workstation applications in
 * the install list. RegisterConnection runs one registrator class for each root key it is given,
 * the HKEY_USERS one before the current user's. Each registrator asks SettingsKeyPath for the
 * product's key and hands it to WriteConnection, which creates the key and sets four string
 * values. The HKEY_USERS registrator lists the profiles once, in its constructor, and then writes
 * below each of them. A key that cannot be created, or a value that cannot be set, quietly ends
 * the write for that key.
 */
#include "engines/ConnectionRegistration.h"

#include "config/ComponentProperties.h"
#include "config/InstallParams.h"
#include "core/InstallerCore.h"
#include "util/Exceptions.h"
#include "util/RegistryValues.h"
#include "util/UniqueHandle.h"

namespace {

// The application's key name is joined after this prefix; the trailing separator makes the result
// a subkey below it.
const wchar_t* const SettingsKeyPrefix = L"Software\\Karvel\\";

// Applies the registrator class to the install list once for each root key asked for that is its own.
template <class TRegistrator>
void RegisterBelowRootsOf(const std::vector<HKEY>& rootKeys, const IConnectionParams& params) {
    // A root key listed twice runs its registrator twice, and an empty list writes nothing.
    for (HKEY rootKey : rootKeys) {
        // Only the entry equal to the class's own RootKey() is handled here; the other registrator
        // class takes the rest.
        if (rootKey != TRegistrator::RootKey()) continue;
        // A fresh registrator for each matching entry, so the HKEY_USERS one lists the loaded
        // profiles again each time.
        TRegistrator registrator(params);
        GetInstallerCore().GetInstallList().ForEach(
            [&](IInstallOperation& operation) { registrator.RegisterOperation(operation); });
    }
}

}  // namespace

std::wstring TCustomHKEYConnectionRegistrator::SettingsKeyPath(TOperationType kind) {
    // Products outside the workstation range, and applications without properties, give an empty
    // path, which the callers take as nothing to write.
    if (!ArmTypeRange.Contains(kind)) return {};
    const TArmProps* props = GetInstallerCore().GetParams().GetArmProps(kind);
    if (!props) return {};
    const std::wstring name = props->GetProgrammRegistryKeyName();
    return name.empty() ? std::wstring() : SettingsKeyPrefix + name;
}

void TCustomHKEYConnectionRegistrator::WriteConnection(const std::wstring& path) const {
    TUniqueRegKey key;
    // KEY_SET_VALUE is all the writes need; the key is created when missing, and if creating or
    // opening fails nothing is written.
    if (RegCreateKeyExW(FRootKey, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr,
                        key.Put(), nullptr) != ERROR_SUCCESS)
        return;
    const std::pair<const wchar_t*, std::wstring> values[] = {{L"SERVER", FParams.GetConnectString()},
                                                              {L"HOST", FParams.GetHost()},
                                                              {L"PORT", FParams.GetPort()},
                                                              {L"SERVICE", FParams.GetService()}};
    for (const auto& [name, value] : values) {
        // The byte count includes the terminating null that REG_SZ expects: a four-character port
        // such as "1521" takes (4 + 1) * 2 = 10 bytes.
        const DWORD size = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
        // The first value that cannot be set stops the loop, so the values written before it stay
        // in the key.
        if (RegSetValueExW(key.Get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), size) !=
            ERROR_SUCCESS)
            return;  // a key that takes no values is passed over like one that cannot be opened
    }
}

void THKCUConnectionRegistrator::RegisterOperation(const IInstallOperation& operation) {
    const std::wstring path = SettingsKeyPath(operation.Kind());
    if (!path.empty()) WriteConnection(path);
}

THKUConnectionRegistrator::THKUConnectionRegistrator(const IConnectionParams& params)
    : TCustomHKEYConnectionRegistrator(RootKey(), params) {
    // Profiles without a Software key are no users' settings (the _Classes keys, for one).
    try {
        // Only profiles with a Software subkey are kept; the list is fixed here, so a profile
        // loaded after construction is not written to.
        for (const std::wstring& name : RegistrySubkeyNames(HKEY_USERS, L"HKEY_USERS"))
            if (RegistryKeyExists(HKEY_USERS, name + L"\\Software")) FUserKeyNames.push_back(name);
    } catch (const EOSError&) {
        // Profiles that cannot be listed are passed over like keys that cannot be opened.
    }
}

void THKUConnectionRegistrator::RegisterOperation(const IInstallOperation& operation) {
    const std::wstring path = SettingsKeyPath(operation.Kind());
    if (path.empty()) return;
    // Each profile gets the path "<profile>\<settings path>" below HKEY_USERS, with the same four
    // values.
    for (const std::wstring& user : FUserKeyNames) WriteConnection(user + L"\\" + path);
}

void TConnectionConveyorOfRegistration::RegisterConnection(const std::vector<HKEY>& rootKeys,
                                                           const IConnectionParams& params) {
    // Each call walks the whole install list, so the list is gone over once for every matching
    // root key.
    RegisterBelowRootsOf<THKUConnectionRegistrator>(rootKeys, params);
    RegisterBelowRootsOf<THKCUConnectionRegistrator>(rootKeys, params);
}
