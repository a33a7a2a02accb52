/*
 * Holds the name tables for the enumerations and the user-facing captions, each a function-local
 * static built on first use. The event names and the caption and percent tables are indexed by the
 * enum value, so an entry's position is the value it stands for. A value outside a table raises
 * std::out_of_range through at().
 */
#include "config/InstallerTypes.h"

const TEnumNames& InstallActionTypeNames() {
    static const TEnumNames names{L"iatUnknown", L"iatInstall", L"iatRepair", L"iatUninstall"};
    return names;
}

const TEnumNames& InstallEventTypeNames() {
    static const TEnumNames names{L"ietUnknown",          L"ietOnBeforeInstall",  L"ietOnAfterInstall",
                                  L"ietOnBeforeUninstall", L"ietOnAfterUninstall", L"ietOnBeforeRepair",
                                  L"ietOnAfterRepair"};
    return names;
}

const TEnumNames& WizardPageNames() {
    static const TEnumNames names{
        L"wpNone",           L"wpWelcome",          L"wpWaiting",          L"wpActionSelect",
        L"wpComponents",     L"wpComponentsRepair", L"wpComponentsUninstall", L"wpLicense",
        L"wpDirectorySelect", L"wpOptions",         L"wpComponentsInUse",  L"wpProgressInstall",
        L"wpProgressUninstall", L"wpProgressRepair", L"wpResult"};
    return names;
}

const TEnumNames& OperationTypeNames() {
    static const TEnumNames names{
        L"otNone",        L"otDatabase",     L"otInstantClient", L"otFirstARM", L"otSecondARM",
        L"otThirdARM",    L"otARM4",         L"otARM5",          L"otARM6",     L"otARM7",
        L"otFirstScheme", L"otSecondScheme", L"otThirdScheme",   L"otScheme4",  L"otScheme5",
        L"otVideo1",      L"otVideo2",       L"otVideo3",        L"otVideo4",   L"otVideo5"};
    return names;
}

const TEnumNames& BooleanNames() {
    // False comes first, so a bool used as an index picks its own name.
    static const TEnumNames names{L"False", L"True"};
    return names;
}

std::wstring InstallEventName(TInstallEventType event) {
    // Drops the three-letter prefix: ietOnBeforeInstall gives OnBeforeInstall.
    return InstallEventTypeNames().at(event).substr(3);
}

const std::wstring& InstallActionCaption(TInstallActionType action) {
    static const std::array<std::wstring, 4> captions{L"", L"Встановлення", L"Відновлення", L"Видалення"};
    // iatUnknown gets an empty caption, and any value outside 0 to 3 raises std::out_of_range.
    return captions.at(action);
}

const std::wstring& SuccessCaption(bool success) {
    // Both texts begin with a space, so they read on from a caption placed before them.
    static const std::wstring failed = L" закінчено невдало", succeeded = L" закінчено успішно";
    return success ? succeeded : failed;
}

const std::wstring& ServerEditionName(bool isServerXE) {
    static const std::wstring se = L"SE", xe = L"XE";
    return isServerXE ? xe : se;
}

const std::wstring& InstallEventCaption(TInstallEventType event) {
    static const std::array<std::wstring, 7> captions{
        L"",
        L"Підготовка налаштувань встановлення",
        L"Додаткова реєстрація компонентів",
        L"Підготовка налаштувань видалення",
        L"Додаткове видалення компонентів",
        L"Підготовка до відновлення",
        L"Завершення відновлення"};
    return captions.at(event);
}

int InstallEventPercent(TInstallEventType event) {
    // By position in the event table, each Before event gives 5 and each After event gives 100;
    // ietUnknown gives 0.
    static const std::array<int, 7> percents{0, 5, 100, 5, 100, 5, 100};
    return percents.at(event);
}

// The service names still hold %ORACLE_HOME_NAME% and %SID% placeholders, which are not expanded
// in this file.
const std::array<const wchar_t*, 2> OracleInstallerProcesses{L"oui.exe", L"javaw.exe"};
const std::array<const wchar_t*, 3> OracleServiceNames{
    L"Oracle%ORACLE_HOME_NAME%TNSListener", L"OracleJobScheduler%SID%", L"OracleService%SID%"};
