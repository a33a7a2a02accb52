// The Windows detection: every release and edition from what the system reports, the older ways
// of Windows NT 4, and the system's own answers under Wine.
#include <gtest/gtest.h>

#include <windows.h>

#include "ChildProcess.h"
#include "RegistrySandbox.h"
#include "TempFolder.h"
#include "StandInMachine.h"
#include "checks/WindowsType.h"
#include "util/RegistryValues.h"
#include "util/SystemLibraries.h"

namespace {

// Builds a report from the 9x platform, with major version 4. The minor version chooses 95, 98 or
// ME (0, 10 or 90 in the cases below), and szCSDVersion carries the letter. No service pack
// numbers are set.
TWindowsVersionInfo Windows9xVersion(DWORD minor, DWORD build, const wchar_t* servicePack) {
    TWindowsVersionInfo version{.Extended = true};
    version.Info.dwOSVersionInfoSize = sizeof(version.Info);
    version.Info.dwMajorVersion = 4;
    version.Info.dwMinorVersion = minor;
    version.Info.dwBuildNumber = build;
    version.Info.dwPlatformId = VER_PLATFORM_WIN32_WINDOWS;
    lstrcpyW(version.Info.szCSDVersion, servicePack);
    return version;
}

// Each call fills a fresh record. When nothing is reported, GetWindowsType leaves fields as they
// were, so reusing one record could carry results over from an earlier case.
TWindowsTypeEx Detect() {
    TWindowsTypeEx info;
    GetWindowsType(info);
    return info;
}

// Short names for the product types and processor architectures used in the tables.
constexpr BYTE Workstation = VER_NT_WORKSTATION, Server = VER_NT_SERVER, DomainController = VER_NT_DOMAIN_CONTROLLER;
constexpr WORD Intel = PROCESSOR_ARCHITECTURE_INTEL, Amd64 = PROCESSOR_ARCHITECTURE_AMD64,
               Itanium = PROCESSOR_ARCHITECTURE_IA64;

TEST(WindowsType, ReleasesAndEditionsFromTheReportedVersion) {
    struct TCase {
        const char* Name;
        TWindowsVersionInfo Version;
        WORD Architecture;
        bool ServerR2;
        TWindowsSystemKind Kind;
        std::wstring FullName;
        bool IsServer;
        std::wstring ServicePackText;
    };
    // The datacenter mask also holds the enterprise bit, so those cases show that datacenter wins
    // when both bits are set.
    const WORD enterprise = VER_SUITE_ENTERPRISE, datacenter = VER_SUITE_DATACENTER | VER_SUITE_ENTERPRISE;
    // Version, product type, suite mask, architecture and the R2 flag together choose the kind and
    // the name. For example, 5.2 on a workstation with AMD64 is XP x64, and builds 21999 and 22000
    // mark the line between 10 and 11. NT service pack text is "Service Pack N (Build B)", or just
    // "(Build B)" without a pack. 9x text is the trimmed letter from szCSDVersion.
    const TCase cases[] = {
        {"2000 Professional SP4", NtVersion(5, 0, 2195, Workstation, 4), Intel, false, wskWindows2000,
         L"Microsoft Windows 2000 Professional", false, L"Service Pack 4 (Build 2195)"},
        {"2000 Server", NtVersion(5, 0, 2195, Server, 4), Intel, false, wskWindows2000,
         L"Microsoft Windows Server 2000 family Server", true, L"Service Pack 4 (Build 2195)"},
        {"2000 Advanced Server", NtVersion(5, 0, 2195, Server, 3, enterprise), Intel, false, wskWindows2000,
         L"Microsoft Windows Server 2000 family Advanced Server", true, L"Service Pack 3 (Build 2195)"},
        {"2000 Datacenter Server, domain controller", NtVersion(5, 0, 2195, DomainController, 4, datacenter), Intel,
         false, wskWindows2000, L"Microsoft Windows Server 2000 family Datacenter Server", true,
         L"Service Pack 4 (Build 2195)"},
        {"XP Home SP2", NtVersion(5, 1, 2600, Workstation, 2, VER_SUITE_PERSONAL), Intel, false, wskWindowsXP,
         L"Microsoft Windows XP Home Edition", false, L"Service Pack 2 (Build 2600)"},
        {"XP Professional SP3", NtVersion(5, 1, 2600, Workstation, 3), Intel, false, wskWindowsXP,
         L"Microsoft Windows XP Professional", false, L"Service Pack 3 (Build 2600)"},
        {"XP Professional without a service pack", NtVersion(5, 1, 2600, Workstation), Intel, false, wskWindowsXP,
         L"Microsoft Windows XP Professional", false, L"(Build 2600)"},
        {"XP Professional x64", NtVersion(5, 2, 3790, Workstation, 2), Amd64, false, wskWindowsXP64,
         L"Microsoft Windows XP Professional x64 Edition ", false, L"Service Pack 2 (Build 3790)"},
        {"Server 2003 Standard", NtVersion(5, 2, 3790, Server, 2), Intel, false, wskServer2003,
         L"Microsoft Windows Server 2003 family Standard Edition", true, L"Service Pack 2 (Build 3790)"},
        {"Server 2003 Enterprise", NtVersion(5, 2, 3790, Server, 1, enterprise), Intel, false, wskServer2003,
         L"Microsoft Windows Server 2003 family Enterprise Edition", true, L"Service Pack 1 (Build 3790)"},
        {"Server 2003 Datacenter", NtVersion(5, 2, 3790, Server, 0, datacenter), Intel, false, wskServer2003,
         L"Microsoft Windows Server 2003 family Datacenter Edition", true, L"(Build 3790)"},
        {"Server 2003 Web", NtVersion(5, 2, 3790, Server, 0, VER_SUITE_BLADE), Intel, false, wskServer2003,
         L"Microsoft Windows Server 2003 family Web Edition", true, L"(Build 3790)"},
        {"Small Business Server 2003", NtVersion(5, 2, 3790, DomainController, 0, VER_SUITE_SMALLBUSINESS), Intel,
         false, wskServer2003, L"Microsoft Windows Server 2003 family Small Business Server", true, L"(Build 3790)"},
        {"Small Business Server 2003, restricted",
         NtVersion(5, 2, 3790, Server, 0, VER_SUITE_SMALLBUSINESS_RESTRICTED), Intel, false, wskServer2003,
         L"Microsoft Windows Server 2003 family Small Business Server ( Restricted )", true, L"(Build 3790)"},
        {"Server 2003 x64 Standard", NtVersion(5, 2, 3790, Server, 2), Amd64, false, wskServer2003,
         L"Microsoft Windows Server 2003 family Standard x64 Edition", true, L"Service Pack 2 (Build 3790)"},
        {"Server 2003 x64 Enterprise", NtVersion(5, 2, 3790, Server, 2, enterprise), Amd64, false, wskServer2003,
         L"Microsoft Windows Server 2003 family Enterprise x64 Edition", true, L"Service Pack 2 (Build 3790)"},
        {"Server 2003 x64 Datacenter", NtVersion(5, 2, 3790, Server, 2, datacenter), Amd64, false, wskServer2003,
         L"Microsoft Windows Server 2003 family Datacenter x64 Edition", true, L"Service Pack 2 (Build 3790)"},
        {"Server 2003 Datacenter for Itanium", NtVersion(5, 2, 3790, Server, 2, datacenter), Itanium, false,
         wskServer2003, L"Microsoft Windows Server 2003 family Datacenter Edition for Itanium-based Systems", true,
         L"Service Pack 2 (Build 3790)"},
        {"Server 2003 Enterprise for Itanium", NtVersion(5, 2, 3790, Server, 2, enterprise), Itanium, false,
         wskServer2003, L"Microsoft Windows Server 2003 family Enterprise Edition for Itanium-based Systems", true,
         L"Service Pack 2 (Build 3790)"},
        {"Server 2003 for Itanium, no edition", NtVersion(5, 2, 3790, Server, 2), Itanium, false, wskServer2003,
         L"Microsoft Windows Server 2003 family ", true, L"Service Pack 2 (Build 3790)"},
        {"Server 2003 R2", NtVersion(5, 2, 3790, Server, 2), Intel, true, wskServer2003R2,
         L"Microsoft Windows Server 2003 R2 Standard Edition", true, L"Service Pack 2 (Build 3790)"},
        {"Vista Home SP2", NtVersion(6, 0, 6002, Workstation, 2, VER_SUITE_PERSONAL), Intel, false, wskVista,
         L"Microsoft Windows Vista Home Edition", false, L"Service Pack 2 (Build 6002)"},
        {"Vista x64: the processor names only XP x64", NtVersion(6, 0, 6002, Workstation, 2), Amd64, false, wskVista,
         L"Microsoft Windows Vista Professional", false, L"Service Pack 2 (Build 6002)"},
        {"Server 2008 Enterprise", NtVersion(6, 0, 6002, Server, 2, enterprise), Intel, false, wskServer2008,
         L"Microsoft Windows Server 2008 Enterprise Edition", true, L"Service Pack 2 (Build 6002)"},
        {"7 SP1", NtVersion(6, 1, 7601, Workstation, 1), Intel, false, wskWindows7, L"Microsoft Windows 7 Professional",
         false, L"Service Pack 1 (Build 7601)"},
        {"Server 2008 R2, domain controller", NtVersion(6, 1, 7601, DomainController, 1), Amd64, false, wskServer2008R2,
         L"Windows Server 2008 R2 Standard Edition", true, L"Service Pack 1 (Build 7601)"},
        {"8", NtVersion(6, 2, 9200, Workstation), Intel, false, wskWindows8, L"Microsoft Windows 8 Professional", false,
         L"(Build 9200)"},
        {"Server 2012 Datacenter", NtVersion(6, 2, 9200, Server, 0, datacenter), Intel, false, wskServer2012,
         L"Windows Server 2012 Datacenter Edition", true, L"(Build 9200)"},
        {"8.1", NtVersion(6, 3, 9600, Workstation), Intel, false, wskWindows81, L"Microsoft Windows 8.1 Professional",
         false, L"(Build 9600)"},
        {"Server 2012 R2", NtVersion(6, 3, 9600, Server), Intel, false, wskServer2012R2,
         L"Windows Server 2012 R2 Standard Edition", true, L"(Build 9600)"},
        {"10", NtVersion(10, 0, 19045, Workstation), Intel, false, wskWindows10, L"Microsoft Windows 10 Professional",
         false, L"(Build 19045)"},
        {"10, last build before 11", NtVersion(10, 0, 21999, Workstation), Intel, false, wskWindows10,
         L"Microsoft Windows 10 Professional", false, L"(Build 21999)"},
        {"11, first build", NtVersion(10, 0, 22000, Workstation), Intel, false, wskWindows11,
         L"Microsoft Windows 11 Professional", false, L"(Build 22000)"},
        {"11 Home", NtVersion(10, 0, 26100, Workstation, 0, VER_SUITE_PERSONAL), Intel, false, wskWindows11,
         L"Microsoft Windows 11 Home Edition", false, L"(Build 26100)"},
        {"Server 2016", NtVersion(10, 0, 14393, Server), Intel, false, wskServer2016,
         L"Windows Server 2016 Standard Edition", true, L"(Build 14393)"},
        {"Server 2019", NtVersion(10, 0, 17763, Server), Intel, false, wskServer2019,
         L"Windows Server 2019 Standard Edition", true, L"(Build 17763)"},
        {"Server 2022", NtVersion(10, 0, 20348, Server, 0, datacenter), Intel, false, wskServer2022,
         L"Windows Server 2022 Datacenter Edition", true, L"(Build 20348)"},
        {"Server 2025", NtVersion(10, 0, 26100, Server), Intel, false, wskServer2025,
         L"Windows Server 2025 Standard Edition", true, L"(Build 26100)"},
        {"a later Windows than the program knows", NtVersion(10, 1, 30000, Workstation), Intel, false, wskUnknown,
         L"Microsoft Windows 10.1 Professional", false, L"(Build 30000)"},
        {"NT 4 Workstation SP5", NtVersion(4, 0, 1381, Workstation, 5), Intel, false, wskWindowsNT,
         L"Microsoft Windows NT Workstation 4.0", false, L"Service Pack 5 (Build 1381)"},
        {"NT 4 Server Enterprise", NtVersion(4, 0, 1381, Server, 6, enterprise), Intel, false, wskWindowsNT,
         L"Microsoft Windows NT Server 4.0 Enterprise Edition", true, L"Service Pack 6 (Build 1381)"},
        {"NT 4 Server", NtVersion(4, 0, 1381, Server, 6), Intel, false, wskWindowsNT,
         L"Microsoft Windows NT Server 4.0", true, L"Service Pack 6 (Build 1381)"},
        {"95", Windows9xVersion(0, 950, L""), Intel, false, wskWindows95, L"Microsoft Windows 95 ", false, L""},
        {"95 OSR2 (B)", Windows9xVersion(0, 1111, L" B"), Intel, false, wskWindows95OSR2, L"Microsoft Windows 95 OSR2",
         false, L"B"},
        {"95 OSR2 (C)", Windows9xVersion(0, 1212, L" C"), Intel, false, wskWindows95OSR2, L"Microsoft Windows 95 OSR2",
         false, L"C"},
        {"98", Windows9xVersion(10, 1998, L" "), Intel, false, wskWindows98, L"Microsoft Windows 98 ", false, L""},
        {"98 SE", Windows9xVersion(10, 2222, L" A "), Intel, false, wskWindows98SE, L"Microsoft Windows 98 SE", false,
         L"A"},
        {"Millennium Edition", Windows9xVersion(90, 3000, L" "), Intel, false, wskWindowsME,
         L"Microsoft Windows Millennium Edition", false, L""},
    };
    TRegistrySandbox registry;
    TStandInMachine machine;
    for (const TCase& c : cases) {
        machine.Version = c.Version;
        machine.Architecture = c.Architecture;
        machine.ServerR2 = c.ServerR2;
        const TWindowsTypeEx info = Detect();
        EXPECT_EQ(info.SystemKind, c.Kind) << c.Name;
        EXPECT_EQ(info.FullName, c.FullName) << c.Name;
        EXPECT_EQ(info.ProductKind.IsServer, c.IsServer) << c.Name;
        EXPECT_EQ(info.ServicePackText, c.ServicePackText) << c.Name;
    }
}

TEST(WindowsType, Win32s) {
    TStandInMachine machine;
    machine.Version = Windows9xVersion(30, 0, L"");
    // The 9x report is reused with only its platform id changed to Win32s.
    machine.Version->Info.dwPlatformId = VER_PLATFORM_WIN32s;
    const TWindowsTypeEx info = Detect();
    EXPECT_EQ(info.SystemKind, wskWin32s);
    EXPECT_EQ(info.BaseName, L"Microsoft Win32s");
    EXPECT_EQ(info.FullName, L"Microsoft Win32s");
}

TEST(WindowsType, VersionBuildAndServicePackNumbers) {
    TStandInMachine machine;
    machine.Version = NtVersion(5, 1, 2600, Workstation, 3);
    // The service pack text joins wServicePackMajor and wServicePackMinor: 3 and 1 give "3.1".
    machine.Version->Info.wServicePackMinor = 1;
    const TWindowsTypeEx info = Detect();
    EXPECT_EQ(info.BaseName, L"Microsoft Windows XP");
    EXPECT_EQ(info.ProductKind.Edition, L"Professional");
    EXPECT_EQ(info.Version.Text, L"5.1");
    EXPECT_EQ(info.Version.Major, 5);
    EXPECT_EQ(info.Version.Minor, 1);
    EXPECT_EQ(info.Build, 2600);
    EXPECT_EQ(info.ServicePack.Text, L"3.1");
    EXPECT_EQ(info.ServicePack.Major, 3);
    EXPECT_EQ(info.ServicePack.Minor, 1);
    // ArchitectureQuestions counts calls to NativeProcessorArchitecture, so 0 shows that a 5.1
    // report never asks for the processor.
    EXPECT_EQ(machine.ArchitectureQuestions, 0) << "only Windows 5.2 asks for the processor";
}

TEST(WindowsType, NothingReportedLeavesTheRecordAlone) {
    TStandInMachine machine;
    // With no version reported, the record keeps the values it was given.
    machine.Version.reset();
    TWindowsTypeEx info;
    info.FullName = L"kept";
    info.SystemKind = wskWindows7;
    GetWindowsType(info);
    EXPECT_EQ(info.FullName, L"kept");
    EXPECT_EQ(info.SystemKind, wskWindows7);
}

TEST(WindowsType, ServicePack6aIsServicePack6WithItsHotfix) {
    TRegistrySandbox registry;
    TStandInMachine machine;
    machine.Version = NtVersion(4, 0, 1381, Workstation, 6);
    EXPECT_EQ(Detect().ServicePackText, L"Service Pack 6 (Build 1381)");

    // A Q246009 hotfix value of "1" under that key turns service pack 6 on NT 4 into "6a".
    RegWriteString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Hotfix\\Q246009",
                   L"Installed", L"1");
    EXPECT_EQ(Detect().ServicePackText, L"Service Pack 6a (Build 1381)");
    lstrcpyW(machine.Version->Info.szCSDVersion, L"service pack 6");
    EXPECT_EQ(Detect().ServicePackText, L"Service Pack 6a (Build 1381)") << "the name in any letter case";
    // Only NT 4 has its build cut to the low 16 bits.
    machine.Version = NtVersion(5, 0, 0x10893, Workstation, 6);
    // 0x10893 is 67731. On 5.0 the full build is shown; on NT 4 only the low 16 bits would be
    // kept, 0x0893, which is 2195.
    EXPECT_EQ(Detect().ServicePackText, L"Service Pack 6 (Build 67731)");
}

