// Oracle Database 10g Express Edition, installed and removed through its own setup program run
// silently with answer files: the install's answer file prepared from the medium's copy (folder,
// SYS password, ports), then the configured tablespace and session scripts; the removal through
// the medium's removal answer file, then the common removal of the server.
#pragma once

#include <string>
#include <vector>

#include "engines/OracleServerInstall.h"

// What the Express Edition's install and removal take from a medium (setupDir, with a
// separator): its setup program and the two answer files.
std::vector<std::wstring> XEMediumFiles(const std::wstring& setupDir);

class TServerXEInstall : public TCustomOraServerInstall {
public:
    explicit TServerXEInstall(TOperationType kind);

    // The install folder followed by XE's home below it, unless the path holds that already.
    std::wstring GetOracleHome() override;

protected:
    // Runs the XE setup; true when it ends with 0 or -3, and the common removal has followed.
    // Fails without running it when the medium lacks the removal answer file.
    bool DoUninstall() override;
    // The after-install event, then the start page's desktop shortcut of XE goes.
    bool AfterInstall() override;
    // The language script and the filled copy of the answer file.
    std::vector<std::wstring> SecretInstallFiles() override;
    // The answer file copied and filled, the XE setup run (the copy, which holds the SYS
    // password, deleted afterwards), then the tablespaces and the sessions.
    bool InstallServer() override;

private:
    bool CopyAnswerFile();
    void WriteAnswerFile();
    bool CreateTablespaces(int target);
    bool SetSessions(int target);
    // The XE setup's two logs, the SYS password masked.
    void LogSetupLogs();
};
