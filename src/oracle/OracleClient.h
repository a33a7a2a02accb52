// The Oracle client library (oci.dll), loaded at run time from where Windows would find it: the
// program's folder, then the folders of PATH (which the Instant Client install extends). Sessions
// hold the loaded library; ReleaseOracleClient lets it go, so that no file of an Oracle home stays
// open in the process once the last session has ended.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "oracle/OciDeclarations.h"
#include "util/Exceptions.h"
#include "util/UniqueHandle.h"

// The client library is missing, is no 32-bit Windows library, or lacks a function.
class EOracleClientError : public Exception {
public:
    using Exception::Exception;
    const wchar_t* ClassName() const noexcept override { return L"EOracleClientError"; }
};

// An error the Oracle client or server reported: its code (1017 for a wrong user name or password)
// and its text as Oracle gives it ("ORA-01017: invalid username/password; logon denied").
class EOracleError : public Exception {
public:
    EOracleError(int code, std::wstring message) : Exception(std::move(message)), FCode(code) {}
    const wchar_t* ClassName() const noexcept override { return L"EOracleError"; }
    int Code() const noexcept { return FCode; }

private:
    int FCode;
};

// The entry points of a loaded client library.
struct TOciFunctions {
    decltype(&::OCIEnvNlsCreate) OCIEnvNlsCreate;
    decltype(&::OCIHandleAlloc) OCIHandleAlloc;
    decltype(&::OCIHandleFree) OCIHandleFree;
    decltype(&::OCIAttrSet) OCIAttrSet;
    decltype(&::OCIAttrGet) OCIAttrGet;
    decltype(&::OCIServerAttach) OCIServerAttach;
    decltype(&::OCIServerDetach) OCIServerDetach;
    decltype(&::OCISessionBegin) OCISessionBegin;
    decltype(&::OCISessionEnd) OCISessionEnd;
    decltype(&::OCIStmtPrepare) OCIStmtPrepare;
    decltype(&::OCIBindByName) OCIBindByName;
    decltype(&::OCIStmtExecute) OCIStmtExecute;
    decltype(&::OCIErrorGet) OCIErrorGet;
    decltype(&::OCITransCommit) OCITransCommit;
};

// One loaded client library; unloaded when the last holder lets it go.
class TOracleClient {
public:
    // Loads the library from that full path; raises EOracleClientError when it cannot.
    explicit TOracleClient(const std::wstring& path);
    TOracleClient(const TOracleClient&) = delete;
    TOracleClient& operator=(const TOracleClient&) = delete;

    const std::wstring& Path() const { return FPath; }
    const TOciFunctions& Oci() const { return FOci; }

private:
    std::wstring FPath;
    TUniqueModule FModule;
    TOciFunctions FOci{};
};

// The client library's file name.
inline constexpr wchar_t OracleClientFileName[] = L"oci.dll";

// The full path of the first oci.dll in the program's folder or in a folder of this process's
// PATH, in that order; empty when there is none.
std::wstring FindOracleClientLibrary();

// The process's client library, found and loaded on first request; raises EOracleClientError
// when there is none or it cannot be loaded.
std::shared_ptr<const TOracleClient> GetOracleClient();
// Drops the process's hold on the client library: it is unloaded at once, or when the last open
// session ends; the next request finds and loads it anew.
void ReleaseOracleClient();