// Without the extended structure, the edition comes from the ProductType value. WinNT gives
// Workstation, LanmanNT gives Server and SERVERNT gives Advanced Server. Any other value, or none,
// leaves the edition empty, hence the double space in the name.
TEST(WindowsType, WithoutTheExtendedInformationTheEditionComesFromTheProductOptions) {
    struct TCase {
        const wchar_t* ProductType;  // null: no value
        std::wstring FullName;
        bool IsServer;
    };
    const TCase cases[] = {
        {L"WinNT", L"Microsoft Windows NT Workstation 4.0 ", false},
        {L"LanmanNT", L"Microsoft Windows NT Server 4.0 ", true},
        {L"SERVERNT", L"Microsoft Windows NT Advanced Server 4.0 ", true},
        {L"Other", L"Microsoft Windows NT  4.0 ", false},
        {nullptr, L"Microsoft Windows NT  4.0 ", false},
    };
    TStandInMachine machine;
    for (const TCase& c : cases) {
        // A fresh sandbox for each case, so a value written by an earlier case is gone for the
        // case with no value.
        TRegistrySandbox registry;
        if (c.ProductType)
            RegWriteString(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\ProductOptions", L"ProductType",
                           c.ProductType);
        machine.Version = NtVersion(4, 0, 1381, 0, 0);
        // With Extended false, the product type and suite mask in the structure are not consulted,
        // and the name depends on the registry alone.
        machine.Version->Extended = false;
        lstrcpyW(machine.Version->Info.szCSDVersion, L"Service Pack 3");
        const TWindowsTypeEx info = Detect();
        // The product type, or "(none)", labels any failed expectation.
        const std::string name = testing::PrintToString(c.ProductType ? c.ProductType : L"(none)");
        EXPECT_EQ(info.SystemKind, wskWindowsNT) << name;
        EXPECT_EQ(info.FullName, c.FullName) << name;
        EXPECT_EQ(info.ProductKind.IsServer, c.IsServer) << name;
        EXPECT_EQ(info.ServicePackText, L"Service Pack 3 (Build 1381)") << name;
    }
}

