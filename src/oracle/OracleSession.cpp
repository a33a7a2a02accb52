/*
 * Wraps one OCI log-on: the environment, error, server, service context and session handles, and
 * the statements run through them. The constructor takes the shared client, creates a UTF-16
 * environment and the four handles, then calls Logon, which attaches the server, links it to the
 * context, sets the credentials and begins the session. A Logon failure runs Close, which ends and
 * detaches only the steps that succeeded and frees the handles before the environment. Execute
 * prepares a statement, binds TOracleVariables by name, runs it and copies the bound values back.
 * Check turns every OCI status into success, EOracleError or EOracleClientError.
 */
#include "oracle/OracleSession.h"

#include <algorithm>
#include <vector>

#include "util/Text.h"

namespace {

// The environment is UTF-16, so text passes as wchar_t units with byte lengths; for example,
// "orcl" is 4 characters and 8 bytes.
const OraText* OciText(const std::wstring& text) { return reinterpret_cast<const OraText*>(text.c_str()); }
ub4 OciLength(const std::wstring& text) { return static_cast<ub4>(text.size() * sizeof(wchar_t)); }

// The room for a string that a statement returns: VARCHAR2's limit in SQL.
constexpr size_t StringCapacity = 4000;

// A variable bound to a statement: the value's storage, which must stay put until the statement
// ran, and the indicator that says it is null.
struct TBoundVariable {
    std::wstring Name;
    std::wstring Placeholder;  // ":name"
    bool IsString = false;
    // Holds at least StringCapacity characters, so an output value can be longer than the input.
    std::vector<wchar_t> Text;
    sb4 Integer = 0;
    // The value's length in bytes, read by OCI as the input length and written back after
    // execution.
    ub2 Length = 0;
    // -1 marks a null value and 0 a present one; OCI can write it back after execution.
    sb2 Indicator = 0;
};

}  // namespace

// --- TOracleVariables --------------------------------------------------------------------

void TOracleVariables::SetString(const std::wstring& name, std::optional<std::wstring> value) {
    // Upper-cased names let SetString("x") and GetString("X") meet. Setting a name again replaces
    // its value, even with the other type.
    FValues[UpperCaseOrdinal(name)] = std::move(value);
}

void TOracleVariables::SetInteger(const std::wstring& name, std::optional<int> value) {
    FValues[UpperCaseOrdinal(name)] = value;
}

// An unset name throws EAssertionFailed. GetString and GetInteger also throw when the name holds
// the other type, while a value set to null comes back as nullopt.
const TOracleVariables::TValue& TOracleVariables::Find(const std::wstring& name) const {
    const auto found = FValues.find(UpperCaseOrdinal(name));
    if (found == FValues.end()) throw EAssertionFailed(L"Oracle variable " + name + L" is not set");
    return found->second;
}

std::optional<std::wstring> TOracleVariables::GetString(const std::wstring& name) const {
    const auto* value = std::get_if<std::optional<std::wstring>>(&Find(name));
    if (!value) throw EAssertionFailed(L"Oracle variable " + name + L" is no string");
    return *value;
}

std::optional<int> TOracleVariables::GetInteger(const std::wstring& name) const {
    const auto* value = std::get_if<std::optional<int>>(&Find(name));
    if (!value) throw EAssertionFailed(L"Oracle variable " + name + L" is no integer");
    return *value;
}

// --- OCI handles -------------------------------------------------------------------------

class TOracleSession::THandle {
public:
    // Owns one OCI handle and frees it, with its type, on destruction. It keeps a reference to the
    // function table it was given, which must outlive it.
    THandle(const TOciFunctions& oci, void* handle, ub4 type) : FOci(oci), FHandle(handle), FType(type) {}
    ~THandle() { FOci.OCIHandleFree(FHandle, FType); }
    THandle(const THandle&) = delete;
    THandle& operator=(const THandle&) = delete;

    void* Get() const { return FHandle; }
    template <typename T>
    T* As() const {
        return static_cast<T*>(FHandle);
    }

    // A handle of that type under the environment; raises when the client cannot make one.
    static std::unique_ptr<THandle> Allocate(const TOciFunctions& oci, const THandle& environment, ub4 type) {
        void* handle = nullptr;
        // Any status other than OCI_SUCCESS, or a null handle, throws EOracleClientError with the
        // numeric handle type.
        if (oci.OCIHandleAlloc(environment.Get(), &handle, type, 0, nullptr) != OCI_SUCCESS || !handle)
            throw EOracleClientError(L"Клієнт Oracle не створив об'єкт сеансу (тип " + std::to_wstring(type) + L")");
        return std::make_unique<THandle>(oci, handle, type);
    }

private:
    const TOciFunctions& FOci;
    void* FHandle;
    ub4 FType;
};

