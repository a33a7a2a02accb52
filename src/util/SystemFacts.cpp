/*
 * Routes machine facts through a replaceable ISystemFacts. TRealSystemFacts forwards each pure
 * virtual to a free function that asks the system, and SystemFacts() returns whatever
 * SetSystemFacts last installed, falling back to that real object. The non-pure virtuals (version,
 * native architecture, R2, file system) also ask the system directly, so a test's facts override
 * only what they vary. RunningOnWOW64 goes through the installed facts rather than straight to the
 * system.
 */
#include "util/SystemFacts.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "util/Exceptions.h"
#include "util/RegistryValues.h"
#include "util/SystemLibraries.h"
#include "util/UniqueHandle.h"

namespace {

class TRealSystemFacts : public ISystemFacts {
public:
    int TotalPhysicalMemoryMB() override { return GetTotalPhysicalMemoryMB(); }
    bool IsUserAdmin() override { return ::IsUserAdmin(); }
    bool IsWOW64() override {
        // A function-local static is initialised once, thread-safely, on the first call; every
        // later call returns the cached answer.
        static const bool wow64 = ::IsWOW64();  // cannot change while the program runs
        return wow64;
    }
    bool IsDHCPEnabled() override { return ::IsDHCPEnabled(); }
    std::uint64_t FreeDiskSpace(const std::wstring& path) override {
        ULARGE_INTEGER available;
        // The first out parameter honours per-user disk quotas; the unused totals are passed as
        // null.
        return GetDiskFreeSpaceExW(path.c_str(), &available, nullptr, nullptr) ? available.QuadPart : 0;
    }
};

TRealSystemFacts RealSystemFacts;
// Never null: SetSystemFacts substitutes &RealSystemFacts for a null argument.
ISystemFacts* CurrentSystemFacts = &RealSystemFacts;

}  // namespace

std::wstring ISystemFacts::FileSystemName(const std::wstring& root) { return GetFileSystemName(root); }

ISystemFacts& SystemFacts() { return *CurrentSystemFacts; }
void SetSystemFacts(ISystemFacts* facts) { CurrentSystemFacts = facts ? facts : &RealSystemFacts; }

int GetTotalPhysicalMemoryMB() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof(status);
    GlobalMemoryStatusEx(&status);
    // Shifting by 20 divides by 1,048,576: 8,589,934,592 bytes give 8192.
    return static_cast<int>(status.ullTotalPhys >> 20);
}

bool IsUserAdmin() {
    TUniqueHandle token;
    // ERROR_NO_TOKEN means the thread is not impersonating, so the process token is used instead;
    // any other failure of OpenThreadToken gives false. Put() resets the handle before each use.
    if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, token.Put()) &&
        (GetLastError() != ERROR_NO_TOKEN || !OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.Put())))
        return false;
    DWORD size = 0;
    // This sizing call only reports the needed byte count; a size of 0 means it failed for another
    // reason.
    GetTokenInformation(token.Get(), TokenGroups, nullptr, 0, &size);
    std::vector<BYTE> buffer(size);
    if (size == 0 || !GetTokenInformation(token.Get(), TokenGroups, buffer.data(), size, &size)) return false;
    BYTE administrators[SECURITY_MAX_SID_SIZE];
    DWORD sidSize = sizeof(administrators);
    if (!CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administrators, &sidSize)) return false;
    const auto& groups = *reinterpret_cast<const TOKEN_GROUPS*>(buffer.data());
    // Attributes are not checked, so a group present only for deny, as in a UAC-filtered token,
    // still counts.
    return std::any_of(groups.Groups, groups.Groups + groups.GroupCount,
                       [&](const SID_AND_ATTRIBUTES& group) { return EqualSid(group.Sid, administrators); });
}

std::wstring GetFileSystemName(const std::wstring& root) {
    wchar_t name[MAX_PATH + 1] = L"";
    if (!GetVolumeInformationW(root.c_str(), nullptr, 0, nullptr, nullptr, nullptr, name, std::size(name))) return {};
    return name;
}

bool IsDHCPEnabled() {
    const std::wstring parameters = L"SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters\\";
    TUniqueRegKey adapters;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, (parameters + L"Adapters").c_str(), 0, KEY_READ, adapters.Put()) !=
        ERROR_SUCCESS)
        return false;
    wchar_t name[256];
    DWORD length = std::size(name);
    // length is in/out: RegEnumKeyExW overwrites it with the name's length, so the increment step
    // restores the buffer size. The loop ends at ERROR_NO_MORE_ITEMS or at any other error.
    for (DWORD index = 0; RegEnumKeyExW(adapters.Get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) ==
                          ERROR_SUCCESS;
         ++index, length = std::size(name)) {
        const std::wstring adapter(name, length);
        // Only braced names are looked up; each is matched to the Interfaces subkey of the same
        // name.
        if (adapter.front() != L'{' || adapter.back() != L'}') continue;
        // An interface without a readable EnableDHCP value has no DHCP setting.
        if (QueryRegistryDword(HKEY_LOCAL_MACHINE, parameters + L"Interfaces\\" + adapter, L"EnableDHCP") == 1u)
            return true;
    }
    return false;
}

bool IsWOW64() {
    const auto isWow64Process = LaterSystemFunctions().IsWow64Process;
    BOOL wow64 = FALSE;
    // Where IsWow64Process is missing, wow64 stays FALSE; only a failing call raises.
    if (isWow64Process && !isWow64Process(GetCurrentProcess(), &wow64))
        throw EAssertionFailed(L"IsWOW64(): Bad process handle");
    return wow64;
}

bool RunningOnWOW64() { return SystemFacts().IsWOW64(); }

std::optional<TWindowsVersionInfo> ISystemFacts::WindowsVersion() {
    TWindowsVersionInfo version;
    version.Info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOEXW);
    // The extended size is tried first; a system that rejects it is asked again with the base size
    // after the partly filled structure is cleared.
    version.Extended = GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&version.Info));
    if (version.Extended) return version;
    version.Info = {};
    // Clearing Info also zeroed the size field, so it must be set again here.
    version.Info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
    if (GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&version.Info))) return version;
    return std::nullopt;
}

WORD ISystemFacts::NativeProcessorArchitecture() {
    // The zeroed wProcessorArchitecture equals PROCESSOR_ARCHITECTURE_INTEL (0), which is returned
    // when GetNativeSystemInfo is missing.
    SYSTEM_INFO info{};  // PROCESSOR_ARCHITECTURE_INTEL
    if (const auto getNativeSystemInfo = LaterSystemFunctions().GetNativeSystemInfo) getNativeSystemInfo(&info);
    return info.wProcessorArchitecture;
}

bool ISystemFacts::IsServerR2() { return GetSystemMetrics(SM_SERVERR2) != 0; }
