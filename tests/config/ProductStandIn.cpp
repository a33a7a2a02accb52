// Stands in for an outside product's installer: records the command line it was started with
// beside itself ("<program>.cmdline", UTF-8) and exits with the number its last argument gives.
#include <windows.h>

#include <cwchar>
#include <string>

int main() {
    const std::wstring commandLine = GetCommandLineW();
    wchar_t program[MAX_PATH];
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    const HANDLE file = CreateFileW((std::wstring(program) + L".cmdline").c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 100;
    std::string bytes(commandLine.size() * 3, '\0');
    bytes.resize(WideCharToMultiByte(CP_UTF8, 0, commandLine.data(), static_cast<int>(commandLine.size()),
                                     bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr));
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    const size_t lastBlank = commandLine.find_last_of(L' ');
    return lastBlank == std::wstring::npos ? 0 : std::wcstol(commandLine.c_str() + lastBlank + 1, nullptr, 10);
}
