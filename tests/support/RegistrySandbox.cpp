/*
 * Builds a scratch tree under the real HKEY_CURRENT_USER, named by process id and tick count, with
 * one subkey each for HKLM, HKCU and HKU. It overrides the three predefined keys in this process
 * to point at them. Child processes get the machine subkey's path through NORVIK_MACHINE_HIVE,
 * because overrides do not cross processes. The destructor lifts the overrides, closes the keys
 * and deletes the tree. The Reg helpers work on whatever root they are given, so under a sandbox
 * they reach the scratch keys.
 */
#include "RegistrySandbox.h"

#include <gtest/gtest.h>
#include <shlwapi.h>

namespace {

// On failure the test is marked failed and an empty key is returned.
TUniqueRegKey CreateKey(HKEY root, const std::wstring& path, DWORD options = REG_OPTION_NON_VOLATILE) {
    TUniqueRegKey key;
    const LONG rc =
        RegCreateKeyExW(root, path.c_str(), 0, nullptr, options, KEY_ALL_ACCESS, nullptr, key.Put(), nullptr);
    if (rc != ERROR_SUCCESS) ADD_FAILURE() << "cannot create sandbox key, error " << rc;
    return key;
}

}  // namespace

TRegistrySandbox::TRegistrySandbox() {
    FRootPath = L"Software\\NorvikTests\\" + std::to_wstring(GetCurrentProcessId()) + L"_" +
                std::to_wstring(GetTickCount());
    // All three keys are created from the real HKEY_CURRENT_USER before any override. Overriding
    // HKEY_CURRENT_USER first would place the next keys under the redirected key instead.
    FMachine = CreateKey(HKEY_CURRENT_USER, FRootPath + L"\\HKLM");
    FUser = CreateKey(HKEY_CURRENT_USER, FRootPath + L"\\HKCU");
    FUsers = CreateKey(HKEY_CURRENT_USER, FRootPath + L"\\HKU");
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, FMachine.Get());
    RegOverridePredefKey(HKEY_USERS, FUsers.Get());
    RegOverridePredefKey(HKEY_CURRENT_USER, FUser.Get());
    // Programs the test starts see the real registry: the stand-ins of outside programs write
    // their machine keys where this names (tests/fixtures/oracle/StandInTool.h).
    SetEnvironmentVariableW(L"NORVIK_MACHINE_HIVE", (FRootPath + L"\\HKLM").c_str());
}

TRegistrySandbox::~TRegistrySandbox() {
    SetEnvironmentVariableW(L"NORVIK_MACHINE_HIVE", nullptr);
    // Overrides are lifted before the keys they point at are closed.
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegOverridePredefKey(HKEY_USERS, nullptr);
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    FMachine.Reset();
    FUser.Reset();
    FUsers.Reset();
    // Deletes recursively, including values and subkeys. This now reaches the real
    // HKEY_CURRENT_USER because its override was lifted above.
    SHDeleteKeyW(HKEY_CURRENT_USER, FRootPath.c_str());
}

void TRegistrySandbox::MakeMachineHiveReadOnly() {
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    // Assigning closes the previous machine key. The override was lifted just before, so
    // HKEY_LOCAL_MACHINE never points at a closed handle.
    FMachine = CreateKey(HKEY_CURRENT_USER, FRootPath + L"\\HKLM_ReadOnly", REG_OPTION_VOLATILE);
    SetEnvironmentVariableW(L"NORVIK_MACHINE_HIVE", (FRootPath + L"\\HKLM_ReadOnly").c_str());
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, FMachine.Get());
}

bool RegKeyExists(HKEY root, const std::wstring& path) {
    TUniqueRegKey key;
    return RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, key.Put()) == ERROR_SUCCESS;
}

bool RegValueExists(HKEY root, const std::wstring& path, const std::wstring& name) {
    return RegGetValueW(root, path.c_str(), name.c_str(), RRF_RT_ANY, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

void RegWriteString(HKEY root, const std::wstring& path, const std::wstring& name, const std::wstring& value) {
    const TUniqueRegKey key = CreateKey(root, path);
    // The size includes the terminating null. The result of RegSetValueExW is not checked.
    RegSetValueExW(key.Get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

std::wstring RegReadString(HKEY root, const std::wstring& path, const std::wstring& name) {
    // The buffer holds 4096 characters including the null. A longer value, a missing value or a
    // non-string value all read as an empty string.
    wchar_t buffer[4096];
    DWORD size = sizeof(buffer);
    if (RegGetValueW(root, path.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS)
        return {};
    return buffer;
}
