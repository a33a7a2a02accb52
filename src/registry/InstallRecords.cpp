/*
 * Reads and writes the per-product records below the installed-components key of
 * HKEY_LOCAL_MACHINE. TMachineKey opens a key and keeps its path, so every error message can name
 * the full key. The record functions build the record path with InstalledRecordKey, then open it
 * read-only to read or test it, or create it to write. Deleting a record also removes the parent
 * key once no record is left. An empty registryKey makes each record function do nothing or answer
 * empty or false.
 */
#include "registry/InstallRecords.h"

#include "util/Exceptions.h"
#include "util/RegistryValues.h"
#include "util/Text.h"

const wchar_t* const InstalledComponentsKey = L"Software\\Karvel\\InstalledComponents";

// The result is relative to HKEY_LOCAL_MACHINE: registryKey "Server_kdm" gives the components path
// followed by "\Server_kdm".
std::wstring InstalledRecordKey(const std::wstring& registryKey) {
    return std::wstring(InstalledComponentsKey) + L"\\" + registryKey;
}

namespace {

// Used only to build error messages, so that they show the full path with the root key's name.
std::wstring MachinePath(const std::wstring& path) { return L"HKEY_LOCAL_MACHINE\\" + path; }

}  // namespace

// --- TMachineKey -------------------------------------------------------------------------

bool TMachineKey::OpenReadOnly(const std::wstring& path) {
    // The path is stored even when opening fails, so Path() names the key of the last attempt.
    FPath = path;
    // Any failure gives false, not only a missing key.
    return RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, FKey.Put()) == ERROR_SUCCESS;
}

void TMachineKey::OpenOrCreate(const std::wstring& path) {
    FPath = path;
    // Missing parent keys are created as well. A failure becomes an EOSError through
    // CheckWin32Error, with a message that names the full path.
    CheckWin32Error(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                    KEY_READ | KEY_WRITE, nullptr, FKey.Put(), nullptr),
                    L"Не вдалося відкрити розділ реєстру " + MachinePath(path));
}

// --- Reading ------------------------------------------------------------------------------

std::wstring ReadRegistryString(const TMachineKey& key, const std::wstring& name) {
    DWORD type = REG_NONE, size = 0;
    // This first call has no buffer and asks only for the value's type and byte size.
    LONG result = RegQueryValueExW(key.Handle(), name.c_str(), nullptr, &type, nullptr, &size);
    // A missing value reads as empty, and no error context is built for it.
    if (result == ERROR_FILE_NOT_FOUND) return {};
    const std::wstring context = L"Не вдалося прочитати значення \"" + name + L"\" розділу реєстру " + MachinePath(key.Path());
    CheckWin32Error(result, context);
    // A REG_EXPAND_SZ value is returned as stored, with its environment references not expanded.
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        throw EOSError(context + L": значення має не рядковий тип", ERROR_UNSUPPORTED_TYPE);
    // The buffer has room for the reported bytes plus one spare character, so a string stored
    // without its terminating null still ends in zeros. For example, a size of 10 bytes gives 6
    // characters.
    std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<DWORD>(value.size() * sizeof(wchar_t));
    result = RegQueryValueExW(key.Handle(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &size);
    CheckWin32Error(result, context);
    // The string is cut to what the second call actually wrote. Then every trailing null is
    // dropped, both the stored terminator and any extra ones.
    value.resize(size / sizeof(wchar_t));
    while (!value.empty() && value.back() == L'\0') value.pop_back();
    return value;
}

std::vector<std::wstring> RegistrySubkeyNames(const TMachineKey& key) {
    return RegistrySubkeyNames(key.Handle(), MachinePath(key.Path()));
}

std::wstring ReadInstalledValue(const std::wstring& registryKey, const std::wstring& name) {
    TMachineKey record;
    // A record that is missing and one that cannot be opened both give an empty answer.
    if (registryKey.empty() || !record.OpenReadOnly(InstalledRecordKey(registryKey))) return {};
    return ReadRegistryString(record, name);
}

bool InstalledRecordExists(const std::wstring& registryKey) {
    TMachineKey record;
    return !registryKey.empty() && record.OpenReadOnly(InstalledRecordKey(registryKey));
}

// --- Writing ------------------------------------------------------------------------------

void WriteInstalledValues(const std::wstring& registryKey, const std::vector<std::wstring>& names,
                          const std::vector<std::wstring>& values) {
    // Names and values pair up by position.
    Assert(names.size() == values.size());
    if (registryKey.empty()) return;
    TMachineKey record;
    record.OpenOrCreate(InstalledRecordKey(registryKey));
    for (size_t i = 0; i < names.size(); ++i) {
        // Names are stored upper-cased, so "ConfigVersion" becomes "CONFIGVERSION". Registry value
        // names ignore case, so readers that use mixed case still find them.
        const std::wstring name = UpperCaseOrdinal(names[i]);
        const std::wstring& value = values[i];
        // The byte count includes the terminating null, as REG_SZ expects.
        const DWORD size = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
        CheckWin32Error(
            RegSetValueExW(record.Handle(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), size),
            L"Не вдалося записати значення \"" + name + L"\" до розділу реєстру " + MachinePath(record.Path()));
    }
}

void DeleteInstalledRecord(const std::wstring& registryKey) {
    if (registryKey.empty()) return;
    const std::wstring recordKey = InstalledRecordKey(registryKey);
    // After the record goes, the components key is removed as well if this was its last record.
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, recordKey, MachinePath(recordKey));
    DeleteEmptyInstalledComponentsKey();
}

void DeleteEmptyInstalledComponentsKey() {
    // The installed-components key goes with its last record ("Software\Karvel" stays).
    TMachineKey components;
    // The key is deleted only when it opens and lists no subkeys. A key that cannot be opened is
    // left alone without an error.
    if (components.OpenReadOnly(InstalledComponentsKey) && RegistrySubkeyNames(components).empty())
        CheckWin32Error(RegDeleteKeyW(HKEY_LOCAL_MACHINE, InstalledComponentsKey),
                        L"Не вдалося видалити розділ реєстру " + MachinePath(InstalledComponentsKey));
}
