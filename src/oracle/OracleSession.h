// A session with an Oracle database through the client library: log-on with user, password and
// connect string (empty: the local default instance), in the SYSDBA role when asked; statements
// and PL/SQL blocks with variables bound by name; commit. Text goes to the client as UTF-16, so
// any user name, password or statement reaches the server whole, whatever NLS_LANG says.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "oracle/OracleClient.h"

// The variables of a statement, bound to its placeholders by name (":user_name" is the variable
// "user_name"). Each is passed in and read back: after a statement ran, a variable holds what the
// statement left in it. Names are matched as Oracle matches them, ignoring case.
class TOracleVariables {
public:
    void SetString(const std::wstring& name, std::optional<std::wstring> value);
    void SetInteger(const std::wstring& name, std::optional<int> value);

    // The value; nothing when the variable is null. Raises EAssertionFailed for a variable that
    // was never set or is of the other type.
    std::optional<std::wstring> GetString(const std::wstring& name) const;
    std::optional<int> GetInteger(const std::wstring& name) const;

private:
    friend class TOracleSession;
    using TValue = std::variant<std::optional<std::wstring>, std::optional<int>>;
    const TValue& Find(const std::wstring& name) const;

    std::map<std::wstring, TValue> FValues;  // by upper-cased name
};

class TOracleSession {
public:
    // Logs on; raises EOracleError with Oracle's code and text when the server refuses (1017 for a
    // wrong user name or password) or cannot be reached, EOracleClientError without a client.
    TOracleSession(const std::wstring& user, const std::wstring& password, const std::wstring& database, bool asSysdba);
    // Logs off.
    ~TOracleSession();
    TOracleSession(const TOracleSession&) = delete;
    TOracleSession& operator=(const TOracleSession&) = delete;

    const std::wstring& UserName() const { return FUserName; }

    // Runs one SQL statement or PL/SQL block (without the SQL*Plus terminator), its placeholders
    // bound to the variables; raises EOracleError when Oracle reports an error. Nothing is
    // committed on its own.
    void Execute(const std::wstring& sql, TOracleVariables* variables = nullptr);
    void Commit();

private:
    class THandle;

    void Logon(const std::wstring& user, const std::wstring& password, const std::wstring& database, bool asSysdba);
    // Logs off and lets the handles go.
    void Close();
    // Raises EOracleError with the error handle's first record when status is a failure.
    void Check(int status) const;

    std::shared_ptr<const TOracleClient> FClient;
    const TOciFunctions& FOci;
    std::wstring FUserName;
    std::unique_ptr<THandle> FEnvironment, FError, FServer, FContext, FSession;
    bool FAttached = false, FLoggedOn = false;
};
