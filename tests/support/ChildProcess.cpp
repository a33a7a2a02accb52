/*
 * Starts a program with CreateProcessW, passing a copy of the current environment merged with the
 * test's variables, and keeps only its process handle and id. WaitForExit and Terminate work on
 * that handle, and the destructor ends the program when it still runs.
 */
#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// The current environment with the extra variables set, as a CreateProcess block.
std::wstring EnvironmentBlock(const TChildProcess::TEnvironment& extra) {
    std::map<std::wstring, std::wstring> variables;
    wchar_t* strings = GetEnvironmentStringsW();
    for (const wchar_t* entry = strings; *entry; entry += wcslen(entry) + 1) {
        const std::wstring text = entry;
        // The search for '=' starts at index 1 because some Windows entries have names that begin
        // with '='; such a name would otherwise be cut at its first character.
        const size_t equals = text.find(L'=', 1);
        if (equals != std::wstring::npos) variables[text.substr(0, equals)] = text.substr(equals + 1);
    }
    FreeEnvironmentStringsW(strings);
    // An extra variable replaces one with exactly the same name; otherwise it is added.
    for (const auto& [name, value] : extra) variables[name] = value;
    std::wstring block;
    // Each entry ends with a null and the whole block with one more, so a single variable A=1
    // gives "A=1\0\0".
    for (const auto& [name, value] : variables) block += name + L"=" + value + L'\0';
    return block + L'\0';
}

}  // namespace

TChildProcess::TChildProcess(const std::wstring& program, const TEnvironment& extraEnvironment,
                             const std::wstring& arguments) {
    std::wstring commandLine = L"\"" + program + L"\"";
    if (!arguments.empty()) commandLine += L" " + arguments;
    std::wstring environment = EnvironmentBlock(extraEnvironment);
    const std::wstring folder = program.substr(0, program.find_last_of(L'\\'));
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    // CreateProcessW may write into the command line, hence the mutable copy;
    // CREATE_UNICODE_ENVIRONMENT tells it the block is made of wide characters.
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT,
                        environment.data(), folder.c_str(), &startup, &info)) {
        // On failure the handle stays empty and Id gives 0; WaitForExit then returns nothing and
        // the destructor does nothing.
        ADD_FAILURE() << "cannot start the program, error " << GetLastError();
        return;
    }
    CloseHandle(info.hThread);
    FProcess.Reset(info.hProcess);
    FId = info.dwProcessId;
}

TChildProcess::~TChildProcess() {
    // A wait of zero only checks whether the program has already ended.
    if (FProcess && WaitForSingleObject(FProcess.Get(), 0) == WAIT_TIMEOUT) Terminate();
}

std::optional<DWORD> TChildProcess::WaitForExit(DWORD timeoutMs) {
    // No handle, a timeout and a failed wait all give nothing.
    if (!FProcess || WaitForSingleObject(FProcess.Get(), timeoutMs) != WAIT_OBJECT_0) return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(FProcess.Get(), &code);
    return code;
}

void TChildProcess::Terminate() {
    // Exit code 1, then a wait of up to 10 s for the process to be gone.
    TerminateProcess(FProcess.Get(), 1);
    WaitForSingleObject(FProcess.Get(), 10000);
}
