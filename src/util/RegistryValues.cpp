#include "util/RegistryValues.h"

#include <cstring>

#include "util/UniqueHandle.h"

namespace {

std::optional<TRegistryValue> QueryValue(HKEY key, const std::wstring& name) {
    TRegistryValue value;
    DWORD size = 0;
    LSTATUS status = RegQueryValueExW(key, name.c_str(), nullptr, &value.Type, nullptr, &size);
    while (status == ERROR_SUCCESS || status == ERROR_MORE_DATA) {
        value.Data.resize(size);
        status = RegQueryValueExW(key, name.c_str(), nullptr, &value.Type, value.Data.data(), &size);
        if (status == ERROR_SUCCESS) {
            value.Data.resize(size);
            return value;
        }
        // ERROR_MORE_DATA: the value grew since its size was asked; size now holds the new one.
    }
    return std::nullopt;
}

}  // namespace

std::optional<TRegistryValue> QueryRegistryValue(HKEY root, const std::wstring& path, const std::wstring& name) {
    TUniqueRegKey key;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_QUERY_VALUE, key.Put()) != ERROR_SUCCESS) return std::nullopt;
    return QueryValue(key.Get(), name);
}

std::optional<std::wstring> QueryRegistryString(HKEY root, const std::wstring& path, const std::wstring& name) {
    const std::optional<TRegistryValue> value = QueryRegistryValue(root, path, name);
    if (!value || (value->Type != REG_SZ && value->Type != REG_EXPAND_SZ)) return std::nullopt;
    std::wstring text(value->Data.size() / sizeof(wchar_t), L'\0');
    std::memcpy(text.data(), value->Data.data(), text.size() * sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0') text.pop_back();
    return text;
}

std::optional<DWORD> QueryRegistryDword(HKEY root, const std::wstring& path, const std::wstring& name) {
    const std::optional<TRegistryValue> value = QueryRegistryValue(root, path, name);
    if (!value || value->Type != REG_DWORD || value->Data.size() != sizeof(DWORD)) return std::nullopt;
    DWORD number;
    std::memcpy(&number, value->Data.data(), sizeof(number));
    return number;
}
