/*
 * Finds the Oracle client library, checks its file headers before loading it, and resolves the
 * fourteen OCI entry points into a function table. GetOracleClient keeps one shared instance in a
 * function-local static that it shares with ReleaseOracleClient. The first call searches the
 * program's folder and then the PATH folders and constructs a TOracleClient; later calls return
 * the same pointer until ReleaseOracleClient clears it. The constructor either fills every entry
 * point or throws EOracleClientError, and the module it loads stays owned by its FModule.
 */
#include "oracle/OracleClient.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

#include "util/Environment.h"
#include "util/FileSystem.h"
#include "util/SystemLibraries.h"

namespace {

// What the file's headers say it is, read before Windows is asked to load it: a 64-bit client or
// a file that is no library at all would otherwise only give the system's terse "not a valid
// Win32 application".
enum class TImageKind { Library32, Library64, NotALibrary };

// Reads the DOS header, seeks to e_lfanew and reads the NT signature with the file header. A short
// read, a wrong signature or a missing DLL flag counts as NotALibrary, but a file that cannot be
// opened raises through RaiseLastOSError instead. Only machine type i386 counts as 32-bit, so any
// other machine value is reported as Library64.
TImageKind ReadImageKind(const std::wstring& path) {
    const TUniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) RaiseLastOSError(path);
    IMAGE_DOS_HEADER dos{};
    DWORD read = 0;
    if (!ReadFile(file.Get(), &dos, sizeof dos, &read, nullptr) || read != sizeof dos ||
        dos.e_magic != IMAGE_DOS_SIGNATURE)
        return TImageKind::NotALibrary;
    // Mirrors the start of IMAGE_NT_HEADERS, the signature and then the file header. It stops
    // before the optional header, whose size differs between 32-bit and 64-bit images.
    struct {
        DWORD Signature;
        IMAGE_FILE_HEADER File;
    } nt{};
    if (SetFilePointer(file.Get(), dos.e_lfanew, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER ||
        !ReadFile(file.Get(), &nt, sizeof nt, &read, nullptr) || read != sizeof nt ||
        nt.Signature != IMAGE_NT_SIGNATURE || !(nt.File.Characteristics & IMAGE_FILE_DLL))
        return TImageKind::NotALibrary;
    return nt.File.Machine == IMAGE_FILE_MACHINE_I386 ? TImageKind::Library32 : TImageKind::Library64;
}

// Loads the library by its full path. Its own dependencies (the Instant Client's other libraries
// beside it) are searched in its folder first; a process whose search was hardened at start needs
// the newer flags for that, which older Windows lacks.
HMODULE LoadClientLibrary(const std::wstring& path) {
    // When SetDefaultDllDirectories exists, the dependencies are searched in the loaded library's
    // own folder plus the default directories. Otherwise LOAD_WITH_ALTERED_SEARCH_PATH makes the
    // folder of the full path take the place of the program's folder in the search.
    const DWORD flags = LaterSystemFunctions().SetDefaultDllDirectories
                            ? LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS
                            : LOAD_WITH_ALTERED_SEARCH_PATH;
    return LoadLibraryExW(path.c_str(), nullptr, flags);
}

// A function-local static, created on first use, that GetOracleClient fills and
// ReleaseOracleClient resets.
std::shared_ptr<const TOracleClient>& ProcessClient() {
    static std::shared_ptr<const TOracleClient> client;
    return client;
}

}  // namespace

TOracleClient::TOracleClient(const std::wstring& path) : FPath(path) {
    // The header check comes before loading so that a wrong bitness or a non-library file gets its
    // own message rather than the loader's generic error.
    switch (ReadImageKind(path)) {
        case TImageKind::NotALibrary:
            throw EOracleClientError(L"Файл " + path + L" не є бібліотекою Windows: клієнт Oracle пошкоджено");
        case TImageKind::Library64:
            throw EOracleClientError(L"Бібліотека " + path +
                                     L" — 64-розрядна; програмі потрібен 32-розрядний клієнт Oracle");
        case TImageKind::Library32:
            break;
    }
    FModule.Reset(LoadClientLibrary(path));
    if (!FModule)
        throw EOracleClientError(L"Не вдалося завантажити клієнт Oracle " + path + L": " +
                                 SystemErrorMessage(GetLastError()));
    // Looks up each entry by its exported name and casts it to the pointer type of the FOci member
    // it fills. A missing export throws with that name, widened char by char.
    const auto look = [&](auto& entry, const char* name) {
        entry = LibraryFunction<std::remove_reference_t<decltype(entry)>>(FModule.Get(), name);
        if (!entry)
            throw EOracleClientError(L"У клієнті Oracle " + path + L" немає функції " +
                                     std::wstring(name, name + strlen(name)));
    };
// Passing the member and its stringized name together keeps the looked-up export and the field it
// fills from diverging.
#define NORVIK_OCI_ENTRY(Name) look(FOci.Name, #Name)
    NORVIK_OCI_ENTRY(OCIEnvNlsCreate);
    NORVIK_OCI_ENTRY(OCIHandleAlloc);
    NORVIK_OCI_ENTRY(OCIHandleFree);
    NORVIK_OCI_ENTRY(OCIAttrSet);
    NORVIK_OCI_ENTRY(OCIAttrGet);
    NORVIK_OCI_ENTRY(OCIServerAttach);
    NORVIK_OCI_ENTRY(OCIServerDetach);
    NORVIK_OCI_ENTRY(OCISessionBegin);
    NORVIK_OCI_ENTRY(OCISessionEnd);
    NORVIK_OCI_ENTRY(OCIStmtPrepare);
    NORVIK_OCI_ENTRY(OCIBindByName);
    NORVIK_OCI_ENTRY(OCIStmtExecute);
    NORVIK_OCI_ENTRY(OCIErrorGet);
    NORVIK_OCI_ENTRY(OCITransCommit);
#undef NORVIK_OCI_ENTRY
}

std::wstring FindOracleClientLibrary() {
    std::vector<std::wstring> folders{GetSetupDir()};
    const std::wstring path = ProcessEnvironmentVariable(L"PATH").value_or(L"");
    for (size_t start = 0; start <= path.size();) {
        const size_t end = std::min(path.find(L';', start), path.size());
        std::wstring folder = path.substr(start, end - start);
        if (folder.size() >= 2 && folder.front() == L'"' && folder.back() == L'"')
            folder = folder.substr(1, folder.size() - 2);
        if (!folder.empty()) folders.push_back(IncludeTrailingBackslash(folder));
        start = end + 1;
    }
    for (const std::wstring& folder : folders)
        if (FileExists(folder + OracleClientFileName)) return folder + OracleClientFileName;
    return {};
}

// If the constructor throws, client stays null, so the next call searches and loads again. The
// returned copy keeps the library loaded for as long as the caller holds it.
std::shared_ptr<const TOracleClient> GetOracleClient() {
    std::shared_ptr<const TOracleClient>& client = ProcessClient();
    if (!client) {
        const std::wstring path = FindOracleClientLibrary();
        if (path.empty())
            throw EOracleClientError(
                L"Клієнт Oracle (oci.dll) не знайдено ні в теці програми, ні в теках змінної PATH");
        client = std::make_shared<const TOracleClient>(path);
    }
    return client;
}

// Drops only the process-wide reference; sessions holding their own copies keep the library loaded
// until they end.
void ReleaseOracleClient() { ProcessClient().reset(); }
