/*
 * Reads registry values, lists subkeys and deletes key trees. QueryRegistryValue opens the key for
 * querying and QueryValue reads the raw bytes and their type, re-reading whenever the value grows
 * in between. The string and DWORD readers accept only their own types and sizes. Listing and
 * deleting raise through CheckWin32Error with a message that names keyName.
 */
#include "util/RegistryValues.h"

#include <shlwapi.h>

#include <cstring>

#include "util/Exceptions.h"
#include "util/UniqueHandle.h"

namespace {

// The first call, with no data buffer, only asks for the size. Each later call reads into a buffer
// of the last known size, and ERROR_MORE_DATA updates size and sends the loop round again. Any
// other status, such as a missing value, gives nothing.
std::optional<TRegistryValue> QueryValue(HKEY key, const std::wstring& name) {
    TRegistryValue value;
    DWORD size = 0;
    LSTATUS status = RegQueryValueExW(key, name.c_str(), nullptr, &value.Type, nullptr, &size);
    while (status == ERROR_SUCCESS || status == ERROR_MORE_DATA) {
        value.Data.resize(size);
        status = RegQueryValueExW(key, name.c_str(), nullptr, &value.Type, value.Data.data(), &size);
        if (status == ERROR_SUCCESS) {
            // The value may have shrunk between the calls, so the bytes are cut to the count
            // actually returned.
            value.Data.resize(size);
            return value;
        }
        // ERROR_MORE_DATA: the value grew since its size was asked; size now holds the new one.
    }
    return std::nullopt;
}

}  // namespace

bool RegistryKeyExists(HKEY root, const std::wstring& path) {
    TUniqueRegKey key;
    // Only read access is asked for, so a key that exists but may not be read counts as absent.
    return RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, key.Put()) == ERROR_SUCCESS;
}

std::optional<TRegistryValue> QueryRegistryValue(HKEY root, const std::wstring& path, const std::wstring& name) {
    TUniqueRegKey key;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_QUERY_VALUE, key.Put()) != ERROR_SUCCESS) return std::nullopt;
    return QueryValue(key.Get(), name);
}

std::optional<std::wstring> QueryRegistryString(HKEY root, const std::wstring& path, const std::wstring& name) {
    const std::optional<TRegistryValue> value = QueryRegistryValue(root, path, name);
    if (!value || (value->Type != REG_SZ && value->Type != REG_EXPAND_SZ)) return std::nullopt;
    // The bytes are taken as whole wide characters and trailing nulls are dropped: for example, 6
    // bytes holding "ab" and a terminator give 3 characters, then "ab". An odd final byte is
    // ignored, and a string stored without a terminator comes through whole.
    std::wstring text(value->Data.size() / sizeof(wchar_t), L'\0');
    std::memcpy(text.data(), value->Data.data(), text.size() * sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0') text.pop_back();
    return text;
}

std::optional<DWORD> QueryRegistryDword(HKEY root, const std::wstring& path, const std::wstring& name) {
    const std::optional<TRegistryValue> value = QueryRegistryValue(root, path, name);
    // Only REG_DWORD with exactly 4 bytes is accepted; other types, big-endian DWORDs among them,
    // give nothing.
    if (!value || value->Type != REG_DWORD || value->Data.size() != sizeof(DWORD)) return std::nullopt;
    DWORD number;
    std::memcpy(&number, value->Data.data(), sizeof(number));
    return number;
}

std::vector<std::wstring> RegistrySubkeyNames(HKEY key, const std::wstring& keyName) {
    std::vector<std::wstring> names;
    wchar_t name[256];  // the longest key name the registry allows, with its terminator
    for (DWORD index = 0;; ++index) {
        // RegEnumKeyExW overwrites length with the number of characters copied, so it is reset to
        // the buffer's capacity for each index. Enumeration ends normally at ERROR_NO_MORE_ITEMS,
        // and any other error raises.
        DWORD length = 256;
        const LONG result = RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (result == ERROR_NO_MORE_ITEMS) return names;
        CheckWin32Error(result, L"Не вдалося прочитати підрозділи розділу реєстру " + keyName);
        names.emplace_back(name, length);
    }
}

void DeleteRegistryTree(HKEY root, const std::wstring& path, const std::wstring& keyName) {
    // SHDeleteKeyW removes the key with all its subkeys; a key that is already missing is not an
    // error.
    const LONG result = SHDeleteKeyW(root, path.c_str());
    if (result != ERROR_FILE_NOT_FOUND) CheckWin32Error(result, L"Не вдалося видалити розділ реєстру " + keyName);
}