// --- TOracleSession ----------------------------------------------------------------------

TOracleSession::TOracleSession(const std::wstring& user, const std::wstring& password, const std::wstring& database,
                               bool asSysdba)
    : FClient(GetOracleClient()), FOci(FClient->Oci()), FUserName(user) {
    // Both character sets are UTF-16, so all text passes as wchar_t.
    OCIEnv* environment = nullptr;
    const sword created = FOci.OCIEnvNlsCreate(&environment, OCI_DEFAULT, nullptr, nullptr, nullptr, nullptr, 0,
                                               nullptr, OCI_UTF16ID, OCI_UTF16ID);
    // The environment is taken into ownership before its status is checked, so one created with an
    // error status is still freed.
    if (environment) FEnvironment = std::make_unique<THandle>(FOci, environment, OCI_HTYPE_ENV);
    if (created != OCI_SUCCESS && created != OCI_SUCCESS_WITH_INFO)
        throw EOracleClientError(L"Клієнт Oracle " + FClient->Path() + L" не створив середовище (код " +
                                 std::to_wstring(created) + L")");
    // The error handle comes first, because every later call reports its errors through it.
    FError = THandle::Allocate(FOci, *FEnvironment, OCI_HTYPE_ERROR);
    FServer = THandle::Allocate(FOci, *FEnvironment, OCI_HTYPE_SERVER);
    FContext = THandle::Allocate(FOci, *FEnvironment, OCI_HTYPE_SVCCTX);
    FSession = THandle::Allocate(FOci, *FEnvironment, OCI_HTYPE_SESSION);

    // A destructor does not run for an object whose constructor throws, so Close undoes whatever
    // Logon got to before the exception is rethrown.
    try {
        Logon(user, password, database, asSysdba);
    } catch (...) {
        Close();
        throw;
    }
}

// FAttached and FLoggedOn are set right after their calls succeed, so Close undoes exactly the
// steps that took place.
void TOracleSession::Logon(const std::wstring& user, const std::wstring& password, const std::wstring& database,
                           bool asSysdba) {
    OCIError* error = FError->As<OCIError>();
    Check(FOci.OCIServerAttach(FServer->As<OCIServer>(), error, OciText(database),
                               static_cast<sb4>(OciLength(database)), OCI_DEFAULT));
    FAttached = true;
    Check(FOci.OCIAttrSet(FContext->Get(), OCI_HTYPE_SVCCTX, FServer->Get(), 0, OCI_ATTR_SERVER, error));
    Check(FOci.OCIAttrSet(FSession->Get(), OCI_HTYPE_SESSION, const_cast<wchar_t*>(user.c_str()), OciLength(user),
                          OCI_ATTR_USERNAME, error));
    Check(FOci.OCIAttrSet(FSession->Get(), OCI_HTYPE_SESSION, const_cast<wchar_t*>(password.c_str()),
                          OciLength(password), OCI_ATTR_PASSWORD, error));
    Check(FOci.OCISessionBegin(FContext->As<OCISvcCtx>(), error, FSession->As<OCISession>(), OCI_CRED_RDBMS,
                               asSysdba ? OCI_SYSDBA : OCI_DEFAULT));
    FLoggedOn = true;
    // The session joins the service context only after it began; Execute and Commit both work
    // through that context.
    Check(FOci.OCIAttrSet(FContext->Get(), OCI_HTYPE_SVCCTX, FSession->Get(), 0, OCI_ATTR_SESSION, error));
}

TOracleSession::~TOracleSession() { Close(); }

void TOracleSession::Close() {
    // Failures while logging off leave nothing to be done about them.
    if (FLoggedOn)
        FOci.OCISessionEnd(FContext->As<OCISvcCtx>(), FError->As<OCIError>(), FSession->As<OCISession>(), OCI_DEFAULT);
    if (FAttached) FOci.OCIServerDetach(FServer->As<OCIServer>(), FError->As<OCIError>(), OCI_DEFAULT);
    // With the flags cleared, a second Close only resets handles that are already empty.
    FLoggedOn = FAttached = false;
    // The handles go before the environment they belong to.
    FSession.reset();
    FContext.reset();
    FServer.reset();
    FError.reset();
    FEnvironment.reset();
}

