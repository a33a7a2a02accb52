#include "oracle/OracleProbes.h"

#include "oracle/OracleSession.h"

namespace {

// Oracle's code for a wrong user name or password.
constexpr int InvalidLogonCode = 1017;

// The password of the probe log-on: not a credential, only a text no SYS account is expected to
// have, so that a server that answers refuses it with InvalidLogonCode.
constexpr wchar_t ProbePassword[] = L"Pr0beOnly$w9Kv2Lm7Nq4Tz6Hj8";

}  // namespace

bool CanConnectAsSysdba(const std::wstring& user, const std::wstring& password, const std::wstring& database) {
    try {
        const TOracleSession session(user, password, database, true);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool IsServerAnswering(const std::wstring& database) {
    try {
        const TOracleSession session(L"sys", ProbePassword, database, true);
        return true;
    } catch (const EOracleError& error) {
        return error.Code() == InvalidLogonCode;
    }
}
