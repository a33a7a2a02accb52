// Where the standard-edition server's install finds Oracle's installer, response files and
// templates on the medium, where Oracle's tools leave their logs, and the command lines of the
// installer, the database and network assistants and the device console.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// The folders and names the paths are made of. Folders end with a separator.
struct TStandardServerPlaces {
    std::wstring SetupDir;    // the medium: the folder of the running program
    std::wstring LogFolder;   // the run's log folder
    std::wstring OracleHome;  // the server's Oracle home
    std::wstring HomeName;    // the Oracle home's name
    std::wstring Sid;         // the database's SID
};

// The stamp of the tools' log names: day and month without leading zeros, the two-digit year,
// then hour, minute and second without leading zeros ("5310973" on 5 March 2010 at 09:07:03).
std::wstring ToolLogStamp(const SYSTEMTIME& time);

// The Windows services of the server: the listener, the job scheduler and the database.
std::vector<std::wstring> StandardServerServices(const std::wstring& homeName, const std::wstring& sid);

// Whether Oracle's tools can take the folder as the Oracle home as it stands on their command
// lines, where it is not quoted and some run through cmd: a full local path without blanks and
// without the characters cmd gives a meaning (& | < > ^ % and parentheses).
bool IsUsableOracleHome(const std::wstring& home);

class TStandardServerFiles {
public:
    explicit TStandardServerFiles(TStandardServerPlaces places) : FPlaces(std::move(places)) {}
    const TStandardServerPlaces& Places() const { return FPlaces; }

    // The medium.
    // What every install takes from it: the installer, its response file, the product list and
    // DBCA's response file (the database template and NetCA's response file come with choices).
    std::vector<std::wstring> InstallerFiles(const std::wstring& iniFileName) const;
    std::wstring MediumInstaller() const;
    std::wstring OuiResponseFile(const std::wstring& iniFileName) const;
    std::wstring ProductList() const;
    std::wstring DbcaResponseTemplate() const;
    std::wstring DatabaseTemplate(const std::wstring& templateFileName) const;
    std::wstring NetCaResponseTemplate() const;
    std::wstring DeviceConsole() const;

    // The log folder.
    std::wstring InstallMonitorFile(const SYSTEMTIME& now) const;
    std::wstring UninstallMonitorFile() const;
    std::wstring DbcaResponseCopy() const;
    std::wstring DbcaOutput() const;
    std::wstring NetCaLog(const SYSTEMTIME& now) const;

    // The Oracle home.
    std::wstring DatabaseTemplateCopy(const std::wstring& templateFileName) const;
    std::wstring DbcaLog() const;
    std::wstring NetCaResponseCopy() const;
    std::wstring SqlNetOra() const;
    // Oracle's installer in the home, which removes it.
    std::wstring HomeInstaller() const;

    // Command lines. Programs of the medium are quoted, as the medium may lie in a folder with
    // blanks; the Oracle home stands unquoted, as Oracle's tools expect it (IsUsableOracleHome).
    std::wstring DisableNetworkCommand() const;
    std::wstring EnableNetworkCommand() const;
    std::wstring OuiInstallCommand(const std::wstring& monitorFile, const std::wstring& iniFileName) const;
    std::wstring OuiDeinstallCommand() const;
    std::wstring DbcaCommand() const;
    // The folder DBCA runs in.
    std::wstring DbcaWorkDir() const;
    std::wstring NetCaCommand() const;

private:
    std::wstring Medium(const std::wstring& path) const { return FPlaces.SetupDir + path; }
    std::wstring Home(const std::wstring& path) const { return FPlaces.OracleHome + path; }

    TStandardServerPlaces FPlaces;
};