void TOracleSession::Check(int status) const {
    if (status == OCI_SUCCESS || status == OCI_SUCCESS_WITH_INFO) return;
    // Statuses other than OCI_ERROR, such as OCI_INVALID_HANDLE or OCI_NO_DATA, carry no error
    // record, so only their number is reported.
    if (status != OCI_ERROR) throw EOracleClientError(L"Клієнт Oracle повернув код " + std::to_wstring(status));
    sb4 code = 0;
    // OCIErrorGet is given the size in bytes, 4096 for 2048 wchar_t. The buffer is zeroed so the
    // text ends where Oracle's does.
    wchar_t message[2048] = {};
    FOci.OCIErrorGet(FError->Get(), 1, nullptr, &code, reinterpret_cast<OraText*>(message), sizeof message,
                     OCI_HTYPE_ERROR);
    std::wstring text = message;
    TrimTrailingChar(text, L'\n');
    throw EOracleError(code, text);
}

void TOracleSession::Execute(const std::wstring& sql, TOracleVariables* variables) {
    OCIError* error = FError->As<OCIError>();
    // The statement handle is local, so it is freed on return or on any throw.
    const std::unique_ptr<THandle> statement = THandle::Allocate(FOci, *FEnvironment, OCI_HTYPE_STMT);
    Check(FOci.OCIStmtPrepare(statement->As<OCIStmt>(), error, OciText(sql), OciLength(sql), OCI_NTV_SYNTAX,
                              OCI_DEFAULT));
    ub2 type = 0;
    // The statement type decides the iteration count below.
    Check(FOci.OCIAttrGet(statement->Get(), OCI_HTYPE_STMT, &type, nullptr, OCI_ATTR_STMT_TYPE, error));

    std::vector<TBoundVariable> bound;
    if (variables) {
        // Reserving room is needed because each element's storage addresses go to OCIBindByName. A
        // reallocation would move them before execution.
        bound.reserve(variables->FValues.size());
        for (const auto& [name, value] : variables->FValues) {
            TBoundVariable& variable = bound.emplace_back();
            variable.Name = name;
            variable.Placeholder = L":" + name;
            if (const auto* text = std::get_if<std::optional<std::wstring>>(&value)) {
                variable.IsString = true;
                // For a value "abc", Text gets 4000 zeroed characters, Length becomes 6 and
                // Indicator 0, and OCI is given a maximum of 8000 bytes.
                variable.Text.assign(std::max(StringCapacity, text->value_or(L"").size()), L'\0');
                if (*text) std::copy((*text)->begin(), (*text)->end(), variable.Text.begin());
                variable.Length = static_cast<ub2>(text->value_or(L"").size() * sizeof(wchar_t));
                variable.Indicator = *text ? 0 : -1;
            } else {
                const std::optional<int>& number = std::get<std::optional<int>>(value);
                // A null integer is bound as 0 with indicator -1.
                variable.Integer = number.value_or(0);
                variable.Indicator = number ? 0 : -1;
            }
            OCIBind* bind = nullptr;
            Check(FOci.OCIBindByName(
                statement->As<OCIStmt>(), &bind, error, OciText(variable.Placeholder),
                static_cast<sb4>(OciLength(variable.Placeholder)),
                variable.IsString ? static_cast<void*>(variable.Text.data()) : &variable.Integer,
                variable.IsString ? static_cast<sb4>(variable.Text.size() * sizeof(wchar_t)) : sizeof variable.Integer,
                variable.IsString ? SQLT_CHR : SQLT_INT, &variable.Indicator,
                variable.IsString ? &variable.Length : nullptr, nullptr, 0, nullptr, OCI_DEFAULT));
        }
    }
    // A query is only executed here, its rows not fetched; anything else runs once.
    Check(FOci.OCIStmtExecute(FContext->As<OCISvcCtx>(), statement->As<OCIStmt>(), error,
                              type == OCI_STMT_SELECT ? 0 : 1, 0, nullptr, nullptr, OCI_DEFAULT));

    // Every bound variable is copied back, so PL/SQL output values reach the caller while
    // input-only ones return unchanged. A string keeps Length / 2 characters, and indicator -1
    // gives nullopt.
    for (const TBoundVariable& variable : bound) {
        if (variable.IsString)
            variables->FValues[variable.Name] = variable.Indicator == -1
                                                    ? std::optional<std::wstring>()
                                                    : std::optional<std::wstring>(std::in_place, variable.Text.data(),
                                                                                  variable.Length / sizeof(wchar_t));
        else
            variables->FValues[variable.Name] =
                variable.Indicator == -1 ? std::optional<int>() : std::optional<int>(variable.Integer);
    }
}

// Execute never commits, so changes become permanent only through this call.
void TOracleSession::Commit() {
    Check(FOci.OCITransCommit(FContext->As<OCISvcCtx>(), FError->As<OCIError>(), OCI_DEFAULT));
}
