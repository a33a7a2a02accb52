// Whether a key is there; reading one value of a registry key in a single call, as RegGetValueW
// does on Vista and later, on every Windows version the program runs on; the subkeys of a key,
// and deleting a key tree.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

struct TRegistryValue {
    DWORD Type = REG_NONE;
    std::vector<BYTE> Data;
};

// Whether the key is there and can be opened for reading.
bool RegistryKeyExists(HKEY root, const std::wstring& path);

// The value; nothing when the key or the value is absent or cannot be read.
std::optional<TRegistryValue> QueryRegistryValue(HKEY root, const std::wstring& path, const std::wstring& name);
// A REG_SZ or REG_EXPAND_SZ value as stored (references such as %SystemRoot% unexpanded), without
// its terminating nulls; nothing when absent or of another type.
std::optional<std::wstring> QueryRegistryString(HKEY root, const std::wstring& path, const std::wstring& name);
// A REG_DWORD value; nothing when absent or of another type.
std::optional<DWORD> QueryRegistryDword(HKEY root, const std::wstring& path, const std::wstring& name);

// The names of the key's subkeys in the order the registry lists them. Raises EOSError naming
// keyName (the key as the user should read it, "HKEY_USERS" say) when they cannot be listed.
std::vector<std::wstring> RegistrySubkeyNames(HKEY key, const std::wstring& keyName);
// Deletes the key below root with everything under it; a key that is not there is no failure.
// Raises EOSError naming keyName otherwise.
void DeleteRegistryTree(HKEY root, const std::wstring& path, const std::wstring& keyName);
