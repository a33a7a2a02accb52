/*
 * Builds every path and command line of the standard-edition install by joining strings: medium
 * paths on SetupDir, log paths on LogFolder and home paths on OracleHome, none checked for
 * existence. The command builders combine these paths, quoting the medium's programs and files and
 * leaving the home bare, so IsUsableOracleHome is what keeps those lines parseable.
 */
#include "engines/StandardServerFiles.h"

#include <cwctype>
#include <string_view>

#include "util/FileSystem.h"

namespace {

std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

// Oracle's installer, from the medium or from the Oracle home, and its switches for a silent run
// that returns when the installation is complete.
const wchar_t* const SilentSwitches = L" -silent -noconsole -force -nontw32FoldersActions -waitforcompletion";

}  // namespace

// Only the year is padded: 12 November 2003 at 14:30:45 gives 12, 11, 03, 14, 30 and 45, that is
// "121103143045".
std::wstring ToolLogStamp(const SYSTEMTIME& time) {
    const auto number = [](int value) { return std::to_wstring(value); };
    const int year = time.wYear % 100;
    return number(time.wDay) + number(time.wMonth) + (year < 10 ? L"0" : L"") + number(year) + number(time.wHour) +
           number(time.wMinute) + number(time.wSecond);
}

// The names are built, not looked up, in this order: home name "OraDb10g_home1" and SID "ORCL"
// give "OracleOraDb10g_home1TNSListener", "OracleJobSchedulerORCL" and "OracleServiceORCL".
std::vector<std::wstring> StandardServerServices(const std::wstring& homeName, const std::wstring& sid) {
    return {L"Oracle" + homeName + L"TNSListener", L"OracleJobScheduler" + sid, L"OracleService" + sid};
}

bool IsUsableOracleHome(const std::wstring& home) {
    // An empty string gets drive '\0', which fails the range test below, so home[0] is never read
    // on it.
    const wchar_t drive = home.empty() ? L'\0' : static_cast<wchar_t>(towupper(home[0]));
    // A drive letter of either case, ":\" and at least one more character; "C:\" alone is refused.
    if (home.size() <= 3 || drive < L'A' || drive > L'Z' || home.compare(1, 2, L":\\") != 0) return false;
    // The scan starts at the backslash after the colon, so any later colon is refused; c <= ' '
    // catches blanks and control characters.
    for (const wchar_t c : home.substr(2))
        if (c <= L' ' || std::wstring_view(L"&|<>^%()\"*?:").find(c) != std::wstring_view::npos) return false;
    // An empty folder name such as "C:\Oracle\\db" is refused; "C:\Oracle\db10g" passes every
    // test.
    return home.find(L"\\\\") == std::wstring::npos;
}

// --- The medium --------------------------------------------------------------------------

std::vector<std::wstring> TStandardServerFiles::InstallerFiles(const std::wstring& iniFileName) const {
    // CheckMedium appends the template and NetCA's response file to this list.
    return {MediumInstaller(), OuiResponseFile(iniFileName), ProductList(), DbcaResponseTemplate()};
}

std::wstring TStandardServerFiles::MediumInstaller() const { return Medium(L"files\\oracle\\database\\setup.exe"); }

std::wstring TStandardServerFiles::OuiResponseFile(const std::wstring& iniFileName) const {
    return Medium(L"Files\\responce\\" + iniFileName);
}

std::wstring TStandardServerFiles::ProductList() const {
    return Medium(L"files\\oracle\\database\\stage\\products.xml");
}

std::wstring TStandardServerFiles::DbcaResponseTemplate() const { return Medium(L"files\\responce\\DBCA.rsp"); }

std::wstring TStandardServerFiles::DatabaseTemplate(const std::wstring& templateFileName) const {
    return Medium(L"files\\templates\\" + templateFileName);
}

std::wstring TStandardServerFiles::NetCaResponseTemplate() const { return Medium(L"\\files\\responce\\netca.rsp"); }

std::wstring TStandardServerFiles::DeviceConsole() const { return Medium(L"files\\utils\\devcon.exe"); }

// --- The log folder ----------------------------------------------------------------------

