/*
 * Makes uniquely named folders under the temp path and deletes them with everything inside through
 * the shell. It also reads and writes whole files as raw bytes, copies folders recursively, and
 * turns Unix paths from environment variables into Wine's Z: drive paths.
 */
#include "TempFolder.h"

#include <windows.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <shellapi.h>
#include <sstream>

TTempFolder::TTempFolder() {
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    // One counter is shared by every instance in the process. When creation fails, for example
    // because a folder of that name is left from an earlier run with the same process id, the loop
    // tries the next number.
    static unsigned counter = 0;
    for (;;) {
        FPath = std::wstring(base) + L"norvik_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
                std::to_wstring(++counter);
        if (CreateDirectoryW(FPath.c_str(), nullptr)) break;
    }
}

TTempFolder::~TTempFolder() {
    std::wstring from = FPath + L'\0';  // the shell wants a double-terminated list
    SHFILEOPSTRUCTW op{};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
    SHFileOperationW(&op);
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
    // Truncates any existing file; failures to open or write are not reported.
    std::ofstream out(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadBytes(const std::wstring& path) {
    // A missing or unreadable file yields an empty string.
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::wstring UnixToWindowsPath(const std::string& unixPath) {
    std::wstring result = L"Z:";
    // Each byte becomes one wide character and '/' becomes '\\'. For example, "/home/t/bin"
    // becomes "Z:\\home\\t\\bin".
    for (char c : unixPath) result += c == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(c));
    return result;
}

std::wstring TestBinDir() {
    const char* dir = std::getenv("NORVIK_TEST_BIN");
    // An unset variable gives an empty path.
    return dir ? UnixToWindowsPath(dir) : std::wstring();
}

std::wstring TestSourceDir() {
    const char* dir = std::getenv("NORVIK_SOURCE");
    return dir ? UnixToWindowsPath(dir) : std::wstring();
}

bool CopyFolder(const std::wstring& source, const std::wstring& target) {
    std::error_code ignored;  // a target that cannot be made shows in the copies that fail
    std::filesystem::create_directories(target, ignored);
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((source + L"\\*").c_str(), &found);
    // Only a listing failure returns early. Failed copies set the result to false but do not stop
    // the loop.
    if (search == INVALID_HANDLE_VALUE) return false;
    bool copied = true;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            copied = CopyFolder(source + L"\\" + name, target + L"\\" + name) && copied;
        else
            copied = CopyFileW((source + L"\\" + name).c_str(), (target + L"\\" + name).c_str(), FALSE) && copied;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return copied;
}