TEST(WindowsType, BitTest) {
    // IsBitSet(value, bit) tests one bit: 0x200 has only bit 9 set. The sign bit is bit 31, set in
    // -1 and clear in 0x7FFFFFFF.
    EXPECT_TRUE(IsBitSet(0x200, 9));
    EXPECT_FALSE(IsBitSet(0x200, 8));
    EXPECT_FALSE(IsBitSet(0x200, 10));
    EXPECT_TRUE(IsBitSet(1, 0));
    EXPECT_FALSE(IsBitSet(0, 0));
    EXPECT_TRUE(IsBitSet(-1, 31));
    EXPECT_FALSE(IsBitSet(0x7FFFFFFF, 31));
}

// ---- The system's own answers

TEST(WindowsVersionFacts, TheSystemsAnswers) {
    OSVERSIONINFOEXW expected{};
    expected.dwOSVersionInfoSize = sizeof(expected);
    ASSERT_TRUE(GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&expected)));
    const std::optional<TWindowsVersionInfo> reported = SystemFacts().WindowsVersion();
    ASSERT_TRUE(reported.has_value());
    EXPECT_TRUE(reported->Extended);
    EXPECT_EQ(reported->Info.dwMajorVersion, expected.dwMajorVersion);
    EXPECT_EQ(reported->Info.dwMinorVersion, expected.dwMinorVersion);
    EXPECT_EQ(reported->Info.dwBuildNumber, expected.dwBuildNumber);
    EXPECT_EQ(reported->Info.wProductType, expected.wProductType);
    // The test expects the system it runs on not to report itself as Server R2.
    EXPECT_FALSE(SystemFacts().IsServerR2());

    // Wine passes for a Windows that the detection knows by name.
    TWindowsTypeEx info;
    GetWindowsType(info);
    EXPECT_NE(info.SystemKind, wskUnknown) << testing::PrintToString(info.FullName);
    // The full name must start with the base name followed by one space.
    EXPECT_EQ(info.FullName.substr(0, info.BaseName.size() + 1), info.BaseName + L" ");
}

