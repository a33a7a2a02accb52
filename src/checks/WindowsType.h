// The Windows the setup runs on, by name, edition, version and service pack: what the server's
// system check judges and names in its reason.
#pragma once

#include <cstdint>
#include <string>

// The Windows releases the detection tells apart; the order is the product's own numbering, and a
// server edition that needs more than Windows 2000 needs a kind of wskWindows2000 or later.
enum TWindowsSystemKind : std::uint8_t {
    wskUnknown, wskWin32s, wskWindows95, wskWindows95OSR2, wskWindowsNT, wskWindows98, wskWindows98SE,
    wskWindowsME, wskWindows2000, wskWindowsXP, wskWindowsXP64, wskServer2003, wskServer2003R2,
    wskVista, wskServer2008, wskServer2008R2, wskWindows7,
    wskWindows8, wskServer2012, wskWindows81, wskServer2012R2,
    wskWindows10, wskWindows11, wskServer2016, wskServer2019, wskServer2022, wskServer2025
};

struct TWindowsProductKind {
    std::wstring Edition;  // "Professional", "Enterprise Edition", ...
    bool IsServer = false;
};

struct TWindowsProductVersion {
    std::wstring Text;  // "<major>.<minor>"
    int Major = 0;
    int Minor = 0;
};

struct TWindowsTypeEx {
    std::wstring FullName;  // the base name, a blank and the edition
    std::wstring BaseName;  // "Microsoft Windows XP"
    TWindowsProductKind ProductKind;
    TWindowsSystemKind SystemKind = wskUnknown;
    TWindowsProductVersion Version;
    int Build = 0;
    std::wstring ServicePackText;  // "Service Pack 3 (Build 2600)"
    TWindowsProductVersion ServicePack;
};

// Fills info from the system facts' version information; leaves it untouched when the system
// gives none.
void GetWindowsType(TWindowsTypeEx& info);

// Whether bit number bit (0 the lowest) of value is set.
constexpr bool IsBitSet(int value, std::uint8_t bit) { return (static_cast<unsigned>(value) >> bit) & 1u; }
