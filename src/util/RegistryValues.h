// Reading one value of a registry key in a single call, as RegGetValueW does on Vista and later,
// on every Windows version the program runs on.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

struct TRegistryValue {
    DWORD Type = REG_NONE;
    std::vector<BYTE> Data;
};

// The value; nothing when the key or the value is absent or cannot be read.
std::optional<TRegistryValue> QueryRegistryValue(HKEY root, const std::wstring& path, const std::wstring& name);
// A REG_SZ or REG_EXPAND_SZ value as stored (references such as %SystemRoot% unexpanded), without
// its terminating nulls; nothing when absent or of another type.
std::optional<std::wstring> QueryRegistryString(HKEY root, const std::wstring& path, const std::wstring& name);
// A REG_DWORD value; nothing when absent or of another type.
std::optional<DWORD> QueryRegistryDword(HKEY root, const std::wstring& path, const std::wstring& name);
