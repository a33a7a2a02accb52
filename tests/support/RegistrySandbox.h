// Redirects HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER and HKEY_USERS into a scratch key
// for the life of the object, so that tests use the real registry without touching the machine's.
#pragma once

#include <windows.h>
#include <string>

#include "util/UniqueHandle.h"

class TRegistrySandbox {
public:
    TRegistrySandbox();
    ~TRegistrySandbox();
    TRegistrySandbox(const TRegistrySandbox&) = delete;
    TRegistrySandbox& operator=(const TRegistrySandbox&) = delete;

    // Makes the redirected HKEY_LOCAL_MACHINE a volatile key: no lasting key can be created
    // below it, which is how a user without write rights sees the machine hive.
    void MakeMachineHiveReadOnly();
    // The key below the real HKEY_CURRENT_USER that stands for HKEY_LOCAL_MACHINE, for a child
    // program that redirects itself the same way.
    std::wstring MachineKeyPath() const { return FRootPath + L"\\HKLM"; }

private:
    std::wstring FRootPath;  // below the real HKEY_CURRENT_USER
    TUniqueRegKey FMachine;
    TUniqueRegKey FUser;
    TUniqueRegKey FUsers;
};

// Convenience readers and writers over the (redirected) registry.
bool RegKeyExists(HKEY root, const std::wstring& path);
bool RegValueExists(HKEY root, const std::wstring& path, const std::wstring& name);
void RegWriteString(HKEY root, const std::wstring& path, const std::wstring& name, const std::wstring& value);
std::wstring RegReadString(HKEY root, const std::wstring& path, const std::wstring& name);
