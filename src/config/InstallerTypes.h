// The shared vocabulary of the setup: actions, wizard pages, operation types and install
// events, their text forms in params.xml and the constant texts indexed by them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

enum TInstallActionType : std::uint8_t { iatUnknown, iatInstall, iatRepair, iatUninstall };

enum TInstallEventType : std::uint8_t {
    ietUnknown, ietOnBeforeInstall, ietOnAfterInstall, ietOnBeforeUninstall,
    ietOnAfterUninstall, ietOnBeforeRepair, ietOnAfterRepair
};

enum TWizardPages : std::uint8_t {
    wpNone, wpWelcome, wpWaiting, wpActionSelect, wpComponents, wpComponentsRepair,
    wpComponentsUninstall, wpLicense, wpDirectorySelect, wpOptions, wpComponentsInUse,
    wpProgressInstall, wpProgressUninstall, wpProgressRepair, wpResult
};

enum TOperationType : std::uint8_t {
    otNone, otDatabase, otInstantClient,
    otFirstARM, otSecondARM, otThirdARM, otARM4, otARM5, otARM6, otARM7,
    otFirstScheme, otSecondScheme, otThirdScheme, otScheme4, otScheme5,
    otVideo1, otVideo2, otVideo3, otVideo4, otVideo5
};
constexpr int OperationTypeCount = otVideo5 + 1;
// GetComponentType's answer for an object that is no component.
constexpr int NoOperationType = OperationTypeCount;

// A set of operation types; bit n stands for type n.
class TOperationsTypeSet {
public:
    constexpr TOperationsTypeSet() = default;
    constexpr explicit TOperationsTypeSet(std::uint32_t bits) : FBits(bits) {}
    constexpr TOperationsTypeSet(std::initializer_list<TOperationType> types) {
        for (TOperationType t : types) Include(t);
    }
    static constexpr TOperationsTypeSet Range(TOperationType first, TOperationType last) {
        TOperationsTypeSet set;
        for (int t = first; t <= last; ++t) set.Include(static_cast<TOperationType>(t));
        return set;
    }
    constexpr void Include(TOperationType t) { FBits |= 1u << t; }
    constexpr bool Contains(TOperationType t) const { return (FBits >> t) & 1u; }
    constexpr bool Empty() const { return FBits == 0; }
    constexpr bool Intersects(TOperationsTypeSet other) const { return (FBits & other.FBits) != 0; }
    constexpr std::uint32_t Bits() const { return FBits; }
    constexpr bool operator==(const TOperationsTypeSet&) const = default;

private:
    std::uint32_t FBits = 0;
};

constexpr TOperationsTypeSet ArmTypeRange = TOperationsTypeSet::Range(otFirstARM, otARM7);
constexpr TOperationsTypeSet SchemeTypeRange = TOperationsTypeSet::Range(otFirstScheme, otScheme5);
constexpr TOperationsTypeSet VideoTypeRange = TOperationsTypeSet::Range(otVideo1, otVideo5);

// Names of the enumeration values, in ordinal order: their text form in params.xml.
using TEnumNames = std::vector<std::wstring>;
const TEnumNames& InstallActionTypeNames();
const TEnumNames& InstallEventTypeNames();
const TEnumNames& WizardPageNames();
const TEnumNames& OperationTypeNames();
const TEnumNames& BooleanNames();

// "OnBeforeInstall" for ietOnBeforeInstall: the value name without its prefix.
std::wstring InstallEventName(TInstallEventType event);

// The action as a noun ("Встановлення", ...); empty for iatUnknown.
const std::wstring& InstallActionCaption(TInstallActionType action);
// " закінчено успішно" / " закінчено невдало".
const std::wstring& SuccessCaption(bool success);
// "XE" / "SE".
const std::wstring& ServerEditionName(bool isServerXE);
// Progress text and percentage of an event script.
const std::wstring& InstallEventCaption(TInstallEventType event);
int InstallEventPercent(TInstallEventType event);

// The Oracle installer's processes and the Oracle service name patterns.
extern const std::array<const wchar_t*, 2> OracleInstallerProcesses;
extern const std::array<const wchar_t*, 3> OracleServiceNames;
