// The system facts as the system answers them, and their replacement by a test.
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <vector>
#include <windows.h>

#include "RegistrySandbox.h"
#include "util/Exceptions.h"
#include "util/SystemFacts.h"
#include "util/SystemLibraries.h"
#include "util/UniqueHandle.h"

namespace {

// ---- System facts

void RegWriteDword(const std::wstring& path, const wchar_t* name, DWORD value) {
    // The owner closes the key when the helper returns, on the ASSERT path as well.
    TUniqueRegKey key;
    // ASSERT_EQ in a void helper only leaves the helper; the calling test goes on.
    ASSERT_EQ(
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.Put(), nullptr),
        ERROR_SUCCESS);
    RegSetValueExW(key.Get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
}

// The trailing separator lets the Adapters and Interfaces sub-paths be appended directly.
const std::wstring TcpipParameters = L"SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters\\";

// An adapter key and, when enableDhcp is given, its interface key with that EnableDHCP value
// (negative: the interface key without the value).
void AddAdapter(const std::wstring& name, std::optional<int> enableDhcp) {
    // A value is written so that the adapter key exists; its content plays no part in the checks.
    RegWriteString(HKEY_LOCAL_MACHINE, TcpipParameters + L"Adapters\\" + name, L"IpConfig", L"x");
    if (!enableDhcp) return;
    const std::wstring interfaceKey = TcpipParameters + L"Interfaces\\" + name;
    // With a negative argument the interface key is created through an unrelated value, so the key
    // exists but has no EnableDHCP.
    if (*enableDhcp < 0)
        RegWriteString(HKEY_LOCAL_MACHINE, interfaceKey, L"IPAddress", L"10.0.0.2");
    else
        RegWriteDword(interfaceKey, L"EnableDHCP", static_cast<DWORD>(*enableDhcp));
}

TEST(SystemFactsTest, IsDHCPEnabledWhenAnAdapterInterfaceHasEnableDHCPOne) {
    struct TCase {
        const wchar_t* Name;
        std::vector<std::pair<std::wstring, std::optional<int>>> Adapters;
        bool Enabled;
    };
    // Together the cases give the rule. Only an adapter named in braces whose interface has
    // EnableDHCP exactly 1 counts, and 2 does not. One such adapter is enough, and an earlier
    // adapter lacking the value does not stop the search.
    const TCase cases[] = {
        {L"no adapters key", {}, false},
        {L"one DHCP interface", {{L"{A1}", 1}}, true},
        {L"a static and a DHCP interface", {{L"{A1}", 0}, {L"{B2}", 1}}, true},
        {L"static interfaces only", {{L"{A1}", 0}, {L"{B2}", 2}}, false},
        {L"an adapter name without braces", {{L"NdisWanIp", 1}}, false},
        {L"an adapter without an interface key", {{L"{A1}", std::nullopt}}, false},
        {L"an interface without EnableDHCP, then a DHCP one", {{L"{A1}", -1}, {L"{B2}", 1}}, true},
    };
    for (const TCase& c : cases) {
        // Each case gets a fresh sandbox, so adapters from one case do not leak into the next.
        TRegistrySandbox registry;
        for (const auto& [name, enableDhcp] : c.Adapters) AddAdapter(name, enableDhcp);
        EXPECT_EQ(IsDHCPEnabled(), c.Enabled) << c.Name;
        // With no replacement installed, SystemFacts() must give the same answer as the plain
        // function.
        EXPECT_EQ(SystemFacts().IsDHCPEnabled(), c.Enabled) << c.Name << ", through the system facts";
    }
}

TEST(SystemFactsTest, WineRunsThisProgramAsAnAdministratorOn64BitWindows) {
    EXPECT_TRUE(IsUserAdmin());
    // The thread's own token is asked first.
    ASSERT_TRUE(ImpersonateSelf(SecurityImpersonation));
    // ImpersonateSelf gives the thread a token of its own, and the answer must stay true when that
    // token is the one asked.
    EXPECT_TRUE(IsUserAdmin());
    // This drops the thread token so later code runs on the process token again.
    RevertToSelf();

    wchar_t folder[MAX_PATH];
    // GetSystemWow64DirectoryW returns 0 where there is no SysWOW64 folder, that is, on 32-bit
    // Windows.
    const bool has64BitWindows = GetSystemWow64DirectoryW(folder, MAX_PATH) != 0;
    EXPECT_EQ(IsWOW64(), has64BitWindows);
    EXPECT_EQ(RunningOnWOW64(), has64BitWindows);
}

// These stand in for IsWow64Process. One reports WOW64; the other fails as a bad handle would.
BOOL WINAPI AnswersWow64(HANDLE, PBOOL wow64) {
    *wow64 = TRUE;
    return TRUE;
}

BOOL WINAPI FailsOnTheHandle(HANDLE, PBOOL) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

TEST(SystemFactsTest, IsWOW64AsksTheSystemsTestAndIsFalseWhereThereIsNone) {
    TLaterSystemFunctions older;
    SetLaterSystemFunctions(&older);
    // A default TLaterSystemFunctions holds a null IsWow64Process, and IsWOW64 must take that as
    // no WOW64 rather than fail.
    EXPECT_FALSE(IsWOW64()) << "XP before SP2 has no such test and no 64-bit edition";
    older.IsWow64Process = &AnswersWow64;
    EXPECT_TRUE(IsWOW64());
    older.IsWow64Process = &FailsOnTheHandle;
    // A failing system call is an assertion failure, not a false answer.
    EXPECT_THROW(IsWOW64(), EAssertionFailed);
    // Null restores the functions the system really has, so later tests see them.
    SetLaterSystemFunctions(nullptr);
}

TEST(SystemFactsTest, PhysicalMemoryIsTheHostsInMegabytes) {
    // Wine reports the memory of the Linux host.
    std::ifstream meminfo("Z:\\proc\\meminfo");
    std::string label;
    unsigned long long kilobytes = 0;
    // The first line reads "MemTotal: <n> kB". Shifting by 10 turns kilobytes into megabytes, for
    // example 8388608 >> 10 = 8192, and a tolerance of 1 absorbs rounding.
    meminfo >> label >> kilobytes;
    ASSERT_EQ(label, "MemTotal:");
    EXPECT_NEAR(GetTotalPhysicalMemoryMB(), static_cast<double>(kilobytes >> 10), 1.0);
}

class TFakeSystemFacts : public ISystemFacts {
public:
    int TotalPhysicalMemoryMB() override { return 128; }
    bool IsUserAdmin() override { return false; }
    // Every answer is chosen to differ from the real system. IsWOW64 is the opposite of the real
    // one, so a call that bypasses the fake would show.
    bool IsWOW64() override { return !::IsWOW64(); }
    bool IsDHCPEnabled() override { return true; }
    std::uint64_t FreeDiskSpace(const std::wstring&) override { return 0; }
};

TEST(SystemFactsTest, ATestMayReplaceTheSystemFacts) {
    TFakeSystemFacts fake;
    SetSystemFacts(&fake);
    EXPECT_EQ(&SystemFacts(), &fake);
    // RunningOnWOW64 goes through the installed facts, so under the fake it answers the opposite
    // of the real IsWOW64.
    EXPECT_EQ(RunningOnWOW64(), !IsWOW64());
    SetSystemFacts(nullptr);
    // Once null is passed, the real facts answer again.
    EXPECT_EQ(RunningOnWOW64(), IsWOW64());
    EXPECT_EQ(SystemFacts().TotalPhysicalMemoryMB(), GetTotalPhysicalMemoryMB());
    EXPECT_EQ(SystemFacts().IsUserAdmin(), IsUserAdmin());
}

}  // namespace
