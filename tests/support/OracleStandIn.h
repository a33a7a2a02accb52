// The stand-in Oracle server of the tests: the project's stand-in client library (oci.dll, in a
// folder of its own) put on this process's PATH, and its state in a fresh folder: users with
// passwords and the SYSDBA right, a server that is down, the connect strings that answer, chosen
// statements that fail, and the journal of what the server received.
#pragma once

#include <string>
#include <vector>

#include "TempFolder.h"

class TOracleStandIn {
public:
    // Starts with the user SYS (password "manager", SYSDBA), the stand-in's folder at the front of
    // PATH; the client is released and PATH put back afterwards.
    TOracleStandIn();
    ~TOracleStandIn();
    TOracleStandIn(const TOracleStandIn&) = delete;
    TOracleStandIn& operator=(const TOracleStandIn&) = delete;

    // The folder of the stand-in oci.dll.
    static std::wstring LibraryFolder();
    // The state folder, for the command line of a stand-in service.
    const std::wstring& StateFolder() const { return FState.Path(); }

    // A user added again takes the new password and right.
    void AddUser(const std::wstring& name, const std::wstring& password, bool sysdba);
    bool HasUser(const std::wstring& name) const;
    // Every log-on fails with that Oracle error code (12541: no listener).
    void SetDown(int code);
    // A connect string that reaches the server, besides the local default instance.
    void AddService(const std::wstring& connectString);
    // A statement that holds the text fails with ORA-code.
    void FailStatements(int code, const std::wstring& text);
    // The stand-in imp fails its import with that exit code.
    void FailImport(int exitCode);
    // The stand-in orakill ends no session and exits with that code; 0: it works again.
    void FailOrakill(int exitCode);
    // The stand-in oracle.exe service answers a stop with "running" and keeps going; false: it
    // stops again.
    void IgnoreServiceStop(bool ignore);
    // The outcome of a stand-in Oracle tool ("oui", "deinstall", "dbca", "netca"), as its source
    // describes them: "fail", "hang", "exit".
    void ChooseOutcome(const std::wstring& tool, const std::wstring& outcome);
    // The stand-in XE setup changes nothing and ends with that code.
    void FailXESetup(int exitCode);
    // What the server received, one "USER<TAB>statement" a statement, line breaks written as \n.
    std::vector<std::wstring> Journal() const;

private:
    void Append(const wchar_t* file, const std::wstring& line) const;
    std::wstring Read(const wchar_t* file) const;

    TTempFolder FState;
    std::wstring FSavedPath;
};