TEST(WindowsVersionFacts, NativeProcessorWhereTheSystemCanTellIt) {
    wchar_t folder[MAX_PATH];
    // GetSystemWow64DirectoryW succeeds only on 64-bit Windows, so that result sets the expected
    // native processor.
    const bool has64BitWindows = GetSystemWow64DirectoryW(folder, MAX_PATH) != 0;
    EXPECT_EQ(SystemFacts().NativeProcessorArchitecture(), has64BitWindows ? Amd64 : Intel);

    // The set is default-constructed without GetNativeSystemInfo, and then the answer falls back
    // to Intel. It is uninstalled with nullptr before the local object goes away.
    const TLaterSystemFunctions windows2000;  // without GetNativeSystemInfo
    SetLaterSystemFunctions(&windows2000);
    EXPECT_EQ(SystemFacts().NativeProcessorArchitecture(), Intel);
    SetLaterSystemFunctions(nullptr);
}

TEST(WindowsVersionFacts, TheProgramIsToldWhichWindowsItRunsOn) {
    // Wine reports the version that its per-program setting names, and, as Windows 8.1 and later
    // do, Windows 8 to a program whose manifest does not declare the later systems.
    const std::wstring setting = L"Software\\Wine\\AppDefaults\\fixture_windows_kind.exe";
    // Each Wine version setting is paired with the kind the child program must detect. Settings
    // after 8 still check the child's own answers.
    const std::pair<const wchar_t*, TWindowsSystemKind> cases[] = {
        {L"winxp", wskWindowsXP},       {L"vista", wskVista},         {L"win2003", wskServer2003},
        {L"win81", wskWindows81},       {L"win10", wskWindows10}};
    for (const auto& [version, kind] : cases) {
        // The per-program setting is rewritten before each child starts. The child's exit code
        // carries the kind it detected.
        RegWriteString(HKEY_CURRENT_USER, setting, L"Version", version);
        TChildProcess program(TestBinDir() + L"\\tests\\fixture_windows_kind.exe");
        EXPECT_EQ(program.WaitForExit(), std::optional<DWORD>(kind)) << testing::PrintToString(version);
    }
    // The setting is removed from the user's registry after all the cases.
    DeleteRegistryTree(HKEY_CURRENT_USER, setting, setting);
}

}  // namespace
