// Facts about the machine that the setup judges but a test cannot vary on its own: memory,
// Administrators membership, WOW64, DHCP, free disk space, file systems. The default asks the
// system; tests install their own.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

// What GetVersionExW reports of this Windows.
struct TWindowsVersionInfo {
    OSVERSIONINFOEXW Info{};
    // Whether the system filled the extended structure; without it (Windows NT 4 before SP6 and
    // older) the service pack numbers, the suite mask and the product type are zero.
    bool Extended = false;
};

class ISystemFacts {
public:
    virtual ~ISystemFacts() = default;
    // The Windows version: by default the system's answers, so that a test replaces only the
    // facts it varies.
    // The version information; nothing when the system gives neither structure.
    virtual std::optional<TWindowsVersionInfo> WindowsVersion();
    // The processor architecture of Windows itself (PROCESSOR_ARCHITECTURE_AMD64 for this 32-bit
    // program on 64-bit Windows); PROCESSOR_ARCHITECTURE_INTEL where the system cannot tell.
    virtual WORD NativeProcessorArchitecture();
    // Whether the system is Windows Server 2003 R2 (the SM_SERVERR2 metric).
    virtual bool IsServerR2();

    virtual int TotalPhysicalMemoryMB() = 0;
    virtual bool IsUserAdmin() = 0;
    virtual bool IsWOW64() = 0;
    virtual bool IsDHCPEnabled() = 0;
    // Free bytes available to this user on the volume of the path; 0 when it cannot be queried.
    virtual std::uint64_t FreeDiskSpace(const std::wstring& path) = 0;
    // The file-system name ("NTFS", "FAT32") of the volume whose root is given (C:\); empty when it
    // cannot be queried. By default the system's answer, so that facts which do not vary it need not
    // give one.
    virtual std::wstring FileSystemName(const std::wstring& root);
};

ISystemFacts& SystemFacts();
// Installs other facts (none: the system's again); the caller keeps ownership.
void SetSystemFacts(ISystemFacts* facts);

// What the system itself answers; SystemFacts() calls these unless a test has replaced it.

// Installed physical memory in megabytes.
int GetTotalPhysicalMemoryMB();
// Whether the token of this thread (or else of this process) lists the Administrators group,
// whatever the group's attributes.
bool IsUserAdmin();
// The file-system name of the volume whose root is given; empty when it cannot be queried.
std::wstring GetFileSystemName(const std::wstring& root);
// Whether some network interface that has an adapter takes its address from DHCP.
bool IsDHCPEnabled();
// Whether this 32-bit program runs on 64-bit Windows: false on a Windows without the test (XP
// before SP2, Server 2003 before SP1), as every 64-bit Windows has one. Raises EAssertionFailed when the system call fails.
bool IsWOW64();
// SystemFacts().IsWOW64(): asked of the system once, at first use.
bool RunningOnWOW64();
