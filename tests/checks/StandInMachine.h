// A machine as the checks see it through the system facts, every fact chosen by the test:
// installed for the life of the object. By default an administrator's Windows XP SP3 with 1 GB of
// memory and 10 GB free on every drive.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "util/SystemFacts.h"

// What GetVersionExW reports of an NT system: the extended structure with the service pack
// "Service Pack <servicePack>" (none for 0).
inline TWindowsVersionInfo NtVersion(DWORD major, DWORD minor, DWORD build, BYTE productType, WORD servicePack = 0,
                                     WORD suiteMask = 0) {
    TWindowsVersionInfo version{.Extended = true};
    OSVERSIONINFOEXW& info = version.Info;
    info.dwOSVersionInfoSize = sizeof(info);
    info.dwMajorVersion = major;
    info.dwMinorVersion = minor;
    info.dwBuildNumber = build;
    info.dwPlatformId = VER_PLATFORM_WIN32_NT;
    if (servicePack != 0) wsprintfW(info.szCSDVersion, L"Service Pack %u", servicePack);
    info.wServicePackMajor = servicePack;
    info.wSuiteMask = suiteMask;
    info.wProductType = productType;
    return version;
}

class TStandInMachine : public ISystemFacts {
public:
    TStandInMachine() { SetSystemFacts(this); }
    ~TStandInMachine() override { SetSystemFacts(nullptr); }
    TStandInMachine(const TStandInMachine&) = delete;
    TStandInMachine& operator=(const TStandInMachine&) = delete;

    std::optional<TWindowsVersionInfo> WindowsVersion() override { return Version; }
    WORD NativeProcessorArchitecture() override {
        ++ArchitectureQuestions;
        return Architecture;
    }
    bool IsServerR2() override { return ServerR2; }
    int TotalPhysicalMemoryMB() override { return MemoryMB; }
    bool IsUserAdmin() override { return Admin; }
    bool IsWOW64() override { return false; }
    bool IsDHCPEnabled() override { return false; }
    std::uint64_t FreeDiskSpace(const std::wstring& path) override {
        SpaceAsked.push_back(path);
        return FreeBytes;
    }

    std::optional<TWindowsVersionInfo> Version = NtVersion(5, 1, 2600, VER_NT_WORKSTATION, 3);
    WORD Architecture = PROCESSOR_ARCHITECTURE_INTEL;
    int ArchitectureQuestions = 0;
    bool ServerR2 = false;
    int MemoryMB = 1024;
    bool Admin = true;
    std::uint64_t FreeBytes = 10ull << 30;
    std::vector<std::wstring> SpaceAsked;
};