std::wstring TStandardServerFiles::InstallMonitorFile(const SYSTEMTIME& now) const {
    // LogFolder is joined directly, so it must end with a separator, as TServerInstall::Files()
    // ensures.
    return FPlaces.LogFolder + L"MonitorLog" + ToolLogStamp(now) + L".log";
}

std::wstring TStandardServerFiles::UninstallMonitorFile() const {
    return FPlaces.LogFolder + L"ServerUninstallMonitorLog.txt";
}

std::wstring TStandardServerFiles::DbcaResponseCopy() const { return FPlaces.LogFolder + L"DBCA.rsp"; }

std::wstring TStandardServerFiles::DbcaOutput() const { return FPlaces.LogFolder + L"DBCA_OUTPUT.log"; }

std::wstring TStandardServerFiles::NetCaLog(const SYSTEMTIME& now) const {
    return IncludeTrailingBackslash(FPlaces.LogFolder) + L"NetCA" + ToolLogStamp(now) + L".log";
}

// --- The Oracle home ---------------------------------------------------------------------

std::wstring TStandardServerFiles::DatabaseTemplateCopy(const std::wstring& templateFileName) const {
    return Home(L"assistants\\dbca\\templates\\" + templateFileName);
}

std::wstring TStandardServerFiles::DbcaLog() const {
    return Home(L"cfgtoollogs\\dbca\\" + FPlaces.Sid + L"\\" + FPlaces.Sid + L".log");
}

std::wstring TStandardServerFiles::NetCaResponseCopy() const { return Home(L"\\NETWORK\\install\\netca.rsp"); }

std::wstring TStandardServerFiles::SqlNetOra() const { return Home(L"NETWORK\\ADMIN\\sqlnet.ora"); }

// --- Command lines -----------------------------------------------------------------------

std::wstring TStandardServerFiles::DisableNetworkCommand() const {
    // devcon acts on every device of setup class net whose hardware ID begins with pci\.
    return Quoted(DeviceConsole()) + L" disable =net pci\\*";
}

std::wstring TStandardServerFiles::EnableNetworkCommand() const {
    return Quoted(DeviceConsole()) + L" enable =net pci\\*";
}

std::wstring TStandardServerFiles::OuiInstallCommand(const std::wstring& monitorFile,
                                                     const std::wstring& iniFileName) const {
    return Quoted(MediumInstaller()) + SilentSwitches + L" -monitorFile " + Quoted(monitorFile) + L" -responsefile " +
           Quoted(OuiResponseFile(iniFileName)) + L" FROM_LOCATION=" + Quoted(ProductList()) +
           L" ORACLE_HOME_NAME=" + FPlaces.HomeName + L" ORACLE_HOME=" + FPlaces.OracleHome + L" INSTALL_TYPE=SE ";
}

std::wstring TStandardServerFiles::HomeInstaller() const { return Home(L"\\oui\\bin\\setup.exe"); }

std::wstring TStandardServerFiles::OuiDeinstallCommand() const {
    // The home's own installer is used, always with UninstallMonitorFile as its monitor; for home
    // C:\ora the last argument reads "REMOVE_HOMES={"C:\ora"}", quoted as a whole.
    return HomeInstaller() + L" -deinstall" + SilentSwitches + L" -monitorFile " +
           Quoted(UninstallMonitorFile()) + L" FROM_LOCATION=" + Quoted(ProductList()) + L" ORACLE_HOME_NAME=" +
           FPlaces.HomeName + L" ORACLE_HOME=" + FPlaces.OracleHome + L" \"REMOVE_HOMES={\"" + FPlaces.OracleHome +
           L"\"}\" ";
}

std::wstring TStandardServerFiles::DbcaCommand() const {
    // The >> redirection is command-processor syntax and appends, so DbcaOutput gathers the output
    // of every DBCA run in this log folder.
    return Home(L"bin\\dbca.bat") + L" -silent -responsefile " + Quoted(DbcaResponseCopy()) + L" >> " +
           Quoted(DbcaOutput());
}

std::wstring TStandardServerFiles::DbcaWorkDir() const { return Home(L"\\bin\\"); }

std::wstring TStandardServerFiles::NetCaCommand() const {
    return Home(L"\\bin\\netca.bat") + L" /silent /responsefile " + NetCaResponseCopy();
}
