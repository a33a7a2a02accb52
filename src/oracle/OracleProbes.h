// Two quick questions to an Oracle server that the wizard asks before it relies on one: whether a
// SYSDBA log-on with a password succeeds, and whether a server answers at a connect string at all.
#pragma once

#include <string>

// Whether the user can log on to the database (empty: the local default instance) in the SYSDBA
// role with that password. Any failure, a missing client included, is a "no".
bool CanConnectAsSysdba(const std::wstring& user, const std::wstring& password, const std::wstring& database);

// Whether an Oracle server answers at the connect string: a SYSDBA log-on of "sys" with a password
// meant to be wrong that the server accepts or refuses as a wrong user name or password (ORA-01017)
// means yes; any other Oracle error means no. A missing or broken client raises EOracleClientError.
bool IsServerAnswering(const std::wstring& database);
