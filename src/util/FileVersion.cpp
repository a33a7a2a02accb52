/*
 * Reads a file's FileVersion string through version.dll functions that are looked up at run time.
 * It sizes the version block, loads it, takes the first language and code page pair from the
 * translation table, and queries the string stored under that pair. If any step fails, the result
 * is an empty string.
 */
#include "util/FileVersion.h"

#include <windows.h>

#include <vector>

#include "util/SystemLibraries.h"

std::wstring FileVersionText(const std::wstring& path) {
    // version.dll is not a KnownDLL on later Windows: loaded from the system folder, never from the medium.
    const HMODULE library = LoadSystemLibrary(L"version.dll");
    const auto infoSize = LibraryFunction<decltype(&GetFileVersionInfoSizeW)>(library, "GetFileVersionInfoSizeW");
    const auto info = LibraryFunction<decltype(&GetFileVersionInfoW)>(library, "GetFileVersionInfoW");
    const auto queryValue = LibraryFunction<decltype(&VerQueryValueW)>(library, "VerQueryValueW");
    if (!infoSize || !info || !queryValue) return {};
    DWORD handle = 0;
    const DWORD size = infoSize(path.c_str(), &handle);
    if (size == 0) return {};
    std::vector<BYTE> data(size);
    if (!info(path.c_str(), 0, size, data.data())) return {};
    struct TTranslation {
        WORD Language, CodePage;
    }* translations = nullptr;
    UINT length = 0;
    // The length check makes sure at least one language and code page pair exists before
    // translations is read.
    if (!queryValue(data.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations), &length) ||
        length < sizeof(TTranslation))
        return {};
    wchar_t query[64];
    // Language 0x0409 with code page 0x04b0 gives \StringFileInfo\040904b0\FileVersion.
    wsprintfW(query, L"\\StringFileInfo\\%04x%04x\\FileVersion", translations->Language, translations->CodePage);
    wchar_t* version = nullptr;
    if (!queryValue(data.data(), query, reinterpret_cast<void**>(&version), &length) || !version) return {};
    // version points into data, so it is copied into the returned string before data is freed.
    return version;
}
