/*
 * Reads a process environment variable and writes or deletes persistent machine or user variables
 * in the registry, broadcasting each change to running windows.
 */
#include "util/Environment.h"

#include "util/Exceptions.h"
#include "util/RegistryValues.h"
#include "util/UniqueHandle.h"

namespace {

// The existing key, opened for changing its values; empty when it cannot be opened.
TUniqueRegKey OpenKeyForWriting(HKEY root, const std::wstring& path) {
    TUniqueRegKey key;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_SET_VALUE, key.Put()) != ERROR_SUCCESS) return {};
    return key;
}

}  // namespace

std::optional<std::wstring> ProcessEnvironmentVariable(const std::wstring& name) {
    // The first call gives the size with the terminator and the second the length without it, to
    // which the string is cut; zero means the variable is absent.
    const DWORD size = GetEnvironmentVariableW(name.c_str(), nullptr, 0);
    if (size == 0) return std::nullopt;
    std::wstring value(size, L'\0');
    value.resize(GetEnvironmentVariableW(name.c_str(), value.data(), size));
    return value;
}

// Returns -1 when the key cannot be opened for setting values and 0 after writing; a failed write
// throws. REG_EXPAND_SZ keeps %name% references for expansion, and the byte count includes the
// terminator.
int WriteEnvValue(const std::wstring& name, const std::wstring& value, HKEY root, const std::wstring& key) {
    const TUniqueRegKey handle = OpenKeyForWriting(root, key);
    if (!handle) return -1;
    CheckWin32Error(RegSetValueExW(handle.Get(), name.c_str(), 0, REG_EXPAND_SZ,
                                   reinterpret_cast<const BYTE*>(value.c_str()),
                                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))),
                    L"Змінна оточення " + name);
    BroadcastEnvironmentChange();
    return 0;
}

int SetSystemEnvVar(const std::wstring& name, const std::wstring& value) {
    return WriteEnvValue(name, value, HKEY_LOCAL_MACHINE, SystemEnvironmentKey);
}

std::wstring GetSystemEnvVar(const std::wstring& name) {
    return QueryRegistryString(HKEY_LOCAL_MACHINE, SystemEnvironmentKey, name).value_or(std::wstring());
}

int DeleteEnvValue(const std::wstring& name, HKEY root, const std::wstring& key) {
    const TUniqueRegKey handle = OpenKeyForWriting(root, key);
    if (!handle) return -1;
    // The broadcast goes out even when there was no value to delete; the result is 1 when deleted,
    // 0 when not, -1 when the key was not opened.
    const bool deleted = RegDeleteValueW(handle.Get(), name.c_str()) == ERROR_SUCCESS;
    BroadcastEnvironmentChange();
    return deleted ? 1 : 0;
}

int DeleteSystemEnvVar(const std::wstring& name) {
    return DeleteEnvValue(name, HKEY_LOCAL_MACHINE, SystemEnvironmentKey);
}

int DeleteUserEnvVar(const std::wstring& name) { return DeleteEnvValue(name, HKEY_CURRENT_USER, UserEnvironmentKey); }

void BroadcastEnvironmentChange() {
    DWORD_PTR result = 0;
    // SMTO_ABORTIFHUNG skips hung windows, and each window is given up to 5000 ms.
    SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"Environment"),
                        SMTO_ABORTIFHUNG, 5000, &result);
}
