#include "OracleStandIn.h"

#include <windows.h>

#include "oracle/OracleClient.h"
#include "util/Environment.h"
#include "util/Text.h"

namespace {

// Splits on CRLF. A last line without CRLF is kept, a trailing CRLF adds no empty line, and empty
// text gives no lines. For example, "a\r\nb" gives "a", then start 3 and end clamped to size 4,
// which gives "b".
std::vector<std::wstring> Lines(const std::wstring& text) {
    std::vector<std::wstring> lines;
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find(L"\r\n", start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

}  // namespace

// FState is declared before FSavedPath, so the folder exists before the body reads its path. An
// unset PATH is saved as empty, and the destructor writes that back.
TOracleStandIn::TOracleStandIn() : FSavedPath(ProcessEnvironmentVariable(L"PATH").value_or(L"")) {
    SetEnvironmentVariableW(L"NORVIK_ORACLE_STANDIN", FState.Path().c_str());
    SetEnvironmentVariableW(L"PATH", (LibraryFolder() + L";" + FSavedPath).c_str());
    AddUser(L"SYS", L"manager", true);
}

TOracleStandIn::~TOracleStandIn() {
    ReleaseOracleClient();
    SetEnvironmentVariableW(L"PATH", FSavedPath.c_str());
    // A null value removes the variable from the environment.
    SetEnvironmentVariableW(L"NORVIK_ORACLE_STANDIN", nullptr);
}

std::wstring TOracleStandIn::LibraryFolder() { return TestBinDir() + L"\\tests\\oci"; }

void TOracleStandIn::AddUser(const std::wstring& name, const std::wstring& password, bool sysdba) {
    // One line per call: name, password and "SYSDBA" or "-", separated by tabs. Adding a name
    // again appends a second line rather than replacing the first.
    Append(L"users", name + L"\t" + password + L"\t" + (sysdba ? L"SYSDBA" : L"-"));
}

// Compares the text before the first tab; a line without a tab is compared whole.
bool TOracleStandIn::HasUser(const std::wstring& name) const {
    for (const std::wstring& line : Lines(Read(L"users")))
        if (line.substr(0, line.find(L'\t')) == name) return true;
    return false;
}

// The code is written as ASCII digits, not UTF-16.
void TOracleStandIn::SetDown(int code) { WriteBytes(FState / L"down", std::to_string(code)); }
void TOracleStandIn::AddService(const std::wstring& connectString) { Append(L"services", connectString); }
void TOracleStandIn::FailStatements(int code, const std::wstring& text) {
    Append(L"failures", std::to_wstring(code) + L"\t" + text);
}

void TOracleStandIn::FailImport(int exitCode) { WriteBytes(FState / L"impfail", std::to_string(exitCode)); }

void TOracleStandIn::ChooseOutcome(const std::wstring& tool, const std::wstring& outcome) {
    WriteBytes(FState / (tool + L".outcome"), EncodeText(outcome, CP_UTF8));
}

// Zero removes the file, so absence means orakill works; any other code is stored as ASCII digits.
void TOracleStandIn::FailOrakill(int exitCode) {
    if (exitCode == 0)
        DeleteFileW((FState / L"orakillfail").c_str());
    else
        WriteBytes(FState / L"orakillfail", std::to_string(exitCode));
}

void TOracleStandIn::IgnoreServiceStop(bool ignore) {
    if (ignore)
        WriteBytes(FState / L"oraclenostop", "");
    else
        DeleteFileW((FState / L"oraclenostop").c_str());
}

void TOracleStandIn::FailXESetup(int exitCode) { WriteBytes(FState / L"xesetupexit", std::to_string(exitCode)); }

std::vector<std::wstring> TOracleStandIn::Journal() const { return Lines(Read(L"journal")); }

// A missing file reads as empty, so the first append creates it.
void TOracleStandIn::Append(const wchar_t* file, const std::wstring& line) const {
    WriteBytes(FState / file, ReadBytes(FState / file) + EncodeText(line + L"\r\n", CP_UTF8));
}

std::wstring TOracleStandIn::Read(const wchar_t* file) const { return DecodeText(ReadBytes(FState / file), CP_UTF8); }
