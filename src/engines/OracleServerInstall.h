// What the two editions of the Oracle server install have in common: the server's record written
// before anything runs, the firewall port and the language settings after the edition's own
// install, the sessions ended and the port closed before the edition's own removal, the common
// removal of services, folders and records after it, and which running programs hold Oracle's
// libraries.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engines/CustomInstall.h"
#include "engines/OracleServerUtils.h"

class TCustomOraServerInstall : public TCustomInstall {
public:
    ~TCustomOraServerInstall() override;

    // A program outside the Oracle home (other than the service host and this setup, which lets go
    // of the client before a removal) that has loaded an Oracle library: one whose name begins with
    // "ora", or any library from the Oracle home. Marks those libraries.
    bool IsUsingFiles(const std::wstring& exePath, std::vector<TModuleUse>& modules) override;

    // The server's Oracle home with a trailing separator: while uninstalling the recorded one,
    // otherwise the install folder.
    virtual std::wstring GetOracleHome();

protected:
    TCustomOraServerInstall(TOperationType kind, const std::wstring& className);

    // Writes the record, runs InstallServer, then opens the port and sets the language. A failed
    // install deletes the record and the empty folders it made, unless the server left something
    // on the machine (HasServerTraces): then the record stays, so that an uninstall can remove it.
    bool DoInstall() override;
    // Deletes the files with the SYS password that an install ended half-way (a crash, a power
    // loss) left, lets go of the Oracle client, ends the sessions and closes the recorded port;
    // false when a session could not be ended.
    bool DoUninstall() override;
    // The temporary files of the install that hold the SYS password.
    virtual std::vector<std::wstring> SecretInstallFiles();

    // The edition's own install work.
    virtual bool InstallServer() = 0;
    // Puts the new home's bin folder on this process's PATH: the server's installer put it on the
    // system's, which this process does not see, and the install's SQL loads the client from there.
    void UseHomeClientLibrary();
    // Whether a failed install left a server behind: an Oracle home with something in it, or one
    // of the server's services.
    virtual bool HasServerTraces();

    // Every "%INSTALL_DRIVE%" replaced by the setup's folder.
    std::wstring ExpandInstallDrive(const std::wstring& text) const;
    // Ends each session of the running oracle.exe with orakill, the bar shared among them up to
    // target; false after the first orakill that fails (no further one runs).
    bool DisconnectUsers(int target);
    // Services, folders, environment and records of the server (and of its schemes).
    void RemoveServer();
    TOraServerUtils& ServerUtils() { return *FServerUtils; }

private:
    class TManipulator;

    void WriteServerRecord(const std::wstring& createdPart);
    void ForgetFailedInstall(const std::wstring& createdPart);

    std::unique_ptr<TManipulator> FManipulator;
    std::unique_ptr<TOraServerUtils> FServerUtils;
};

// The top-most folder of the path that does not exist yet, with a trailing separator (C:\Prog\ of
// C:\Prog\Srv\ when only C:\ exists); empty when the whole path exists.
std::wstring GetCreatedPathPart(const std::wstring& path);
// The recorded port as a number; 1521 when it is empty or not a port.
int RecordedPortOrDefault(const std::wstring& text);
