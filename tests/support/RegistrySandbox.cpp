#include "RegistrySandbox.h"

#include <gtest/gtest.h>
#include <shlwapi.h>

namespace {

HKEY CreateKey(HKEY root, const std::wstring& path, DWORD options = REG_OPTION_NON_VOLATILE) {
    HKEY key = nullptr;
    const LONG rc = RegCreateKeyExW(root, path.c_str(), 0, nullptr, options, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (rc != ERROR_SUCCESS) ADD_FAILURE() << "cannot create sandbox key, error " << rc;
    return key;
}

}  // namespace

TRegistrySandbox::TRegistrySandbox() {
    FRootPath = L"Software\\NorvikTests\\" + std::to_wstring(GetCurrentProcessId()) + L"_" +
                std::to_wstring(GetTickCount());
    FMachine = CreateKey(HKEY_CURRENT_USER, FRootPath + L"\\HKLM");
    FUser = CreateKey(HKEY_CURRENT_USER, FRootPath + L"\\HKCU");
    FUsers = CreateKey(HKEY_CURRENT_USER, FRootPath + L"\\HKU");
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, FMachine);
    RegOverridePredefKey(HKEY_USERS, FUsers);
    RegOverridePredefKey(HKEY_CURRENT_USER, FUser);
}

TRegistrySandbox::~TRegistrySandbox() {
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegOverridePredefKey(HKEY_USERS, nullptr);
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    RegCloseKey(FMachine);
    RegCloseKey(FUser);
    RegCloseKey(FUsers);
    SHDeleteKeyW(HKEY_CURRENT_USER, FRootPath.c_str());
}

void TRegistrySandbox::MakeMachineHiveReadOnly() {
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    RegCloseKey(FMachine);
    FMachine = CreateKey(HKEY_CURRENT_USER, FRootPath + L"\\HKLM_ReadOnly", REG_OPTION_VOLATILE);
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, FMachine);
}

bool RegKeyExists(HKEY root, const std::wstring& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

bool RegValueExists(HKEY root, const std::wstring& path, const std::wstring& name) {
    return RegGetValueW(root, path.c_str(), name.c_str(), RRF_RT_ANY, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

void RegWriteString(HKEY root, const std::wstring& path, const std::wstring& name, const std::wstring& value) {
    HKEY key = CreateKey(root, path);
    RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}

std::wstring RegReadString(HKEY root, const std::wstring& path, const std::wstring& name) {
    wchar_t buffer[4096];
    DWORD size = sizeof(buffer);
    if (RegGetValueW(root, path.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS)
        return {};
    return buffer;
}
