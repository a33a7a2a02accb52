// The installed-product records in HKEY_LOCAL_MACHINE: one key per product below
// "Software\Karvel\InstalledComponents", named by the component's RegistryKey, holding strings.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "util/UniqueHandle.h"

extern const wchar_t* const InstalledComponentsKey;  // "Software\Karvel\InstalledComponents"

// The path of a product record below HKEY_LOCAL_MACHINE.
std::wstring InstalledRecordKey(const std::wstring& registryKey);

// The records are named by the component's RegistryKey; a component without one keeps no record.

// The string value of the record; empty when registryKey is empty, the record or the value is
// missing. A value of another type is an EOSError.
std::wstring ReadInstalledValue(const std::wstring& registryKey, const std::wstring& name);
// Writes the strings into the record (created if needed) under the names in upper case; nothing
// when registryKey is empty.
void WriteInstalledValues(const std::wstring& registryKey, const std::vector<std::wstring>& names,
                          const std::vector<std::wstring>& values);
// Whether the record exists; false when registryKey is empty.
bool InstalledRecordExists(const std::wstring& registryKey);
// Deletes the record, and the installed-components key with it when no record is left.
void DeleteInstalledRecord(const std::wstring& registryKey);
// Deletes the installed-components key when it holds no record (one made on the way to a record
// that could not be written).
void DeleteEmptyInstalledComponentsKey();

// A key below HKEY_LOCAL_MACHINE, closed with the object.
class TMachineKey {
public:
    // Opens an existing key for reading; false when it cannot be opened.
    bool OpenReadOnly(const std::wstring& path);
    // Opens the key for writing, creating it and its parents when needed; EOSError on failure.
    void OpenOrCreate(const std::wstring& path);
    HKEY Handle() const { return FKey.Get(); }
    const std::wstring& Path() const { return FPath; }

private:
    TUniqueRegKey FKey;
    std::wstring FPath;
};

// The string value called name of the key ("" when missing); a value of any other type is an EOSError
// that names the value and the key.
std::wstring ReadRegistryString(const TMachineKey& key, const std::wstring& name);
// The names of the key's subkeys in the order the registry lists them.
std::vector<std::wstring> RegistrySubkeyNames(const TMachineKey& key);
