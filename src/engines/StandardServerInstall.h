// The Oracle Database 10g Release 2 standard edition (otDatabase when the configuration's server
// is not the Express Edition), installed without a dialog of Oracle's own: Oracle's installer
// runs silently from the medium, the database assistant creates the database from a response
// file and a template, the network assistant sets up the listener on a port other than 1521, and
// sqlnet.ora is written; each step is judged by the logs the tools leave. A network configured
// through DHCP may be switched off meanwhile, and an installer that runs far too long may be
// ended. The uninstall runs Oracle's installer from the home to remove it, then the common
// removal.
#pragma once

#include <string>

#include "engines/OracleServerInstall.h"

class TStandardServerFiles;

class TServerInstall : public TCustomOraServerInstall {
public:
    explicit TServerInstall(TOperationType kind);

protected:
    // Refused, changing nothing, when an installer already runs, a file the install needs is
    // missing on the medium or the Oracle home is a folder Oracle's tools cannot be given.
    bool InstallServer() override;
    // After the common part: Oracle's installer removes the home, and when its log says so the
    // services, folders and records go too. Nothing is removed while an installer runs. A home
    // without Oracle's installer (an install ended before it laid the home out) goes by the
    // common removal alone.
    bool DoUninstall() override;
    // Besides the common ones, DBCA's response copy.
    std::vector<std::wstring> SecretInstallFiles() override;

private:
    TStandardServerFiles Files();
    // Whether the medium holds every file the install needs; logs and shows those it lacks.
    bool CheckMedium(const TStandardServerFiles& files);
    // Whether Oracle's tools can be given the home on their command lines; logs it when not.
    bool CheckOracleHome(const std::wstring& home);
    bool RunOui(const TStandardServerFiles& files);
    void WaitForOui(int target);
    // Whether the installer's logs named by the monitor file report success; both are logged.
    bool CheckOuiLog(const std::wstring& monitorFile);
    // After a failed install on a machine without an Oracle inventory: the logs of Oracle's
    // installer, which the log has taken in, go with the folders they emptied (the inventory the
    // installer made for them), so that the failure leaves nothing behind.
    void ForgetFailedOuiLogs(const std::wstring& monitorFile);
    void RunDbca(const TStandardServerFiles& files);
    bool CheckDbcaLog(const TStandardServerFiles& files);
    bool RunNetCa(const TStandardServerFiles& files);
    bool SetSqlNetOra(const TStandardServerFiles& files);
    // Logs the refusal when an installer runs.
    bool RefuseWhileOuiRuns();
};
