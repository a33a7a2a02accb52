/*
 * Works out which Windows the setup runs on from the version information the system facts report,
 * and fills a TWindowsTypeEx with the kind, base and full name, edition, version, build and
 * service pack. GetWindowsType fills in the numbers first and then hands off by platform. Win32s
 * is named directly. The 9x family is named by its minor version and service-pack letter. NT is
 * named by NameNtRelease, gets an edition from either the suite mask or the stored product
 * options, and gets a service-pack text. Everything goes into a local record that replaces the
 * caller's only at the end.
 */
#include "checks/WindowsType.h"

#include <windows.h>

#include <optional>

#include "util/RegistryValues.h"
#include "util/SystemFacts.h"
#include "util/Text.h"

namespace {

// Bits of the suite mask.
constexpr std::uint8_t SmallBusinessBit = 0, EnterpriseBit = 1, SmallBusinessRestrictedBit = 5, DatacenterBit = 7,
                       PersonalBit = 9, WebBit = 10;

// Joins the two numbers with a dot and no padding: 6 and 1 give "6.1", 4 and 90 give "4.90".
std::wstring VersionText(int major, int minor) { return std::to_wstring(major) + L"." + std::to_wstring(minor); }

// The NT releases from Vista on, told apart by the product type and, within one version, by the
// first build of each; the last entry that matches names the system.
struct TNtRelease {
    DWORD Major, Minor;
    // True matches only VER_NT_WORKSTATION systems; false matches servers and domain controllers
    // alike.
    bool Workstation;
    // The lowest build the entry applies to; 0 lets it match any build of its version, so a later
    // entry with a higher build can take over.
    DWORD FirstBuild;
    TWindowsSystemKind Kind;
    const wchar_t* BaseName;
};

// Within one version and product type, rows with higher first builds must come later, since
// NameNtRelease keeps the last match. A 10.0 workstation of build 22621 matches both the Windows
// 10 and Windows 11 rows and ends as Windows 11; a server of build 19041 matches 2016 and 2019 and
// ends as Server 2019.
const TNtRelease NtReleases[] = {
    {6, 0, true, 0, wskVista, L"Microsoft Windows Vista"},
    {6, 0, false, 0, wskServer2008, L"Microsoft Windows Server 2008"},
    {6, 1, false, 0, wskServer2008R2, L"Windows Server 2008 R2"},
    {6, 1, true, 0, wskWindows7, L"Microsoft Windows 7"},
    {6, 2, true, 0, wskWindows8, L"Microsoft Windows 8"},
    {6, 2, false, 0, wskServer2012, L"Windows Server 2012"},
    {6, 3, true, 0, wskWindows81, L"Microsoft Windows 8.1"},
    {6, 3, false, 0, wskServer2012R2, L"Windows Server 2012 R2"},
    {10, 0, true, 0, wskWindows10, L"Microsoft Windows 10"},
    {10, 0, true, 22000, wskWindows11, L"Microsoft Windows 11"},
    {10, 0, false, 0, wskServer2016, L"Windows Server 2016"},
    {10, 0, false, 17763, wskServer2019, L"Windows Server 2019"},
    {10, 0, false, 20348, wskServer2022, L"Windows Server 2022"},
    {10, 0, false, 26100, wskServer2025, L"Windows Server 2025"},
};

// Names Windows 95, 98 or Me from the minor version and the second character of the service-pack
// text; the edition is set only for OSR2 or SE. Any other 4.x minor version leaves the kind
// wskUnknown and the base name empty.
void DescribeWindows9x(const OSVERSIONINFOEXW& version, TWindowsTypeEx& info) {
    info.ServicePackText = version.szCSDVersion;
    const wchar_t release = version.szCSDVersion[1];  // "C" for OSR2, "A" for Second Edition
    std::wstring edition;
    if (version.dwMajorVersion == 4 && version.dwMinorVersion == 0) {
        // Either a "B" or a "C" release letter counts as OSR2.
        const bool osr2 = release == L'C' || release == L'B';
        info.SystemKind = osr2 ? wskWindows95OSR2 : wskWindows95;
        info.BaseName = L"Microsoft Windows 95";
        if (osr2) edition = L"OSR2";
    } else if (version.dwMajorVersion == 4 && version.dwMinorVersion == 10) {
        const bool secondEdition = release == L'A';
        info.SystemKind = secondEdition ? wskWindows98SE : wskWindows98;
        info.BaseName = L"Microsoft Windows 98";
        if (secondEdition) edition = L"SE";
    } else if (version.dwMajorVersion == 4 && version.dwMinorVersion == 90) {
        info.SystemKind = wskWindowsME;
        info.BaseName = L"Microsoft Windows Millennium Edition";
    }
    info.ProductKind.Edition = edition;
    // Windows Me gets its base name alone; the others get the base name, a blank and the edition,
    // which is empty for plain 95 and 98.
    info.FullName = info.SystemKind == wskWindowsME ? info.BaseName : info.BaseName + L" " + edition;
}

// Sets only the kind and the base name; versions up to 5.2 are told apart by hand, later ones
// through NtReleases.
void NameNtRelease(const OSVERSIONINFOEXW& version, WORD architecture, TWindowsTypeEx& info) {
    const auto name = [&info](TWindowsSystemKind kind, const wchar_t* baseName) {
        info.SystemKind = kind;
        info.BaseName = baseName;
    };
    const DWORD major = version.dwMajorVersion, minor = version.dwMinorVersion;
    const bool workstation = version.wProductType == VER_NT_WORKSTATION;
    // Every NT up to version 4 is one kind, whatever its minor version.
    if (major <= 4) {
        name(wskWindowsNT, L"Microsoft Windows NT");
    } else if (major == 5 && minor == 0) {
        name(wskWindows2000, L"Microsoft Windows 2000");
    } else if (major == 5 && minor == 1) {
        name(wskWindowsXP, L"Microsoft Windows XP");
    } else if (major == 5 && minor == 2) {
        // 5.2 covers three products: the R2 check comes first, then a workstation on an AMD64
        // processor is XP x64, and anything else is Server 2003.
        if (SystemFacts().IsServerR2())
            name(wskServer2003R2, L"Microsoft Windows Server 2003 R2");
        else if (workstation && architecture == PROCESSOR_ARCHITECTURE_AMD64)
            name(wskWindowsXP64, L"Microsoft Windows XP Professional x64 Edition");
        else
            name(wskServer2003, L"Microsoft Windows Server 2003 family");
    } else {
        // There is no break, so each matching row overwrites the previous one. A version with no
        // row keeps wskUnknown and is named from info.Version.Text below, which GetWindowsType
        // fills before calling in.
        for (const TNtRelease& release : NtReleases)
            if (release.Major == major && release.Minor == minor && release.Workstation == workstation &&
                version.dwBuildNumber >= release.FirstBuild)
                name(release.Kind, release.BaseName);
        // A later Windows than this program knows is named by its version, so that a reason quoting it says which.
        if (info.SystemKind == wskUnknown) info.BaseName = L"Microsoft Windows " + info.Version.Text;
    }
}

// The datacenter bit is checked before the enterprise bit, so a mask with both counts as
// Datacenter. DescribeWindowsNT passes a real architecture only for 5.2, so servers of later
// versions reach the generic names at the end.
std::wstring ServerEdition(const OSVERSIONINFOEXW& version, WORD architecture, std::wstring& baseName) {
    const bool datacenter = IsBitSet(version.wSuiteMask, DatacenterBit);
    const bool enterprise = IsBitSet(version.wSuiteMask, EnterpriseBit);
    if (version.dwMajorVersion <= 4) return enterprise ? L"Server 4.0 Enterprise Edition" : L"Server 4.0";
    if (version.dwMajorVersion == 5 && version.dwMinorVersion == 0) {
        // Replaces the caller's base name so the full name reads as the server family rather than
        // Windows 2000.
        baseName = L"Microsoft Windows Server 2000 family";
        return datacenter ? L"Datacenter Server" : enterprise ? L"Advanced Server" : L"Server";
    }
    // Windows Server 2003 and later.
    if (architecture == PROCESSOR_ARCHITECTURE_IA64) {
        if (datacenter) return L"Datacenter Edition for Itanium-based Systems";
        // An Itanium server with neither bit set gets an empty edition.
        return enterprise ? L"Enterprise Edition for Itanium-based Systems" : L"";
    }
    if (architecture == PROCESSOR_ARCHITECTURE_AMD64) {
        if (datacenter) return L"Datacenter x64 Edition";
        return enterprise ? L"Enterprise x64 Edition" : L"Standard x64 Edition";
    }
    // The remaining bits are tried in this order, so a mask with both the web and the
    // small-business bit reads as Web Edition; with none of them the edition is Standard.
    if (datacenter) return L"Datacenter Edition";
    if (enterprise) return L"Enterprise Edition";
    if (IsBitSet(version.wSuiteMask, WebBit)) return L"Web Edition";
    if (IsBitSet(version.wSuiteMask, SmallBusinessBit)) return L"Small Business Server";
    if (IsBitSet(version.wSuiteMask, SmallBusinessRestrictedBit)) return L"Small Business Server ( Restricted )";
    return L"Standard Edition";
}

// The edition by the product type and suite mask of the extended version information; may turn
// the base name of Windows 2000 into that of its server family.
TWindowsProductKind ReportedEdition(const OSVERSIONINFOEXW& version, WORD architecture, std::wstring& baseName) {
    if (version.wProductType == VER_NT_WORKSTATION) {
        // Only 5.2 can get here with AMD64, so this is the XP x64 case.
        if (architecture == PROCESSOR_ARCHITECTURE_AMD64) return {};  // XP x64: the base name says it all
        if (version.dwMajorVersion == 4) return {L"Workstation 4.0"};
        // Every later workstation is Home Edition or Professional by the personal bit alone.
        return {IsBitSet(version.wSuiteMask, PersonalBit) ? L"Home Edition" : L"Professional"};
    }
    // Any other product type gets an empty edition and is not marked as a server.
    if (version.wProductType != VER_NT_SERVER && version.wProductType != VER_NT_DOMAIN_CONTROLLER) return {};
    return {ServerEdition(version, architecture, baseName), true};
}

// The edition of a system without the extended version information, from the product options.
TWindowsProductKind StoredEdition(const OSVERSIONINFOEXW& version) {
    // The value is upper-cased before comparing, and a missing value reads as empty; that matches
    // none of the three and leaves the edition empty before the version is appended.
    const std::wstring productType = UpperCaseOrdinal(
        QueryRegistryString(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\ProductOptions", L"ProductType")
            .value_or(L""));
    TWindowsProductKind kind;
    if (productType == L"WINNT")
        kind.Edition = L"Workstation";
    else if (productType == L"LANMANNT")
        kind = {L"Server", true};
    else if (productType == L"SERVERNT")
        kind = {L"Advanced Server", true};
    // Every branch, matched or not, gets the version with a blank on each side: "LANMANNT" on 4.0
    // gives "Server 4.0 ".
    kind.Edition += L" " + VersionText(version.dwMajorVersion, version.dwMinorVersion) + L" ";
    return kind;
}

std::wstring NtServicePackText(const OSVERSIONINFOEXW& version) {
    const std::wstring servicePack = version.szCSDVersion;
    // Only NT 4 with exactly Service Pack 6, compared by SameText, gets the hotfix test; its build
    // is the low 16 bits of the build number.
    if (version.dwMajorVersion == 4 && SameText(servicePack, L"Service Pack 6")) {
        // Service Pack 6a is Service Pack 6 with this hotfix.
        const std::wstring build = std::to_wstring(version.dwBuildNumber & 0xFFFF);
        if (RegistryKeyExists(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Hotfix\\Q246009"))
            return L"Service Pack 6a (Build " + build + L")";
        return servicePack + L" (Build " + build + L")";
    }
    // "Service Pack 3" on build 2600 gives "Service Pack 3 (Build 2600)"; with no service pack the
    // text starts with a blank, which GetWindowsType trims.
    return servicePack + L" (Build " + std::to_wstring(version.dwBuildNumber) + L")";
}

void DescribeWindowsNT(const TWindowsVersionInfo& reported, TWindowsTypeEx& info) {
    const OSVERSIONINFOEXW& version = reported.Info;
    // The processor tells only XP x64 from Server 2003 apart; 64-bit editions of later versions
    // keep the names of their 32-bit ones.
    const WORD architecture = version.dwMajorVersion == 5 && version.dwMinorVersion == 2
                                  ? SystemFacts().NativeProcessorArchitecture()
                                  : PROCESSOR_ARCHITECTURE_INTEL;
    // Naming comes first because the edition step may replace the base name of a Windows 2000
    // server, and the full name is built from the final base name.
    NameNtRelease(version, architecture, info);
    // With extended information the product type and suite mask decide; otherwise the edition is
    // read from the product options in the registry.
    info.ProductKind =
        reported.Extended ? ReportedEdition(version, architecture, info.BaseName) : StoredEdition(version);
    info.ServicePackText = NtServicePackText(version);
    info.FullName = info.BaseName + L" " + info.ProductKind.Edition;
}

}  // namespace

void GetWindowsType(TWindowsTypeEx& info) {
    const std::optional<TWindowsVersionInfo> reported = SystemFacts().WindowsVersion();
    if (!reported) return;
    const OSVERSIONINFOEXW& version = reported->Info;
    TWindowsTypeEx found;
    const int major = static_cast<int>(version.dwMajorVersion), minor = static_cast<int>(version.dwMinorVersion);
    found.Version = {VersionText(major, minor), major, minor};
    found.Build = static_cast<int>(version.dwBuildNumber);
    // The service pack as numbers from its major and minor fields: major 3, minor 0 gives "3.0".
    found.ServicePack = {VersionText(version.wServicePackMajor, version.wServicePackMinor), version.wServicePackMajor,
                         version.wServicePackMinor};
    // An unknown platform id leaves the record with only its numbers filled and the kind
    // wskUnknown.
    switch (version.dwPlatformId) {
        case VER_PLATFORM_WIN32s:
            found.SystemKind = wskWin32s;
            found.BaseName = found.FullName = L"Microsoft Win32s";
            break;
        case VER_PLATFORM_WIN32_WINDOWS: DescribeWindows9x(version, found); break;
        case VER_PLATFORM_WIN32_NT: DescribeWindowsNT(*reported, found); break;
    }
    // Trimmed once here for every platform.
    found.ServicePackText = TrimText(found.ServicePackText);
    info = std::move(found);
}
